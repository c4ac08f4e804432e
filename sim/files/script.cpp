#include "sim/files/script.h"

#include <algorithm>
#include <climits>
#include <string_view>
#include <utility>

#include "sim/io/input_file.h"
#include "sim/io/number.h"
#include "sim/world/thruster_groups.h"

namespace sim {
namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r'; }
bool IsControl(char c) { return static_cast<unsigned char>(c) < 0x20 || c == 0x7f; }

// Walks the blank-separated tokens of one line, its comment already cut off.
class Tokens {
 public:
  explicit Tokens(std::string_view line) : line_(line) {}

  // The next token; empty at the end of the line.
  std::string_view Next() {
    while (pos_ < line_.size() && IsBlank(line_[pos_])) ++pos_;
    const std::size_t begin = pos_;
    while (pos_ < line_.size() && !IsBlank(line_[pos_])) ++pos_;
    return line_.substr(begin, pos_ - begin);
  }

  // All that is left, without its leading and trailing blanks.
  std::string_view Rest() {
    std::size_t end = line_.size();
    while (pos_ < end && IsBlank(line_[pos_])) ++pos_;
    while (end > pos_ && IsBlank(line_[end - 1])) --end;
    std::string_view rest = line_.substr(pos_, end - pos_);
    pos_ = line_.size();
    return rest;
  }

 private:
  std::string_view line_;
  std::size_t pos_ = 0;
};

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

const struct {
  const char* text;
  ExpectOp op;
} kExpectOps[] = {{"==", ExpectOp::kEq}, {"!=", ExpectOp::kNe}, {"<", ExpectOp::kLt},
                  {"<=", ExpectOp::kLe}, {">", ExpectOp::kGt},  {">=", ExpectOp::kGe}};

// `COLUMN OP VALUE [within TOL]`, after the word expect; the words go to the list's pool.
template <typename Fail>
bool ParseExpectation(Tokens* tokens, WordPool* words, ScriptExpectations::Entry* out, const Fail& fail) {
  const std::string_view column = tokens->Next();
  const std::string_view op = tokens->Next();
  const std::string_view value = tokens->Next();
  if (value.empty()) return fail("expect needs COLUMN OP VALUE");
  bool known = false;
  for (const auto& o : kExpectOps) {
    if (op == o.text) out->op = o.op, known = true;
  }
  if (!known) return fail("operator " + Quoted(op) + " is not one of == != < <= > >=");
  for (char c : value) {
    if (IsControl(c)) return fail("value " + Quoted(value) + " holds a control character");
  }
  const std::string_view within = tokens->Next();
  if (!within.empty()) {
    if (within != "within") return fail("expected 'within TOL' after the value, got " + Quoted(within));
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

bool ParseScript(const std::string& text, const std::string& path, Script* out, std::string* error) {
  Script script;
  script.path = path;
  // As many as it has lines: a script of a million expectations is read without growing its list. What
  // other lines leave unused is only reserved, never touched.
  script.expectations.reserve(static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n')) + 1);
  int line_no = 0;
  auto fail = [&](const std::string& message) {
    if (error) *error = AtLine(path, line_no, message);
    return false;
  };

  std::string_view rest(text);
  if (!PrepareText(&rest, path, error)) return false;
  double last_time = 0;
  std::string last_time_text;  // as written, for the message when times go backwards
  while (!rest.empty()) {
    const std::size_t newline = rest.find('\n');
    std::string_view line = rest.substr(0, newline);
    rest.remove_prefix(newline == std::string_view::npos ? rest.size() : newline + 1);
    ++line_no;
    const std::size_t hash = line.find('#');
    if (hash != std::string_view::npos) line = line.substr(0, hash);

    Tokens tokens(line);
    const std::string_view time_text = tokens.Next();
    if (time_text.empty()) continue;
    ScriptEvent event;
    event.line = line_no;
    // T1..T2 is a span, which only an expectation takes.
    const std::size_t dots = time_text.find("..");
    const std::string_view from_text = time_text.substr(0, dots);
    double to = 0;
    if (!ParseFinite(from_text, &event.time) || event.time < 0) {
      return fail("time " + Quoted(from_text) + " is not a finite non-negative number");
    }
    event.time += 0.0;  // -0 becomes 0
    if (dots != std::string_view::npos) {
      const std::string_view to_text = time_text.substr(dots + 2);
      if (!ParseFinite(to_text, &to) || to < 0) {
        return fail("time " + Quoted(to_text) + " is not a finite non-negative number");
      }
      if (to < event.time) return fail("the span " + std::string(time_text) + " ends before it starts");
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
    if (word == "expect" || word == "sometime") {
      ScriptExpectations::Entry expectation;
      expectation.line = line_no;
      expectation.from = event.time;
      expectation.to = dots == std::string_view::npos ? event.time : to + 0.0;
      expectation.span = dots != std::string_view::npos;
      expectation.sometime = word == "sometime";
      if (expectation.sometime && !expectation.span) return fail("sometime takes a span T1..T2 to hold in");
      if (!ParseExpectation(&tokens, &script.expectations.words(), &expectation, fail)) return false;
      expectation.vessel = script.expectations.words().Add(vessel);
      script.expectations.push_back(expectation);
      continue;
    }
    event.vessel = std::string(vessel);
    if (dots != std::string_view::npos) return fail("a span T1..T2 is for expect and sometime only");
    if (!last_time_text.empty() && event.time < last_time) {
      return fail("time " + std::string(time_text) + " is earlier than the event before it (" + last_time_text + ")");
    }

    std::string_view arg;  // the argument at hand; empty when it is missing
    if (word == "key") {
      event.kind = ScriptEventKind::kKey;
      if ((arg = tokens.Next()).empty()) return fail("key needs a CODE");
      long long code = 0;
      if (!ParseInteger(arg, 0, 255, true, false, &code)) {
        return fail("key code " + Quoted(arg) + " is not an integer 0..255 (decimal or 0x hex)");
      }
      event.code = static_cast<int>(code);
      if (!(arg = tokens.Next()).empty()) {
        if (arg != "up") return fail("expected 'up' after the key code, got " + Quoted(arg));
        event.down = false;
      }
    } else if (word == "click") {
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
    } else if (word == "click-at") {
      event.kind = ScriptEventKind::kClickAt;
      const std::string_view u = tokens.Next();
      const std::string_view v = tokens.Next();
      if (v.empty()) return fail("click-at needs U and V");
      if (!ParseFinite(u, &event.u)) return fail("U " + Quoted(u) + " is not a finite number");
      if (!ParseFinite(v, &event.v)) return fail("V " + Quoted(v) + " is not a finite number");
    } else if (word == "thrust") {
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
    } else if (word == "focus") {
      event.kind = ScriptEventKind::kFocus;
      if (has_vessel) return fail("focus takes no @VESSEL; name the vessel after it");
      if ((arg = tokens.Next()).empty()) return fail("focus needs a VESSEL name");
      if (arg[0] == '@') return fail("focus takes the vessel name without '@'");
      if (!IsPlausibleVesselName(arg)) {
        return fail("invalid vessel name " + Quoted(arg) + " (no ':', '@' or control characters)");
      }
      event.text = std::string(arg);
    } else if (word == "save") {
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

    last_time = event.time;
    last_time_text = std::string(time_text);
    script.events.push_back(std::move(event));
  }
  if (out) *out = std::move(script);
  return true;
}

bool ReadScriptFile(const std::string& path, Script* out, std::string* error) {
  std::string text;
  std::string why;
  if (!ReadInputFile(path, &text, &why)) {
    if (error) *error = why;
    return false;
  }
  return ParseScript(text, path, out, error);
}

}  // namespace sim
