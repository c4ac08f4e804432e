// Feeds arbitrary bytes to the reader of a vessel class's file; any crash, hang or sanitizer report is
// a bug, and a module name it lets through must be a plain name, never a path.
#include <cstddef>
#include <cstdint>
#include <string>

#include "sim/files/class_config.h"
#include "sim/files/names.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  const std::string path = "fuzz.cfg";
  std::string module, error;
  if (sim::ParseClassModule(text, path, &module, &error)) {
    if (!sim::IsValidClassName(module)) __builtin_trap();
  } else if (error.compare(0, path.size() + 1, path + ":") != 0) {
    __builtin_trap();
  }
  return 0;
}
