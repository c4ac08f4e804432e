#include "sim/files/csv_reader.h"

namespace sim {
namespace {

enum class Split { kRecord, kOpenQuote, kMalformed };

// Splits one record into views: into text where a field is not quoted, into storage (reserved to the
// text's length, so the views stay valid) where it is. kOpenQuote when text ends inside quotes.
Split SplitRecord(std::string_view text, std::vector<std::string_view>* fields, std::string* storage) {
  fields->clear();
  storage->clear();
  storage->reserve(text.size());  // never grown past it: the views into it stay valid
  std::size_t i = 0;
  for (;;) {
    if (i < text.size() && text[i] == '"') {
      ++i;
      const std::size_t begin = storage->size();
      for (;;) {
        if (i >= text.size()) return Split::kOpenQuote;
        if (text[i] == '"') {
          if (i + 1 < text.size() && text[i + 1] == '"') {
            storage->push_back('"');
            i += 2;
            continue;
          }
          ++i;
          break;
        }
        storage->push_back(text[i++]);
      }
      if (i < text.size() && text[i] != ',') return Split::kMalformed;  // text after the closing quote
      fields->emplace_back(storage->data() + begin, storage->size() - begin);
    } else {
      const std::size_t begin = i;
      while (i < text.size() && text[i] != ',') {
        if (text[i] == '"') return Split::kMalformed;  // a quote inside an unquoted field
        ++i;
      }
      fields->push_back(text.substr(begin, i - begin));
    }
    if (i >= text.size()) return Split::kRecord;
    ++i;  // the comma
  }
}

std::string_view WithoutReturn(std::string_view line) {
  if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
  return line;
}

}  // namespace

bool CsvReader::Next(std::vector<std::string_view>* fields, std::string* error) {
  std::string_view line;
  if (!lines_->Next(&line, error)) return false;
  first_line_ = lines_->line();
  auto fail = [&](const std::string& why) {
    *error = path() + ":" + std::to_string(first_line_) + ": " + why;
    return false;
  };
  // The common case, a record of one line, split in place; a record that goes on is joined first.
  Split split = SplitRecord(WithoutReturn(line), fields, &storage_);
  if (split == Split::kOpenQuote) {
    record_.assign(line);
    while (split == Split::kOpenQuote) {
      if (!lines_->Next(&line, error)) {
        return error->empty() ? fail("not well-formed CSV: a quote left open at the end of the file") : false;
      }
      if (record_.size() + 1 + line.size() > kMaxCsvRecordBytes) {
        return fail("not well-formed CSV: a quote left open for " + std::to_string(kMaxCsvRecordBytes >> 20) + " MB");
      }
      record_ += '\n';
      record_.append(line);
      split = SplitRecord(WithoutReturn(record_), fields, &storage_);
    }
  }
  if (split == Split::kMalformed) return fail("not well-formed CSV: a misplaced quote");
  return true;
}

bool CsvReader::Next(std::vector<std::string>* fields, std::string* error) {
  if (!Next(&views_, error)) return false;
  fields->assign(views_.begin(), views_.end());
  return true;
}

}  // namespace sim
