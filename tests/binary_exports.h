// Reads the export table of a module file: PE32 on Windows, ELF64 dynamic symbols elsewhere.
#pragma once

#include <string>
#include <vector>

namespace vxtest {

#if defined(_WIN32)
const char kModuleSuffix[] = ".dll";
#else
const char kModuleSuffix[] = ".so";
#endif

struct BinaryInfo {
  bool pe32_i386 = false;            // PE files: machine i386 and a PE32 optional header
  std::vector<std::string> exports;  // defined, exported names, sorted
};

// Reads either format from the file; false with a message for anything malformed.
bool ReadBinaryExports(const std::string& path, BinaryInfo* info, std::string* error);

}  // namespace vxtest
