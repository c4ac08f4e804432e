#include "sim/files/trace_reader.h"

#include <fstream>
#include <string_view>

#include "sim/io/input_file.h"
#include "sim/io/number.h"

namespace sim {

namespace detail {

bool SplitCsvLine(const std::string& line, std::vector<std::string>* fields) {
  std::vector<std::string_view> views;
  std::string storage;
  if (!SplitCsvRecord(line, &views, &storage)) return false;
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
    ++i;  // the comma
  }
}

namespace {

// A trace's cells as the trace writes them: finite, a '+' allowed.
bool ParseNumber(const std::string& text, double* out) { return ReadNumber(text, NumberRule{}, out); }

}  // namespace

bool ReadTrace(const std::string& path, const std::vector<std::string>& numeric, TraceData* out, std::string* error) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    *error = AtLine(path, 0, "cannot read the trace");
    return false;
  }
  auto fail = [&](long line, const std::string& message) {
    *error = AtLine(path, line, message);
    return false;
  };
  std::string line;
  std::vector<std::string> fields;
  if (!std::getline(in, line)) return fail(1, "the trace is empty: no header");
  if (!line.empty() && line.back() == '\r') line.pop_back();
  if (!detail::SplitCsvLine(line, &fields)) return fail(1, "the header is not well-formed CSV");
  const std::vector<std::string> header = fields;
  auto find = [&header](const std::string& name) -> long {
    for (std::size_t c = 0; c < header.size(); ++c) {
      if (header[c] == name) return static_cast<long>(c);
    }
    return -1;
  };
  const long vessel_column = find("vessel");
  if (vessel_column < 0) return fail(1, "the trace has no column 'vessel'");
  std::vector<std::size_t> wanted;
  for (const std::string& name : numeric) {
    const long c = find(name);
    if (c < 0) return fail(1, "the trace has no column '" + name + "'");
    wanted.push_back(static_cast<std::size_t>(c));
  }

  TraceData data;
  data.columns = numeric;
  std::map<std::string, std::size_t> index;
  for (long number = 2; std::getline(in, line); ++number) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (!detail::SplitCsvLine(line, &fields)) return fail(number, "not well-formed CSV");
    if (fields.size() != header.size()) {
      return fail(number, std::to_string(fields.size()) + " fields, the header has " + std::to_string(header.size()));
    }
    const std::string& vessel = fields[static_cast<std::size_t>(vessel_column)];
    auto [it, added] = index.emplace(vessel, data.vessels.size());
    if (added) data.vessels.push_back(TraceSeries{vessel, std::vector<std::vector<double>>(numeric.size())});
    TraceSeries& series = data.vessels[it->second];
    for (std::size_t k = 0; k < wanted.size(); ++k) {
      double value = 0;
      if (!ParseNumber(fields[wanted[k]], &value)) {
        return fail(number, "column '" + numeric[k] + "' holds '" + fields[wanted[k]] + "', not a number");
      }
      series.values[k].push_back(value);
    }
    ++data.rows;
  }
  if (data.rows == 0) return fail(2, "the trace has a header but no rows");
  *out = std::move(data);
  return true;
}

}  // namespace sim
