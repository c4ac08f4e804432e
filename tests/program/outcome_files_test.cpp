// The run's outcome for tools: the summary as JSON read back by a JSON parser, the expectations as JUnit
// read back by a strict XML reader (with text that needs escaping), and the SHA-256 the summary names
// its inputs by.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <map>
#include <string>

#include "sim/judge/junit_report.h"
#include "sim/judge/sha256.h"
#include "tests/fixtures/program_runner.h"
#include "tests/fixtures/xml_reader.h"

namespace vxtest {
namespace {

// Scenario shared by the flight tests: one vessel, Tanker-1, with no state lines. It is written to
// one.scn unchanged, so the byte count and digest that the run reports can be compared with this
// constant. The vessel's name, class and count are spelled out again in the checks and must change
// with it.
const char kOneTanker[] = "BEGIN_SHIPS\nTanker-1:VELTRIX\nEND\nEND_SHIPS\n";

// Each vector goes through the one-call function and through the incremental class, so a fault in
// how pieces are buffered shows in the second check alone.
TEST(Sha256Test, KnownVectorsWholeAndInPieces) {
  struct Case {
    std::string data;
    const char* digest;
  };
  // The lengths reach different ends of the padding. 112 bytes leave 48 in the second block, where
  // the marker byte and the 8-byte length still fit (57 of 64). 1000000 is exactly 15625 blocks,
  // so the padding is a block of its own.
  const Case cases[] = {
      {"", "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"},
      {"abc", "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"},
      {"abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq",  // 56 bytes: padding takes a second block
       "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1"},
      {"abcdefghbcdefghicdefghijdefghijkefghijklfghijklmghijklmnhijklmnoijklmnopjklmnopqklmnopqrlmnopqrsmnopqrst"
       "nopqrstu",
       "cf5b16a778af8380036ce59e7b0492370b249b11e8f07a51afac45037afee9d1"},
      {std::string(1000000, 'a'), "cdc76e5c9914fb9281a1c7e284d73e67f1809a48a497200e046d39ccc7112cd0"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(sim::Sha256Hex(c.data), c.digest) << c.data.size() << " bytes";
    // Fed in uneven pieces, across block boundaries.
    sim::Sha256 sha;
    // The pieces are 1, 14, 27, 40, 53 bytes and so on, never over 109. The first four end at 82,
    // past the 64-byte boundary. The offset moves by the old n before n changes, and substr
    // shortens the last piece. Empty data gets no Update at all, so its digest is that of a fresh
    // object.
    for (std::size_t i = 0, n = 1; i < c.data.size(); i += n, n = n % 97 + 13) sha.Update(c.data.substr(i, n));
    EXPECT_EQ(sha.HexDigest(), c.digest) << c.data.size() << " bytes in pieces";
  }
}

// A script whose expectation values hold every character XML and JSON must escape.
const char kAwkwardValue[] = "\"<T&'1>\"";

// The folder is kept beside the result because the tests read the written files from it and build
// the expected paths with it.
struct Outcome {
  std::string dir;
  ProgramResult result;
};

Outcome FlyWithOutcomeFiles(const std::string& expectations) {
  Outcome o{ScratchDirForCurrentTest(), {}};
  WriteText(o.dir + "/one.scn", kOneTanker);
  // This key press is the one event the summary must record, and it brings the pump to DEPLOY
  // before the expectations at 1 s look at it.
  WriteText(o.dir + "/s.inp", "0.5 key 25\n" + expectations);
  o.result = RunSim({"run", o.dir + "/one.scn", "--script", o.dir + "/s.inp", "--until", "2", "--quiet", "--trace",
                     o.dir + "/t.csv", "--summary-json", o.dir + "/summary.json", "--junit", o.dir + "/junit.xml"});
  return o;
}

TEST(SummaryJsonTest, ReadsBackInItsDocumentedShape) {
  // The first expectation holds. The second must fail, since a lone vessel is docked to nothing,
  // so one run yields both a passed and a failed entry.
  Outcome o = FlyWithOutcomeFiles(std::string("1 expect pump_state == DEPLOY\n0..2 expect docked_to == ") +
                                  kAwkwardValue + "\n");
  // Status 3 is a flight that ran to its end with an expectation failed; the output files are
  // still written, and the rest of the test reads them.
  ASSERT_EQ(o.result.status, 3) << o.result.err;
  const nlohmann::json doc = nlohmann::json::parse(ReadText(o.dir + "/summary.json"));
  EXPECT_EQ(doc["version"], 2);
  EXPECT_EQ(doc["program"]["name"], "veltrix-sim");
  EXPECT_EQ(doc["status"], 3);
  ASSERT_EQ(doc["inputs"].size(), 2u);
  EXPECT_EQ(doc["inputs"][0]["role"], "scenario");
  EXPECT_EQ(doc["inputs"][0]["path"], o.dir + "/one.scn");
  EXPECT_EQ(doc["inputs"][0]["bytes"], std::string(kOneTanker).size());
  EXPECT_EQ(doc["inputs"][0]["sha256"], sim::Sha256Hex(kOneTanker));
  EXPECT_EQ(doc["inputs"][1]["sha256"], sim::Sha256Hex(ReadText(o.dir + "/s.inp")));
  const nlohmann::json& run = doc["run"];
  EXPECT_EQ(run["dt"], 0.02);
  // 2 s flown at 0.02 s a step.
  EXPECT_EQ(run["steps"], 100);
  EXPECT_EQ(run["time_flown"], 2);
  EXPECT_GT(run["wall_time"].get<double>(), 0);
  // The speed the console and the report give: of the flight's own wall time, not the whole run's.
  ASSERT_GT(run["flight_wall_time"].get<double>(), 0);
  EXPECT_LE(run["flight_wall_time"].get<double>(), run["wall_time"].get<double>());
  // Simulated seconds for each wall second of flight: 2 s flown in 0.01 s would be a speed of 200.
  // The assertion above keeps the divisor from being zero.
  EXPECT_DOUBLE_EQ(run["speed"].get<double>(), 2 / run["flight_wall_time"].get<double>());
  EXPECT_EQ(run["recorded_events"], 1);
  ASSERT_EQ(doc["vessels"].size(), 1u);
  const nlohmann::json& vessel = doc["vessels"][0];
  EXPECT_EQ(vessel["vessel"], "Tanker-1");
  EXPECT_EQ(vessel["class"], "VELTRIX");
  EXPECT_EQ(vessel["pump_state"], 3);
  EXPECT_EQ(vessel["pump_state_name"], "DEPLOY");
  EXPECT_EQ(vessel["propellant_kg"], 1080);
  EXPECT_EQ(vessel["docked_to"], "");
  // A new trace column also appears here, so the 33 must grow with the trace.
  EXPECT_EQ(vessel.size(), 33u + 2u);  // every trace column, the state's name and the class
  ASSERT_EQ(doc["events"].size(), 1u);
  EXPECT_EQ(doc["events"][0]["vessel"], "Tanker-1");
  // 0.02 has no exact binary form, so a time reached in steps is compared with a tolerance.
  EXPECT_NEAR(doc["events"][0]["t"].get<double>(), 0.5, 1e-9);
  ASSERT_EQ(doc["expectations"].size(), 2u);
  const nlohmann::json& passed = doc["expectations"][0];
  EXPECT_EQ(passed["line"], 2);
  EXPECT_EQ(passed["column"], "pump_state");
  EXPECT_EQ(passed["op"], "==");
  EXPECT_EQ(passed["value"], "DEPLOY");
  // The key is present even when the script gives no tolerance, with null as its value.
  EXPECT_EQ(passed["tolerance"], nullptr);
  EXPECT_EQ(passed["passed"], true);
  // A number column's actual value is a number; a pump state's has its name beside it.
  EXPECT_EQ(passed["actual"], 3);
  EXPECT_EQ(passed["actual_name"], "DEPLOY");
  EXPECT_EQ(passed["name"], "s.inp:002 pump_state == DEPLOY");
  const nlohmann::json& failed = doc["expectations"][1];
  EXPECT_EQ(failed["span"], true);
  EXPECT_EQ(failed["from"], 0);
  EXPECT_EQ(failed["to"], 2);
  EXPECT_EQ(failed["value"], kAwkwardValue);
  EXPECT_EQ(failed["passed"], false);
  // A span reports the time at which it failed; this one is already false at its start.
  EXPECT_EQ(failed["t"], 0);
  EXPECT_EQ(failed["actual"], "\"\"");
  EXPECT_NE(failed["message"].get<std::string>().find(std::string("expected docked_to == ") + kAwkwardValue),
            std::string::npos);
  EXPECT_EQ(doc["expectations_failed"], 1);
  // The comparison includes the order: trace, JUnit, then the summary itself, which differs from
  // the order of the options on the command line.
  const std::vector<std::string> files = {o.dir + "/t.csv", o.dir + "/junit.xml", o.dir + "/summary.json"};
  EXPECT_EQ(doc["files"].get<std::vector<std::string>>(), files);
}

TEST(JunitTest, OneTestCasePerExpectationAFailureWithItsMessageAndTextEscaped) {
  Outcome o = FlyWithOutcomeFiles(std::string("1 expect pump_state == DEPLOY\n1 expect vessel != ") + kAwkwardValue +
                                  "\n1.5 expect vessel == " + kAwkwardValue + "\n");
  ASSERT_EQ(o.result.status, 3) << o.result.err;
  const std::string text = ReadText(o.dir + "/junit.xml");
  XmlElement root;
  std::string error;
  ASSERT_TRUE(ParseXml(text, &root, &error)) << error << "\n" << text;
  EXPECT_EQ(root.name, "testsuites");
  EXPECT_EQ(root.attributes["tests"], "3");
  EXPECT_EQ(root.attributes["failures"], "1");
  ASSERT_EQ(root.children.size(), 1u);
  const XmlElement& suite = root.children[0];
  EXPECT_EQ(suite.name, "testsuite");
  EXPECT_EQ(suite.attributes.at("name"), o.dir + "/s.inp");
  // The inputs and their digests first, then a case per expectation, named to sort in line order.
  ASSERT_EQ(suite.children.size(), 4u);
  EXPECT_EQ(suite.children[0].name, "properties");
  std::map<std::string, std::string> properties;
  for (const XmlElement& p : suite.children[0].children) properties[p.attributes.at("name")] = p.attributes.at("value");
  EXPECT_EQ(properties["scenario"], o.dir + "/one.scn");
  EXPECT_EQ(properties["scenario sha256"], sim::Sha256Hex(kOneTanker));
  EXPECT_EQ(properties["dt"], "0.02");
  // Child 0 is the properties element, so the test cases start at 1.
  for (std::size_t i = 1; i < suite.children.size(); ++i) {
    const XmlElement& test = suite.children[i];
    EXPECT_EQ(test.name, "testcase");
    EXPECT_EQ(test.attributes.at("classname"), o.dir + "/s.inp");
    // A date and time to the second, as in YYYY-MM-DDTHH:MM:SS, has 19 characters. The value
    // changes from run to run, so its length is what can be checked.
    EXPECT_EQ(test.attributes.at("timestamp").size(), 19u);
  }
  EXPECT_EQ(suite.children[1].attributes.at("name"), "s.inp:002 pump_state == DEPLOY");
  EXPECT_TRUE(suite.children[1].children.empty());
  EXPECT_EQ(suite.children[2].attributes.at("name"), std::string("s.inp:003 vessel != ") + kAwkwardValue);
  EXPECT_TRUE(suite.children[2].children.empty());
  const XmlElement& failing = suite.children[3];
  EXPECT_EQ(failing.attributes.at("name"), std::string("s.inp:004 vessel == ") + kAwkwardValue);
  ASSERT_EQ(failing.children.size(), 1u);
  const XmlElement& failure = failing.children[0];
  EXPECT_EQ(failure.name, "failure");
  // The message gives the plain line number, 4, while the case's name pads it to 004 so that names
  // sorted as text keep the line order.
  const std::string message = o.dir + "/s.inp:4: t = 1.5 s, Tanker-1: expected vessel == " + kAwkwardValue +
                              ", actual Tanker-1";
  EXPECT_EQ(failure.attributes.at("message"), message);
  EXPECT_EQ(failure.text, message);
}

TEST(JunitTest, XmlTextNeverHoldsMarkupOrWhatXmlCannotCarry) {
  EXPECT_EQ(sim::XmlEscape("a<b>&\"c'"), "a&lt;b&gt;&amp;&quot;c&#39;");
  // The control character U+0001 is not allowed in XML 1.0 even as a reference, so it becomes
  // U+FFFD, the three bytes EF BF BD. A tab is allowed and stays.
  EXPECT_EQ(sim::XmlEscape(std::string("x\x01y\tz", 5)), "x\xEF\xBF\xBDy\tz");
  // The reader the other tests trust refuses what escaping must prevent.
  XmlElement root;
  std::string error;
  // One broken rule each: a raw < in an attribute, a bare &, crossed tags, a repeated attribute
  // and a second root element.
  for (const char* bad : {"<a b=\"<\"/>", "<a>&</a>", "<a>x<b></a></b>", "<a b=\"1\" b=\"2\"/>", "<a/><b/>"}) {
    EXPECT_FALSE(ParseXml(bad, &root, &error)) << bad;
  }
  EXPECT_TRUE(ParseXml("<a b=\"&lt;&#39;\">&amp;<c/></a>", &root, &error)) << error;
  EXPECT_EQ(root.attributes["b"], "<'");
}

TEST(SummaryJsonTest, AFlightWithoutScriptOrExpectationsStillWritesBoth) {
  const std::string dir = ScratchDirForCurrentTest();
  WriteText(dir + "/one.scn", kOneTanker);
  ProgramResult r = RunSim({"run", dir + "/one.scn", "--until", "0.1", "--quiet", "--summary-json", dir + "/s.json",
                            "--junit", dir + "/j.xml"});
  ASSERT_EQ(r.status, 0) << r.err;
  const nlohmann::json doc = nlohmann::json::parse(ReadText(dir + "/s.json"));
  EXPECT_EQ(doc["status"], 0);
  // Checked apart from empty(), which is also true for a JSON null.
  EXPECT_TRUE(doc["expectations"].is_array());
  EXPECT_TRUE(doc["expectations"].empty());
  XmlElement root;
  std::string error;
  ASSERT_TRUE(ParseXml(ReadText(dir + "/j.xml"), &root, &error)) << error;
  EXPECT_EQ(root.attributes["tests"], "0");
}

}  // namespace
}  // namespace vxtest
