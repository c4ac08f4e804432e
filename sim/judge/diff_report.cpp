// What diff says: a few lines for people, or one JSON object for tools.
#include <nlohmann/json.hpp>

#include <cmath>
#include <cstdio>

#include "sim/judge/diff.h"

namespace sim {
namespace {

// Three significant digits, so 0.012345 shows as 0.0123 and 1234.5 as 1.23e+03. NaN and the
// infinities are spelled out here because printf's spelling of them varies between C libraries.
std::string Number(double value) {
  if (std::isnan(value)) return "NaN";
  if (std::isinf(value)) return value > 0 ? "inf" : "-inf";
  char text[32];
  std::snprintf(text, sizeof text, "%.3g", value);
  return text;
}

// The form the command line takes, ABS or ABS:REL: abs 0.5 with rel 0.001 gives "0.5:0.001", and a
// rel of 0 is left out.
std::string ToleranceText(const Tolerance& tol) { return Number(tol.abs) + (tol.rel > 0 ? ":" + Number(tol.rel) : ""); }

// JSON has no NaN or infinity: such a difference is null.
nlohmann::json JsonNumber(double value) { return std::isfinite(value) ? nlohmann::json(value) : nlohmann::json(); }

// No null is needed here, as ParseTolerance lets only finite numbers through.
nlohmann::json JsonTolerance(const Tolerance& tol) { return {{"abs", tol.abs}, {"rel", tol.rel}}; }

}  // namespace

// The column lines are gathered first because both outcomes print them. Any status but 0 reads
// diff.first, so it must be filled in by then; status 2 has no report to make.
std::string TraceDiffText(const DiffOptions& options, const TraceDiff& diff, int status) {
  std::string by_column, ignored;
  std::size_t compared = 0;
  for (const ColumnDiff& column : diff.columns) {
    if (column.ignored) {
      ignored += (ignored.empty() ? "" : ", ") + column.name;
      continue;
    }
    ++compared;
    // Columns equal byte for byte get no line, so an empty by_column means that every compared
    // column was.
    if (!column.any) continue;
    char line[256];
    std::snprintf(line, sizeof line, "  %-16s %8ld of %ld rows beyond %s; largest difference %s%s\n",
                  column.name.c_str(), column.beyond, diff.rows, ToleranceText(column.tol).c_str(),
                  Number(column.largest).c_str(), column.angle ? " (on the circle)" : "");
    by_column += line;
  }
  const std::string columns = std::to_string(compared) + " columns" +
                              (ignored.empty() ? "" : " (ignored: " + ignored + ")");
  if (status == 0) {
    return options.a + " and " + options.b + " agree: " + std::to_string(diff.rows) + " rows, " + columns +
           (by_column.empty() ? ", byte for byte\n" : " within the tolerances\n" + by_column);
  }
  const TraceDiff::First& f = diff.first;
  // WithinTolerance leaves a difference of 0 when a field that does not agree is text on either
  // side, and then a difference and a tolerance would mean nothing. NaN against a number still
  // counts as numeric and prints "difference NaN".
  const bool numeric = f.difference != 0 || std::isnan(f.difference);
  return options.a + " and " + options.b + " differ in " + std::to_string(diff.differing_rows) + " of " +
         std::to_string(diff.rows) + " rows" + (ignored.empty() ? "" : " (ignored: " + ignored + ")") +
         "\nfirst difference: " + options.a + ":" + std::to_string(f.line_a) + " and " + options.b + ":" +
         std::to_string(f.line_b) + " (t = " + f.t + ", vessel " + f.vessel + "), column " + f.column + ": " + f.a +
         " and " + f.b +
         (numeric ? " (difference " + Number(f.difference) + ", tolerance " + ToleranceText(f.tol) + ")" : "") +
         "\nby column:\n" + by_column;
}

std::string TraceDiffJson(const DiffOptions& options, const TraceDiff& diff, int status) {
  nlohmann::json columns = nlohmann::json::array();
  for (const ColumnDiff& column : diff.columns) {
    nlohmann::json c = {{"name", column.name}, {"angle", column.angle}, {"ignored", column.ignored}};
    // An ignored column was not compared, so it carries no results at all rather than zeros that
    // would read as agreement.
    if (!column.ignored) {
      c["tolerance"] = JsonTolerance(column.tol);
      c["rows_beyond"] = column.beyond;
      c["largest_difference"] = JsonNumber(column.largest);
      c["byte_equal"] = !column.any;
    }
    columns.push_back(std::move(c));
  }
  // nlohmann::json keeps an object's keys sorted, so the output does not follow the order written
  // here. first_difference is present in every report, null until the block below fills it.
  nlohmann::json out = {{"kind", "traces"},   {"a", options.a},
                        {"b", options.b},     {"agree", status == 0},
                        {"rows", diff.rows},  {"differing_rows", diff.differing_rows},
                        {"columns", columns}, {"first_difference", nullptr}};
  if (diff.has_first) {
    const TraceDiff::First& f = diff.first;
    // t and the two values stay strings, spelled as the comparison stored them. difference is null
    // for NaN or an infinity, and difference_text then still tells which it was.
    out["first_difference"] = {{"line_a", f.line_a},
                               {"line_b", f.line_b},
                               {"t", f.t},
                               {"vessel", f.vessel},
                               {"column", f.column},
                               {"value_a", f.a},
                               {"value_b", f.b},
                               {"difference", JsonNumber(f.difference)},
                               {"difference_text", Number(f.difference)},
                               {"tolerance", JsonTolerance(f.tol)}};
  }
  // Names and values are the files' bytes: what is not UTF-8 is shown replaced, never thrown on.
  return out.dump(2, ' ', false, nlohmann::json::error_handler_t::replace) + "\n";
}

std::string TextDiffText(const TextDiff& diff) {
  // Words never yields an empty word, so an empty one here means that the line had no word at that
  // place.
  auto word = [](const std::string& w) { return w.empty() ? std::string("nothing") : "'" + w + "'"; };
  // No differing line does not mean equal bytes: other blanks, a missing last newline or 1 against
  // 1.0 all end up "within the tolerance".
  if (diff.differing == 0) {
    return diff.a + " and " + diff.b + " agree" + (diff.byte_equal ? " byte for byte\n" : " within the tolerance\n");
  }
  return diff.a + " and " + diff.b + " differ in " + std::to_string(diff.differing) + " line(s) (" +
         std::to_string(diff.lines_a) + " and " + std::to_string(diff.lines_b) + " lines)\nfirst difference: line " +
         std::to_string(diff.first_line) + ", word " + std::to_string(diff.first_word) + ": " + word(diff.word_a) +
         " in " + diff.a + ", " + word(diff.word_b) + " in " + diff.b + "\n";
}

// files has one entry for a pair of files and three for recordings. The outer agree comes from
// status, the worst of them, while each entry's own agree looks at that pair alone.
std::string TextDiffJson(const std::vector<TextDiff>& files, int status) {
  nlohmann::json list = nlohmann::json::array();
  for (const TextDiff& diff : files) {
    nlohmann::json f = {{"a", diff.a},
                        {"b", diff.b},
                        {"agree", diff.differing == 0},
                        {"byte_equal", diff.byte_equal},
                        {"lines_a", diff.lines_a},
                        {"lines_b", diff.lines_b},
                        {"differing_lines", diff.differing},
                        {"first_difference", nullptr}};
    if (diff.differing > 0) {
      // A missing word is null here, where the text report says "nothing".
      f["first_difference"] = {{"line", diff.first_line},
                               {"word", diff.first_word},
                               {"word_a", diff.word_a.empty() ? nlohmann::json() : nlohmann::json(diff.word_a)},
                               {"word_b", diff.word_b.empty() ? nlohmann::json() : nlohmann::json(diff.word_b)}};
    }
    list.push_back(std::move(f));
  }
  // LineReader refuses a NUL but not bytes that are invalid UTF-8, so a word can hold them, and
  // dump's default handler would throw on one.
  return nlohmann::json{{"kind", "text"}, {"agree", status == 0}, {"files", list}}.dump(
             2, ' ', false, nlohmann::json::error_handler_t::replace) +
         "\n";
}

}  // namespace sim
