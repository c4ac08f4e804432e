// The check of a module file before the system loader maps it: a truncated or foreign file is
// refused with a reason instead of crashing the loader (a mapped page beyond the file's end faults).
#pragma once

#include <string>

namespace sim {

// True when the file at path is a shared library of this host's kind (ELF natively, a PE DLL on
// Windows) whose headers, segments and sections all lie inside the file. False with the reason.
bool CheckModuleImage(const std::string& path, std::string* reason);

// The same check of a file's bytes.
bool CheckModuleImageBytes(const std::string& bytes, std::string* reason);

}  // namespace sim
