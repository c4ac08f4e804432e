/*
 * Compares text files line by line and word by word, with a tolerance for words that read as
 * numbers. DiffTextStreams walks two open LineReaders in step and fills a TextDiff; DiffTextFiles
 * runs it on one pair of files and DiffRecordings on three, and both turn the result into a
 * report. Status 2 ends the whole comparison at once, with the reason in *error and *out
 * untouched.
 */
#include "sim/judge/diff.h"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <vector>

#include "sim/io/line_reader.h"

namespace sim {
namespace {

// A number as strtod reads it (a '+', leading blanks, hexadecimal, inf and nan too), out of range refused.
// from_chars reads the common case, a plain decimal, several times faster and to the same double; what
// it does not read whole goes to strtod.
bool ParseNumber(std::string_view text, double* value) {
  if (text.empty()) return false;
  const char* last = text.data() + text.size();
  // Both tests matter: in "0x10" from_chars stops after the 0 without an error, and strtod then
  // reads 16.
  const std::from_chars_result plain = std::from_chars(text.data(), last, *value);
  if (plain.ec == std::errc() && plain.ptr == last) return true;
  // strtod needs a terminating NUL, which a view does not promise; up to 63 characters are copied
  // to the stack, longer text to a string.
  char small[64];
  std::string large;
  const char* begin = small;
  if (text.size() < sizeof small) {
    text.copy(small, text.size());
    small[text.size()] = '\0';
  } else {
    large.assign(text);
    begin = large.c_str();
  }
  char* end = nullptr;
  errno = 0;
  *value = std::strtod(begin, &end);
  return *end == '\0' && errno != ERANGE;
}

// Blank-separated words of a line of a save or log.
void Words(std::string_view line, std::vector<std::string_view>* words) {
  // '\r' counts as a blank, so a line ending in "\r\n" has the same words as one ending in "\n".
  // The words are views into line and last no longer than it does.
  words->clear();
  std::size_t i = 0;
  while (i < line.size()) {
    while (i < line.size() && (line[i] == ' ' || line[i] == '\t' || line[i] == '\r')) ++i;
    const std::size_t begin = i;
    while (i < line.size() && line[i] != ' ' && line[i] != '\t' && line[i] != '\r') ++i;
    if (i > begin) words->push_back(line.substr(begin, i - begin));
  }
}

}  // namespace

bool ParseTolerance(const std::string& text, Tolerance* out) {
  const std::size_t colon = text.find(':');
  Tolerance tol;
  const std::string abs = text.substr(0, colon);
  if (!ParseNumber(abs, &tol.abs) || !std::isfinite(tol.abs) || tol.abs < 0) return false;
  if (colon != std::string::npos) {
    const std::string rel = text.substr(colon + 1);
    // "0.5:" is refused, since ParseNumber takes no empty text; without a colon rel stays 0.
    if (!ParseNumber(rel, &tol.rel) || !std::isfinite(tol.rel) || tol.rel < 0) return false;
  }
  *out = tol;
  return true;
}

bool WithinTolerance(std::string_view a, std::string_view b, const Tolerance& tol, bool angle, double* difference) {
  *difference = 0;
  if (a == b) return true;
  double x = 0, y = 0;
  if (!ParseNumber(a, &x) || !ParseNumber(b, &y)) return false;  // text, or a number against text
  if (std::isnan(x) || std::isnan(y)) {
    if (std::isnan(x) && std::isnan(y)) return true;
    *difference = std::nan("");
    return false;
  }
  if (x == y) return true;  // 1 and 1.0, or two infinities of one sign
  // -180 and 180 are one attitude: an angle's difference is the shorter way round the circle.
  *difference = angle ? std::fabs(std::remainder(x - y, 360.0)) : std::fabs(x - y);
  // With abs 0.01 and rel 0.001, 1000 and 1000.5 differ by 0.5 and may differ by 0.01 + 1.0005 =
  // 1.0105, so they agree.
  return *difference <= tol.abs + tol.rel * std::fmax(std::fabs(x), std::fabs(y));
}

int DiffTextStreams(LineReader* a, LineReader* b, const Tolerance& tol, TextDiff* out, std::string* error) {
  TextDiff diff;
  diff.a = a->path();
  diff.b = b->path();
  std::string_view la, lb;
  std::vector<std::string_view> wa, wb;
  for (;;) {
    const bool more_a = a->Next(&la, error);
    // False from Next means the end or a failure, and only *error tells which. A reader at its end
    // can be asked again and keeps answering false.
    if (!error->empty()) return 2;
    const bool more_b = b->Next(&lb, error);
    if (!error->empty()) return 2;
    if (!more_a && !more_b) break;
    diff.lines_a += more_a ? 1 : 0;
    diff.lines_b += more_b ? 1 : 0;
    if (more_a && more_b && la == lb) {
      if (a->ended_with_newline() != b->ended_with_newline()) diff.byte_equal = false;
      continue;
    }
    diff.byte_equal = false;
    if (more_a) {
      Words(la, &wa);
    } else {
      // A file that has ended counts as a line without words, so an extra blank line in the other
      // clears byte_equal but is no difference.
      wa.clear();
    }
    if (more_b) {
      Words(lb, &wb);
    } else {
      wb.clear();
    }
    std::size_t w = 0;
    double d = 0;
    while (w < wa.size() && w < wb.size() && WithinTolerance(wa[w], wb[w], tol, &d)) ++w;
    if (w == wa.size() && w == wb.size()) continue;  // the same words, numbers within tolerance
    // Later differing lines are only counted; the first goes on to be recorded. "a b" against "a b
    // c" gives first_word 3, an empty word_a and "c" as word_b.
    if (diff.differing++ > 0) continue;
    auto word = [w](const std::vector<std::string_view>& words) {
      return w < words.size() ? std::string(words[w]) : std::string();
    };
    diff.first_line = std::max(diff.lines_a, diff.lines_b);
    diff.first_word = static_cast<long>(w) + 1;
    diff.word_a = word(wa);
    diff.word_b = word(wb);
  }
  *out = std::move(diff);
  return out->differing > 0 ? 1 : 0;
}

int DiffTextFiles(const DiffOptions& options, std::string* out, std::string* error) {
  LineReader a, b;
  if (!a.Open(options.a, error) || !b.Open(options.b, error)) return 2;
  TextDiff diff;
  const int status = DiffTextStreams(&a, &b, options.fallback, &diff, error);
  if (status == 2) return 2;
  *out += options.json ? TextDiffJson({diff}, status) : TextDiffText(diff);
  return status;
}

int DiffRecordings(const DiffOptions& options, std::string* out, std::string* error) {
  int status = 0;
  std::vector<TextDiff> files;
  std::string text;
  for (const char* name : {"scenario.scn", "events.log", "inputs.log"}) {
    LineReader a, b;
    if (!a.Open(options.a + "/" + name, error) || !b.Open(options.b + "/" + name, error)) return 2;
    TextDiff diff;
    const int one = DiffTextStreams(&a, &b, options.fallback, &diff, error);
    if (one == 2) return 2;
    // The text is made before the move below empties diff.
    text += TextDiffText(diff);
    files.push_back(std::move(diff));
    status = std::max(status, one);
  }
  *out += options.json ? TextDiffJson(files, status) : text;
  return status;
}

}  // namespace sim
