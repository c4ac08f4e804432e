/*
 * Builds a JUnit document as separate strings that have to be written in document order, since no
 * piece checks what went before it. WriteFlightSuite does this for one flight: it takes the counts
 * from the checker, then turns each expectation into a JunitCase and hands its XML to the stream.
 * Names, messages and texts reach the XML through XmlEscape, whose last step is HtmlEscape.
 */
#include "sim/judge/junit_report.h"

#include <cstdio>
#include <ctime>

#include "sim/judge/html.h"

namespace sim {
namespace {

// Rounded to three decimals: 12.3456 is written as 12.346.
std::string Seconds(double s) {
  char text[32];
  std::snprintf(text, sizeof text, "%.3f", s);
  return text;
}

std::string Counts(const JunitCounts& c) {
  return "tests=\"" + std::to_string(c.tests) + "\" failures=\"" + std::to_string(c.failures) + "\" errors=\"" +
         std::to_string(c.errors) + "\" skipped=\"" + std::to_string(c.skipped) + "\"";
}

// Brings its own leading space, so attributes can be appended to a tag one after another. Only the
// value is escaped; the name must already be valid XML.
std::string Attribute(const char* name, const std::string& value) {
  return std::string(" ") + name + "=\"" + XmlEscape(value) + "\"";
}

}  // namespace

std::string XmlEscape(const std::string& text) {
  std::string clean;
  clean.reserve(text.size());
  for (char c : text) {
    const auto u = static_cast<unsigned char>(c);
    // Has to run before HtmlEscape, which would show these bytes as \xNN. Byte 01 becomes U+FFFD
    // here and is then copied unchanged, while a carriage return passes and comes out of
    // HtmlEscape as \x0d.
    if (u < 0x20 && c != '\t' && c != '\n' && c != '\r') {
      clean += "\xEF\xBF\xBD";
    } else {
      clean += c;
    }
  }
  return HtmlEscape(clean);
}

std::string JunitTimestamp(std::chrono::system_clock::time_point when) {
  const std::time_t t = std::chrono::system_clock::to_time_t(when);
  std::tm utc{};
#if defined(_WIN32)
  gmtime_s(&utc, &t);
#else
  gmtime_r(&t, &utc);
#endif
  char text[32];
  std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%S", &utc);
  return text;
}

// The totals stand in the opening tag, so they must be known before the first suite is written.
std::string JunitOpen(const JunitCounts& counts, double time) {
  return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<testsuites name=\"veltrix-sim\" " + Counts(counts) + " time=\"" +
         Seconds(time) + "\">\n";
}

std::string JunitSuiteOpen(const JunitSuiteHead& head) {
  std::string xml = "  <testsuite" + Attribute("name", head.name) + " " + Counts(head.counts) + " time=\"" +
                    Seconds(head.time) + "\"";
  if (!head.timestamp.empty()) xml += Attribute("timestamp", head.timestamp);
  xml += ">\n";
  if (!head.properties.empty()) {
    xml += "    <properties>\n";
    for (const auto& [name, value] : head.properties) {
      xml += "      <property" + Attribute("name", name) + Attribute("value", value) + "/>\n";
    }
    xml += "    </properties>\n";
  }
  return xml;
}

std::string JunitCaseXml(const JunitCase& c) {
  std::string xml = "    <testcase" + Attribute("classname", c.classname) + Attribute("name", c.name) + " time=\"" +
                    Seconds(c.time) + "\"";
  if (!c.timestamp.empty()) xml += Attribute("timestamp", c.timestamp);
  if (c.result == CaseResult::kPassed) return xml + "/>\n";
  const char* element = c.result == CaseResult::kFailed  ? "failure"
                        : c.result == CaseResult::kError ? "error"
                                                         : "skipped";
  const char* type = c.result == CaseResult::kFailed ? "expectation" : c.result == CaseResult::kError ? "flight" : "";
  xml += ">\n      <" + std::string(element) + Attribute("message", c.message);
  // A skipped case has an empty type and gets no such attribute.
  if (*type) xml += Attribute("type", type);
  xml += ">" + XmlEscape(c.text.empty() ? c.message : c.text) + "</" + element + ">\n    </testcase>\n";
  return xml;
}

std::string JunitSuiteClose() { return "  </testsuite>\n"; }
std::string JunitClose() { return "</testsuites>\n"; }

bool WriteFlightSuite(const ExpectationChecker& checker, const std::string& classname, JunitSuiteHead head,
                      std::chrono::system_clock::time_point start, OutcomeStream* out) {
  const ExpectationList& expectations = checker.expectations();
  // head is a copy, so the caller's counts stay as they were; errors and skipped keep the values
  // passed in.
  head.counts.tests = expectations.size();
  head.counts.failures = checker.failed();
  if (!out->Add(JunitSuiteOpen(head))) return false;
  const int width = ExpectationNameWidth(expectations);
  for (std::size_t i = 0; i < expectations.size(); ++i) {
    const Expectation x = expectations[i];
    const ExpectationResult r = checker.result(i);
    JunitCase c;
    c.classname = classname;
    c.name = ExpectationName(x, width);
    c.time = r.wall;
    // wall counts seconds from start as a double and is cast to the clock's own ticks for the sum:
    // 2.0 after 21:23:46 gives 21:23:48.
    c.timestamp = JunitTimestamp(
        start + std::chrono::duration_cast<std::chrono::system_clock::duration>(std::chrono::duration<double>(r.wall)));
    if (!r.passed) {
      c.result = CaseResult::kFailed;
      c.message = DescribeResult(x, r, checker.end_time());
    }
    if (!out->Add(JunitCaseXml(c))) return false;
  }
  return out->Add(JunitSuiteClose());
}

}  // namespace sim
