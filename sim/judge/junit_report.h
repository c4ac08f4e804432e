// JUnit XML, the form CI systems display: a testsuite per flight, a testcase per expectation (a failure
// element with its message for each that failed), and a flight that could not run as one testcase with
// an error element. Written piece by piece, so a million expectations never sit in memory as text.
#pragma once

#include <chrono>
#include <string>
#include <utility>
#include <vector>

#include "sim/judge/expectations.h"
#include "sim/judge/outcome_stream.h"

namespace sim {

enum class CaseResult { kPassed, kFailed, kError, kSkipped };

struct JunitCase {
  std::string classname;
  std::string name;
  double time = 0;        // s
  std::string timestamp;  // when it was decided; empty for none
  CaseResult result = CaseResult::kPassed;
  std::string message;  // of a failure, an error or a skip
  std::string text;     // the element's text; the message when empty
};

struct JunitCounts {
  std::size_t tests = 0, failures = 0, errors = 0, skipped = 0;
};

struct JunitSuiteHead {
  std::string name;
  std::string timestamp;  // the flight's start
  double time = 0;        // s
  JunitCounts counts;
  std::vector<std::pair<std::string, std::string>> properties;  // the flight's inputs and options
};

// The document's pieces, in the order they are written.
std::string JunitOpen(const JunitCounts& counts, double time);
std::string JunitSuiteOpen(const JunitSuiteHead& head);
std::string JunitCaseXml(const JunitCase& test_case);
std::string JunitSuiteClose();
std::string JunitClose();

// "2027-01-03T21:23:46" in UTC, the form JUnit's timestamps take.
std::string JunitTimestamp(std::chrono::system_clock::time_point when);

// One flight's testsuite into out: a testcase per expectation (named by ExpectationName, so they sort in
// line order; their time when each was decided), the flight's inputs as properties in head, and with no
// expectations none. head's counts are filled in here.
bool WriteFlightSuite(const ExpectationChecker& checker, const std::string& classname, JunitSuiteHead head,
                      std::chrono::system_clock::time_point start, OutcomeStream* out);

// Text for XML content and quoted attributes: markup characters as references, and the control
// characters XML 1.0 cannot hold at all as U+FFFD.
std::string XmlEscape(const std::string& text);

}  // namespace sim
