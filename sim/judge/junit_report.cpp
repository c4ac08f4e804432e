#include "sim/judge/junit_report.h"

#include <cstdio>

#include "sim/judge/html.h"

namespace sim {

std::string XmlEscape(const std::string& text) {
  std::string clean;
  clean.reserve(text.size());
  for (char c : text) {
    const auto u = static_cast<unsigned char>(c);
    if (u < 0x20 && c != '\t' && c != '\n' && c != '\r') {
      clean += "\xEF\xBF\xBD";
    } else {
      clean += c;
    }
  }
  return HtmlEscape(clean);
}

std::string JunitXml(const ExpectationChecker& checker, const std::string& suite, double wall) {
  const std::size_t tests = checker.results().size(), failures = checker.failed();
  char seconds[32];
  std::snprintf(seconds, sizeof seconds, "%.3f", wall);
  const std::string counts = "tests=\"" + std::to_string(tests) + "\" failures=\"" + std::to_string(failures) +
                             "\" errors=\"0\"";
  std::string xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
  xml += "<testsuites name=\"veltrix-sim\" " + counts + " time=\"" + seconds + "\">\n";
  xml += "  <testsuite name=\"" + XmlEscape(suite) + "\" " + counts + " time=\"" + seconds + "\">\n";
  for (std::size_t i = 0; i < tests; ++i) {
    const Expectation& x = checker.expectations()[i];
    const ExpectationResult& r = checker.results()[i];
    const std::string vessel = r.vessel.empty() ? x.script.vessel : r.vessel;
    // Named by line and what it says, so a CI page lists them in the script's words.
    const std::string name = "line " + std::to_string(x.script.line) + ": " + (vessel.empty() ? "" : vessel + " ") +
                             ExpectationText(x.script);
    const std::string message = DescribeResult(x, r, checker.end_time());
    xml += "    <testcase classname=\"" + XmlEscape(x.file) + "\" name=\"" + XmlEscape(name) + "\" time=\"0\"";
    if (r.passed) {
      xml += "/>\n";
      continue;
    }
    xml += ">\n      <failure message=\"" + XmlEscape(message) + "\" type=\"expectation\">" + XmlEscape(message) +
           "</failure>\n    </testcase>\n";
  }
  xml += "  </testsuite>\n</testsuites>\n";
  return xml;
}

}  // namespace sim
