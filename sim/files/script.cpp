#include "sim/files/script.h"

#include <algorithm>
#include <climits>
#include <cstring>
#include <string_view>
#include <utility>

#include "sim/io/input_file.h"
#include "sim/io/number.h"
#include "sim/world/thruster_groups.h"

namespace sim {
namespace {

// The lines read before the expectations' list is sized from what they hold.
constexpr int kSizingLines = 4096;
// A line longer than this, carried from piece to piece, is given room for the rest of the text.
constexpr std::size_t kPieceBytes = std::size_t{1} << 16;

// '\r' counts as a blank, so the end of a CRLF line never sticks to its last token.
bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r'; }
// Where char is signed, bytes from 0x80 up are negative and would pass for control characters
// without the cast, refusing UTF-8 names.
bool IsControl(char c) { return static_cast<unsigned char>(c) < 0x20 || c == 0x7f; }

// What a byte is to the tokens: a blank between them, '#' (a comment to the end of the line), or a
// token's.
enum class ByteKind : unsigned char { kToken, kBlank, kComment };
struct ByteKinds {
  ByteKind of[256] = {};
  constexpr ByteKinds() {
    of[static_cast<unsigned char>(' ')] = of[static_cast<unsigned char>('\t')] = of[static_cast<unsigned char>('\r')] =
        ByteKind::kBlank;
    of[static_cast<unsigned char>('#')] = ByteKind::kComment;
  }
};
constexpr ByteKinds kByteKinds;
ByteKind KindOf(char c) { return kByteKinds.of[static_cast<unsigned char>(c)]; }

// Walks the blank-separated tokens of one line, up to a '#' that starts a comment.
class Tokens {
 public:
  explicit Tokens(std::string_view line) : line_(line), end_(line.size()) {}

  // The next token; empty at the end of the line or its comment.
  std::string_view Next() {
    while (pos_ < end_ && KindOf(line_[pos_]) == ByteKind::kBlank) ++pos_;
    const std::size_t begin = pos_;
    while (pos_ < end_ && KindOf(line_[pos_]) == ByteKind::kToken) ++pos_;
    if (pos_ < end_ && KindOf(line_[pos_]) == ByteKind::kComment) end_ = pos_;
    return line_.substr(begin, pos_ - begin);
  }

  // All of the line after the token last handed out, its comment too, as written.
  std::string_view Remaining() const { return line_.substr(pos_); }

  // All that is left before the comment, without its leading and trailing blanks.
  std::string_view Rest() {
    const std::size_t hash = line_.find('#', pos_);
    std::size_t end = hash == std::string_view::npos ? end_ : std::min(hash, end_);
    while (pos_ < end && IsBlank(line_[pos_])) ++pos_;
    while (end > pos_ && IsBlank(line_[end - 1])) --end;
    std::string_view rest = line_.substr(pos_, end - pos_);
    pos_ = end_ = end;
    return rest;
  }

 private:
  std::string_view line_;
  std::size_t end_;  // the line's end, or its comment's start once a token reached it
  std::size_t pos_ = 0;
};

// Whether a token is the word `word`: its length first, then bytes the compiler compares in place.
template <std::size_t N>
bool Is(std::string_view token, const char (&word)[N]) {
  return token.size() == N - 1 && std::memcmp(token.data(), word, N - 1) == 0;
}

// A script's numbers: a '+' allowed; times, levels and click points finite.
bool ParseFinite(std::string_view token, double* value) { return ReadNumber(token, NumberRule{}, value); }

// An integer in [min, max]: decimal, or "0x" hex where allow_hex; a sign only where allow_sign.
bool ParseInteger(std::string_view token, long long min, long long max, bool allow_hex, bool allow_sign,
                  long long* value) {
  return ReadInteger(token, min, max, IntegerRule{allow_sign, allow_sign, allow_hex}, value);
}

// Names are matched against the scenario later; here only what no scenario name can hold is refused.
bool IsPlausibleVesselName(std::string_view name) {
  if (name.empty()) return false;
  for (char c : name) {
    if (c == ':' || c == '@' || IsControl(c)) return false;
  }
  return true;
}

std::string Quoted(std::string_view token) { return "'" + std::string(token) + "'"; }

// One table for both directions, so ExpectOpText gives back the text that was parsed.
const struct {
  const char* text;
  ExpectOp op;
} kExpectOps[] = {{"==", ExpectOp::kEq}, {"!=", ExpectOp::kNe}, {"<", ExpectOp::kLt},
                  {"<=", ExpectOp::kLe}, {">", ExpectOp::kGt},  {">=", ExpectOp::kGe}};

// Where ".." first stands in a token, or npos: a loop over a few bytes, not a search.
std::size_t FindDots(std::string_view token) {
  for (std::size_t i = 0; i + 1 < token.size(); ++i) {
    if (token[i] == '.' && token[i + 1] == '.') return i;
  }
  return std::string_view::npos;
}

// One of kExpectOps, read by its bytes.
bool ReadOp(std::string_view text, ExpectOp* op) {
  if (text.size() == 1) {
    if (text[0] != '<' && text[0] != '>') return false;
    *op = text[0] == '<' ? ExpectOp::kLt : ExpectOp::kGt;
    return true;
  }
  if (text.size() != 2 || text[1] != '=') return false;
  switch (text[0]) {
    case '=': *op = ExpectOp::kEq; return true;
    case '!': *op = ExpectOp::kNe; return true;
    case '<': *op = ExpectOp::kLe; return true;
    case '>': *op = ExpectOp::kGe; return true;
    default: return false;
  }
}

// `COLUMN OP VALUE [within TOL]`, after the word expect; the words go to the list's pool.
template <typename Fail>
bool ParseExpectation(Tokens* tokens, WordPool* words, ScriptExpectations::Entry* out, const Fail& fail) {
  const std::string_view column = tokens->Next();
  const std::string_view op = tokens->Next();
  const std::string_view value = tokens->Next();
  if (value.empty()) return fail("expect needs COLUMN OP VALUE");
  if (!ReadOp(op, &out->op)) return fail("operator " + Quoted(op) + " is not one of == != < <= > >=");
  for (char c : value) {
    if (IsControl(c)) return fail("value " + Quoted(value) + " holds a control character");
  }
  const std::string_view within = tokens->Next();
  if (!within.empty()) {
    if (!Is(within, "within")) return fail("expected 'within TOL' after the value, got " + Quoted(within));
    const std::string_view tol = tokens->Next();
    double tolerance = 0;
    if (!ParseFinite(tol, &tolerance) || tolerance < 0) {
      return fail("tolerance " + Quoted(tol) + " is not a finite number >= 0");
    }
    out->tolerance = words->Add(tol);
  }
  const std::string_view more = tokens->Next();
  if (!more.empty()) return fail("extra argument " + Quoted(more) + " for expect");
  out->column = words->Add(column);
  out->value = words->Add(value);
  return true;
}

}  // namespace

const char* ExpectOpText(ExpectOp op) {
  for (const auto& o : kExpectOps) {
    if (o.op == op) return o.text;
  }
  return "?";
}

ScriptStream::ScriptStream(std::string path) { script_.path = std::move(path); }

bool ScriptStream::Fail(const std::string& message) {
  failed_ = true;
  error_ = AtLine(script_.path, line_, message);
  return false;
}

void ScriptStream::Feed(std::string_view piece) {
  fed_ += piece.size();
  if (nul_) return;
  const char* first = piece.data();
  const char* const last = first + piece.size();
  if (failed_) return Skim(first, last);
  // Lines before a NUL byte are parsed; its own line is the error, whatever comes after it.
  const char* const nul = static_cast<const char*>(std::memchr(first, '\0', piece.size()));
  const char* const end = nul ? nul : last;
  while (first != end) {
    const char* newline = static_cast<const char*>(std::memchr(first, '\n', static_cast<std::size_t>(end - first)));
    if (!newline) {
      Carry(first, end, fed_ - static_cast<std::size_t>(last - first));
      break;
    }
    ++line_;
    if (partial_.empty()) {
      Parse(std::string_view(first, static_cast<std::size_t>(newline - first)));
    } else {
      Carry(first, newline, 0);
      Parse(partial_);
      partial_.clear();
    }
    first = newline + 1;
    if (!sized_ && line_ == kSizingLines) SizeExpectations(fed_ - static_cast<std::size_t>(last - first));
    if (failed_) return Skim(first, last);
  }
  if (nul) {
    nul_ = true;
    ++line_;
    partial_.clear();
  }
}

void ScriptStream::Carry(const char* first, const char* last, std::size_t at) {
  if (partial_.empty()) partial_start_ = at;
  const std::size_t needed = partial_.size() + static_cast<std::size_t>(last - first);
  // A line that runs on past a piece gets room for what is left of the text at once (reserved,
  // touched only as it is written): held once, never copied at each doubling, as a whole text was.
  if (needed > partial_.capacity() && needed > kPieceBytes && size_ > partial_start_) {
    partial_.reserve(std::max(needed, size_ - partial_start_));
  }
  partial_.append(first, last);
}

void ScriptStream::Skim(const char* first, const char* last) {
  const char* const nul = static_cast<const char*>(std::memchr(first, '\0', static_cast<std::size_t>(last - first)));
  line_ += static_cast<int>(std::count(first, nul ? nul : last, '\n'));
  if (nul) {
    nul_ = true;
    ++line_;
  }
}

void ScriptStream::SizeExpectations(std::size_t parsed_bytes) {
  sized_ = true;
  // As dense as the first lines are: a million one a line are read without growing the list, and what
  // a sparser rest leaves unused is only reserved, never touched.
  if (size_ <= parsed_bytes || parsed_bytes == 0) return;
  const double estimate = static_cast<double>(script_.expectations.size()) * static_cast<double>(size_) /
                          static_cast<double>(parsed_bytes);
  script_.expectations.reserve(static_cast<std::size_t>(estimate * 1.01) + 16);
}

bool ScriptStream::Finish(Script* out, std::string* error) {
  if (!nul_ && !failed_ && !partial_.empty()) {
    ++line_;
    Parse(partial_);
  }
  if (nul_) {
    if (error) *error = AtLine(script_.path, line_, "a NUL byte in the line: the text is not a text file's");
    return false;
  }
  if (failed_) {
    if (error) *error = error_;
    return false;
  }
  if (out) *out = std::move(script_);
  return true;
}

bool ScriptStream::Parse(std::string_view line) {
  if (line_ == 1 && line.substr(0, 3) == "\xEF\xBB\xBF") line.remove_prefix(3);
  auto fail = [this](const std::string& message) { return Fail(message); };
  Tokens tokens(line);
  const std::string_view time_text = tokens.Next();
  if (time_text.empty()) return true;
  // T1..T2 is a span, which only an expectation takes.
  const std::size_t dots = FindDots(time_text);
  const std::string_view from_text = time_text.substr(0, dots);
  double from = 0;
  double to = 0;
  if (!ParseFinite(from_text, &from) || from < 0) {
    return fail("time " + Quoted(from_text) + " is not a finite non-negative number");
  }
  from += 0.0;  // -0 becomes 0
  if (dots != std::string_view::npos) {
    const std::string_view to_text = time_text.substr(dots + 2);
    if (!ParseFinite(to_text, &to) || to < 0) {
      return fail("time " + Quoted(to_text) + " is not a finite non-negative number");
    }
    if (to < from) return fail("the span " + std::string(time_text) + " ends before it starts");
  }

  // Expectations come a million at a time, one after another alike but for their time: a line that
  // repeats the last expectation's after its time reads as that one did.
  const bool span = dots != std::string_view::npos;
  const std::string_view after_time = tokens.Remaining();
  if (has_last_ && after_time == last_after_time_ && (span || !last_.sometime)) {
    ScriptExpectations::Entry expectation = last_;
    expectation.line = line_;
    expectation.from = from;
    expectation.to = span ? to + 0.0 : from;
    expectation.span = span;
    script_.expectations.push_back(expectation);
    return true;
  }

  std::string_view word = tokens.Next();
  std::string_view vessel;  // kept as a string only by an event: an expectation's goes to the pool
  const bool has_vessel = !word.empty() && word[0] == '@';
  if (has_vessel) {
    const std::string_view name = word.substr(1);
    if (name.empty()) return fail("'@' without a vessel name");
    if (!IsPlausibleVesselName(name)) {
      return fail("invalid vessel name " + Quoted(name) + " (no ':', '@' or control characters)");
    }
    vessel = name;
    word = tokens.Next();
  }
  if (word.empty()) return fail("missing event after the time");
  const bool sometime = Is(word, "sometime");
  if (sometime || Is(word, "expect")) {
    ScriptExpectations::Entry expectation;
    expectation.line = line_;
    expectation.from = from;
    expectation.to = span ? to + 0.0 : from;
    expectation.span = span;
    expectation.sometime = sometime;
    if (sometime && !span) return fail("sometime takes a span T1..T2 to hold in");
    if (!ParseExpectation(&tokens, &script_.expectations.words(), &expectation, fail)) return false;
    expectation.vessel = script_.expectations.words().Add(vessel);
    script_.expectations.push_back(expectation);
    last_ = expectation;
    last_after_time_.assign(after_time);
    has_last_ = true;
    return true;
  }
  ScriptEvent event;
  event.line = line_;
  event.time = from;
  event.vessel = std::string(vessel);
  if (span) return fail("a span T1..T2 is for expect and sometime only");
  if (!last_time_text_.empty() && event.time < last_time_) {
    return fail("time " + std::string(time_text) + " is earlier than the event before it (" + last_time_text_ + ")");
  }

  std::string_view arg;  // the argument at hand; empty when it is missing
  if (Is(word, "key")) {
    event.kind = ScriptEventKind::kKey;
    if ((arg = tokens.Next()).empty()) return fail("key needs a CODE");
    long long code = 0;
    if (!ParseInteger(arg, 0, 255, true, false, &code)) {
      return fail("key code " + Quoted(arg) + " is not an integer 0..255 (decimal or 0x hex)");
    }
    event.code = static_cast<int>(code);
    if (!(arg = tokens.Next()).empty()) {
      if (!Is(arg, "up")) return fail("expected 'up' after the key code, got " + Quoted(arg));
      event.down = false;
    }
  } else if (Is(word, "click")) {
    event.kind = ScriptEventKind::kClick;
    if ((arg = tokens.Next()).empty()) return fail("click needs an AREA id");
    long long area = 0;
    if (!ParseInteger(arg, INT_MIN, INT_MAX, false, true, &area)) {
      return fail("area id " + Quoted(arg) + " is not an integer in int range");
    }
    event.code = static_cast<int>(area);
    if (!(arg = tokens.Next()).empty()) {
      long long mouse = 0;
      if (!ParseInteger(arg, 0, INT_MAX, true, false, &mouse)) {
        return fail("mouse event " + Quoted(arg) + " is not a non-negative integer");
      }
      event.event = static_cast<int>(mouse);
    }
  } else if (Is(word, "click-at")) {
    event.kind = ScriptEventKind::kClickAt;
    const std::string_view u = tokens.Next();
    const std::string_view v = tokens.Next();
    if (v.empty()) return fail("click-at needs U and V");
    if (!ParseFinite(u, &event.u)) return fail("U " + Quoted(u) + " is not a finite number");
    if (!ParseFinite(v, &event.v)) return fail("V " + Quoted(v) + " is not a finite number");
  } else if (Is(word, "thrust")) {
    event.kind = ScriptEventKind::kThrust;
    const std::string_view group = tokens.Next();
    const std::string_view level = tokens.Next();
    if (level.empty()) return fail("thrust needs a GROUP and a LEVEL");
    event.code = ThrusterGroupFromName(std::string(group));
    if (event.code == 0) {
      return fail("thruster group " + Quoted(group) + " is neither 3..14 nor a group name (" +
                  ThrusterGroupName(THGROUP_ATT_PITCHUP) + " ... " + ThrusterGroupName(THGROUP_ATT_BACK) + ")");
    }
    if (!ParseFinite(level, &event.level) || event.level < 0 || event.level > 1) {
      return fail("level " + Quoted(level) + " is not a number 0..1");
    }
    event.level += 0.0;
  } else if (Is(word, "focus")) {
    event.kind = ScriptEventKind::kFocus;
    if (has_vessel) return fail("focus takes no @VESSEL; name the vessel after it");
    if ((arg = tokens.Next()).empty()) return fail("focus needs a VESSEL name");
    if (arg[0] == '@') return fail("focus takes the vessel name without '@'");
    if (!IsPlausibleVesselName(arg)) {
      return fail("invalid vessel name " + Quoted(arg) + " (no ':', '@' or control characters)");
    }
    event.text = std::string(arg);
  } else if (Is(word, "save")) {
    event.kind = ScriptEventKind::kSave;
    if (has_vessel) return fail("save takes no @VESSEL");
    // The rest of the line, so a path may hold spaces.
    const std::string_view file = tokens.Rest();
    if (file.empty()) return fail("save needs a FILE");
    for (char c : file) {
      if (IsControl(c) && c != '\t') return fail("save file " + Quoted(file) + " holds a control character");
    }
    event.text = std::string(file);
  } else {
    return fail("unknown event " + Quoted(word) +
                " (expected key, click, click-at, thrust, focus, save, expect or sometime)");
  }
  const std::string_view more = tokens.Next();
  if (!more.empty()) return fail("extra argument " + Quoted(more) + " for " + std::string(word));

  last_time_ = event.time;
  last_time_text_ = std::string(time_text);
  script_.events.push_back(std::move(event));
  return true;
}

bool ParseScript(const std::string& text, const std::string& path, Script* out, std::string* error) {
  ScriptStream stream(path);
  stream.Size(text.size());
  stream.Feed(text);
  return stream.Finish(out, error);
}

bool ReadScriptFile(const std::string& path, Script* out, std::string* error) {
  // The file streams through in pieces, as diff reads its traces: a million expectations are parsed
  // from a buffer that stays in the cache, never from a copy of the whole file.
  struct Pieces : InputPieces {
    explicit Pieces(const std::string& path) : stream(path) {}
    void Size(std::size_t bytes) override { stream.Size(bytes); }
    void Piece(std::string_view bytes) override { stream.Feed(bytes); }
    ScriptStream stream;
  } pieces(path);
  std::string why;
  if (!ReadInputFile(path, &pieces, &why)) {
    if (error) *error = why;
    return false;
  }
  return pieces.stream.Finish(out, error);
}

}  // namespace sim
