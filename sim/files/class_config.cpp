/*
 * Finds the module that a vessel class names in its config file. The file is read whole, then
 * scanned line by line, and the first line with a module key settles the answer. On failure the
 * result is false and the caller's module string is left as it was.
 */
#include "sim/files/class_config.h"

#include <cctype>

#include "sim/files/names.h"
#include "sim/io/input_file.h"

namespace sim {
namespace {

// A class file is a few lines; anything near this is not one.
constexpr std::size_t kMaxClassConfigBytes = std::size_t{1} << 20;

std::string Trimmed(const std::string& text) {
  std::size_t begin = 0, end = text.size();
  while (begin < end && std::isspace(static_cast<unsigned char>(text[begin]))) ++begin;
  while (end > begin && std::isspace(static_cast<unsigned char>(text[end - 1]))) --end;
  return text.substr(begin, end - begin);
}

// Ignores case but compares the whole key: `MODULE` matches, `Modules` fails on its length. Only
// key is folded, so kKey has to stay in lower case.
bool IsModuleKey(const std::string& key) {
  static const char kKey[] = "module";
  if (key.size() != sizeof kKey - 1) return false;
  for (std::size_t i = 0; i < key.size(); ++i) {
    if (std::tolower(static_cast<unsigned char>(key[i])) != kKey[i]) return false;
  }
  return true;
}

}  // namespace

std::string ClassConfigPath(const std::string& data_dir, const std::string& class_name) {
  return data_dir + "/Config/Vessels/" + class_name + ".cfg";
}

bool ReadClassModule(const std::string& data_dir, const std::string& class_name, std::string* module,
                     std::string* error) {
  const std::string path = ClassConfigPath(data_dir, class_name);
  std::string text;
  if (!ReadInputFile(path, &text, error, kMaxClassConfigBytes)) {
    *error = "cannot find the module of class " + class_name + ": " + *error;
    return false;
  }
  return ParseClassModule(text, path, module, error);
}

bool ParseClassModule(const std::string& whole, const std::string& path, std::string* module, std::string* error) {
  std::string_view body(whole);
  if (!PrepareText(&body, path, error)) return false;
  const std::string text(body);
  std::size_t start = 0;
  for (int number = 1; start < text.size(); ++number) {
    std::size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    std::string line = text.substr(start, end - start);
    // Moved on before the line is judged, so that `continue` reaches the next one. After a last
    // line without a newline, start is one past the size and the loop ends.
    start = end + 1;
    // Cut before '=' is looked for: `; Module = X` is passed over, and `Module = Abc ; note` gives
    // Abc. Without a ';', find returns npos and substr keeps the whole line.
    line = line.substr(0, line.find(';'));
    const std::size_t equals = line.find('=');
    if (equals == std::string::npos || !IsModuleKey(Trimmed(line.substr(0, equals)))) continue;
    const std::string name = Trimmed(line.substr(equals + 1));
    // A bad name ends the search; later module lines are not tried.
    if (!IsValidClassName(name)) {
      *error = path + ":" + std::to_string(number) + ": module name '" + name +
               "' is not a plain name (letters, digits, '_' and '-' only)";
      return false;
    }
    *module = name;
    return true;
  }
  *error = path + ": no 'Module = NAME' line: the class names no module";
  return false;
}

}  // namespace sim
