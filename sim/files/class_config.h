// A vessel class's configuration file, Config/Vessels/CLASS.cfg: it names the module that flies the
// class (`Module = NAME`), as the simulator finds a class's module.
#pragma once

#include <string>

namespace sim {

// The file that configures class_name below data_dir.
std::string ClassConfigPath(const std::string& data_dir, const std::string& class_name);

// The module the class's file names: its first `Module = NAME` line (key in any case; `;` starts a
// comment). False with a message naming the file ("PATH: ...") when it cannot be read or holds no such
// line, and "PATH:LINE: ..." when the name is not a plain one (letters, digits, '_', '-'): it names a
// file in the modules folder, never a path.
bool ReadClassModule(const std::string& data_dir, const std::string& class_name, std::string* module,
                     std::string* error);
// The same from the file's text; path names it in the messages.
bool ParseClassModule(const std::string& text, const std::string& path, std::string* module, std::string* error);

}  // namespace sim
