// The expectations as a JUnit XML file (--junit), the form CI systems display: one test case per
// expectation, a failure element with its message for each that failed.
#pragma once

#include <string>

#include "sim/judge/expectations.h"

namespace sim {

// suite: the test suite's name (the script's file); wall: the run's seconds.
std::string JunitXml(const ExpectationChecker& checker, const std::string& suite, double wall);

// Text for XML content and quoted attributes: markup characters as references, and the control
// characters XML 1.0 cannot hold at all as U+FFFD.
std::string XmlEscape(const std::string& text);

}  // namespace sim
