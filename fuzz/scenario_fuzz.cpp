// Scenario text through the host's reader, and every vessel line through the module's pump item
// parser behind it, as clbkLoadStateEx would see it; then the item written back must fit its buffer.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

#include "pump/pipe_item.h"
#include "pump/text_compare.h"
#include "sim/files/scenario_file.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string text(reinterpret_cast<const char*>(data), size);
  sim::ScenarioFile scenario;
  std::string error;
  if (!sim::ParseScenario(text, "fuzz.scn", &scenario, &error)) {
    if (error.compare(0, 9, "fuzz.scn:") != 0) __builtin_trap();  // every error names its place
    return 0;
  }
  for (const sim::ScenarioShip& ship : scenario.ships) {
    for (const sim::ScenarioLine& line : ship.items) {
      if (!PrefixEqualNoCase(line.text.c_str(), "PIPE", 4)) continue;
      int state = 0;
      double pos = 0.0;
      ParsePipeItem(line.text.c_str() + 4, &state, &pos);
      char value[PIPE_ITEM_BUFFER + 1];
      value[PIPE_ITEM_BUFFER] = '\x7f';
      FormatPipeItem(value, state, pos);
      if (value[PIPE_ITEM_BUFFER] != '\x7f' || std::strlen(value) >= PIPE_ITEM_BUFFER) __builtin_trap();
    }
  }
  sim::FormatScenario(scenario);
  return 0;
}
