// The host's text formats take their text alike: a byte-order mark at the start is skipped in every one,
// and a NUL byte is an error naming its line in every one, never text silently dropped after it.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "sim/files/class_config.h"
#include "sim/files/recording_reader.h"
#include "sim/files/scenario_file.h"
#include "sim/files/script.h"

namespace sim {
namespace {

struct Format {
  const char* name;
  std::string good;  // three lines or more, the NUL goes into the third
  std::function<bool(const std::string& text, std::string* error)> parse;
};

std::vector<Format> Formats() {
  return {
      {"scenario", "BEGIN_SHIPS\nA:VELTRIX\n  PIPE 1 1.0\nEND\nEND_SHIPS\n",
       [](const std::string& text, std::string* error) {
         ScenarioFile scenario;
         return ParseScenario(text, "f", &scenario, error) && scenario.ships.size() == 1;
       }},
      {"script", "0.5 key 25\n1 key 25\n2 thrust pitchup 1\n",
       [](const std::string& text, std::string* error) {
         Script script;
         return ParseScript(text, "f", &script, error) && script.events.size() == 3;
       }},
      {"class file", "Module = VELTRIX\nName = x\n; the tanker\n",
       [](const std::string& text, std::string* error) {
         std::string module;
         return ParseClassModule(text, "f", &module, error) && module == "VELTRIX";
       }},
      {"events log", "veltrix-recording 1 dt 0.02\n1 A PIPE OUT\n2 A PIPE IN\nend complete 3\n",
       [](const std::string& text, std::string* error) {
         Recording recording;
         return ParseRecordingLog(text, "f", RecordingLog::kEvents, &recording, error) && recording.events.size() == 2;
       }},
  };
}

TEST(TextFormatsTest, AByteOrderMarkIsSkippedAndANulIsAnErrorNamingItsLine) {
  for (const Format& format : Formats()) {
    SCOPED_TRACE(format.name);
    std::string error;
    EXPECT_TRUE(format.parse(format.good, &error)) << error;
    EXPECT_TRUE(format.parse("\xEF\xBB\xBF" + format.good, &error)) << error;
    std::string with_nul = format.good;
    const std::size_t third = with_nul.find('\n', with_nul.find('\n') + 1) + 1;
    with_nul.insert(third + 2, 1, '\0');
    EXPECT_FALSE(format.parse(with_nul, &error));
    EXPECT_EQ(error, "f:3: a NUL byte in the line: the text is not a text file's");
  }
}

}  // namespace
}  // namespace sim
