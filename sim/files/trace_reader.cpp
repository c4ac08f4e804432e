#include "sim/files/trace_reader.h"

#include <string_view>

#include "sim/io/input_file.h"

namespace sim {

namespace detail {

bool SplitCsvLine(const std::string& line, std::vector<std::string>* fields) {
  fields->clear();
  std::string field;
  std::size_t i = 0;
  for (;;) {
    field.clear();
    if (i < line.size() && line[i] == '"') {
      ++i;
      for (;;) {
        if (i >= line.size()) return false;  // unterminated
        if (line[i] == '"') {
          if (i + 1 < line.size() && line[i + 1] == '"') {
            field += '"';
            i += 2;
            continue;
          }
          ++i;
          break;
        }
        field += line[i++];
      }
      if (i < line.size() && line[i] != ',') return false;  // text after the closing quote
    } else {
      while (i < line.size() && line[i] != ',') {
        if (line[i] == '"') return false;  // a quote inside an unquoted field
        field += line[i++];
      }
    }
    fields->push_back(field);
    if (i >= line.size()) return true;
    ++i;  // the comma
  }
}

}  // namespace detail

bool ReadCsvFile(const std::string& path, CsvFile* out, std::string* error) {
  std::string text;
  return ReadInputFile(path, &text, error) && ParseCsv(text, path, out, error);
}

bool ParseCsv(const std::string& text, const std::string& path, CsvFile* out, std::string* error) {
  auto fail = [&](long line, const std::string& message) {
    *error = path + ":" + std::to_string(line) + ": " + message;
    return false;
  };
  CsvFile csv;
  std::string_view rest(text);
  std::vector<std::string> fields;
  std::string line;
  for (long number = 1; !rest.empty(); ++number) {
    const std::size_t newline = rest.find('\n');
    line.assign(rest.substr(0, newline));
    rest.remove_prefix(newline == std::string_view::npos ? rest.size() : newline + 1);
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (!detail::SplitCsvLine(line, &fields)) return fail(number, "not well-formed CSV");
    if (number == 1) {
      csv.header = fields;
      continue;
    }
    if (fields.size() != csv.header.size()) {
      return fail(number,
                  std::to_string(fields.size()) + " fields, the header has " + std::to_string(csv.header.size()));
    }
    csv.rows.push_back(fields);
    csv.lines.push_back(number);
  }
  if (csv.header.empty()) return fail(1, "the file is empty: no header");
  *out = std::move(csv);
  return true;
}

}  // namespace sim
