/*
 * Cuts a CSV record into fields in one pass from left to right, viewing unquoted fields in the
 * line and unescaped quoted ones in storage. The string version copies those views.
 */
#include "sim/files/trace_reader.h"

#include <string_view>

namespace sim {

namespace detail {

bool SplitCsvLine(const std::string& line, std::vector<std::string>* fields) {
  std::vector<std::string_view> views;
  std::string storage;
  if (!SplitCsvRecord(line, &views, &storage)) return false;
  // Copied while storage still lives; a malformed record returns earlier, leaving *fields as it
  // was.
  fields->assign(views.begin(), views.end());
  return true;
}

}  // namespace detail

bool SplitCsvRecord(std::string_view line, std::vector<std::string_view>* fields, std::string* storage) {
  fields->clear();
  storage->clear();
  storage->reserve(line.size());  // never grown past it: the views into it stay valid
  std::size_t i = 0;
  for (;;) {
    if (i < line.size() && line[i] == '"') {
      ++i;
      const std::size_t begin = storage->size();
      for (;;) {
        if (i >= line.size()) return false;  // unterminated
        if (line[i] == '"') {
          // A doubled quote stands for one: "a""b" puts a"b in storage.
          if (i + 1 < line.size() && line[i + 1] == '"') {
            storage->push_back('"');
            i += 2;
            continue;
          }
          ++i;
          break;
        }
        storage->push_back(line[i++]);
      }
      if (i < line.size() && line[i] != ',') return false;  // text after the closing quote
      fields->emplace_back(storage->data() + begin, storage->size() - begin);
    } else {
      const std::size_t begin = i;
      while (i < line.size() && line[i] != ',') {
        if (line[i] == '"') return false;  // a quote inside an unquoted field
        ++i;
      }
      fields->push_back(line.substr(begin, i - begin));
    }
    if (i >= line.size()) return true;
    // Another field follows even at the line's end: "a," gives a and an empty field.
    ++i;  // the comma
  }
}

}  // namespace sim
