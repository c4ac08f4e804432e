/*
 * Splits one command's arguments into options, flags and positional words, and turns misuse into a
 * message that names the option. Callers declare options with Value and Flag, call Parse once,
 * then read the results. CLI11 does the splitting; the words it cannot place come back as extras,
 * which Parse sorts into positionals or unknown options. The maps filled at declaration tell Parse
 * which checks an option gets and which name its messages use.
 */
#include "sim/cli/command_words.h"

#include <algorithm>
#include <cctype>

namespace sim {
namespace {

// Edits (insert, delete, replace, swap two neighbours) turning a into b.
std::size_t EditDistance(const std::string& a, const std::string& b) {
  // d[i][j] is the cost of turning the first i letters of a into the first j of b.
  std::vector<std::vector<std::size_t>> d(a.size() + 1, std::vector<std::size_t>(b.size() + 1));
  for (std::size_t i = 0; i <= a.size(); ++i) d[i][0] = i;
  for (std::size_t j = 0; j <= b.size(); ++j) d[0][j] = j;
  for (std::size_t i = 1; i <= a.size(); ++i) {
    for (std::size_t j = 1; j <= b.size(); ++j) {
      d[i][j] = std::min({d[i - 1][j] + 1, d[i][j - 1] + 1, d[i - 1][j - 1] + (a[i - 1] != b[j - 1])});
      // Swapped neighbours cost 1 here instead of 2, so `--unitl` is one edit from `--until`. The
      // bounds on i and j keep the d[i - 2][j - 2] read in range.
      if (i > 1 && j > 1 && a[i - 1] == b[j - 2] && a[i - 2] == b[j - 1]) {
        d[i][j] = std::min(d[i][j], d[i - 2][j - 2] + 1);
      }
    }
  }
  return d[a.size()][b.size()];
}

}  // namespace

bool LooksLikeOption(const std::string& word) {
  // `-5` and `-.5` are values, `-inf` is an option, a lone `-` is a plain word. `--` passes as an
  // option too, so Parse must test for it first.
  if (word.size() < 2 || word[0] != '-') return false;
  return word[1] == '-' || std::isalpha(static_cast<unsigned char>(word[1]));
}

std::string DidYouMean(const std::string& word, const std::vector<std::string>& known) {
  if (word.size() <= 2) return "";  // "-x" is a typo or two from every other single letter
  std::string best;
  // The dashes count: `--tl` may be 1 edit away, `--jsn` 2.
  std::size_t best_distance = word.size() > 4 ? 2 : 1;  // a short word is near too many others
  for (const std::string& name : known) {
    const std::size_t distance = EditDistance(word, name);
    // The first candidate may sit right at the limit; later ones must be strictly nearer, so a tie
    // goes to the earlier name in known.
    if (distance <= best_distance && (best.empty() || distance < best_distance)) {
      best = name;
      best_distance = distance;
    }
  }
  return best.empty() ? "" : "; did you mean " + best + "?";
}

// The option must have been given at least once, since front() needs a result.
bool SingleValue(const std::string& name, const CLI::Option& option, std::string* value, std::string* error) {
  const std::vector<std::string>& results = option.results();
  if (results.size() > 1) {
    *error = name + " is given " + std::to_string(results.size()) + " times; give it once";
    return false;
  }
  *value = results.front();
  if (value->empty()) {
    *error = name + " needs a value";
    return false;
  }
  return true;
}

CommandWords::CommandWords() : app_("", "veltrix-sim") {
  // Our own usage text, not CLI11's generated help; words CLI11 does not know come back to us.
  app_.set_help_flag();
  app_.allow_extras();
  app_.allow_windows_style_options(false);  // /path is a path on every platform, never an option
  help_ = app_.add_flag("--help,-h")->disable_flag_override();
}

namespace {
// "-j,--jobs" gives "-j" and "--jobs". With no comma left, min turns npos into the length, and at
// then steps past the end and stops the loop.
std::vector<std::string> Spellings(const std::string& names) {
  std::vector<std::string> out;
  for (std::size_t at = 0; at <= names.size();) {
    const std::size_t comma = std::min(names.find(',', at), names.size());
    out.push_back(names.substr(at, comma - at));
    at = comma + 1;
  }
  return out;
}
}  // namespace

void CommandWords::Value(const std::string& names, bool repeated) {
  const std::vector<std::string> spellings = Spellings(names);
  // TakeAll keeps repeats from being an error inside CLI11, so Parse can report them in its own
  // words.
  options_[spellings.front()] = app_.add_option(names)->multi_option_policy(CLI::MultiOptionPolicy::TakeAll);
  for (const std::string& name : spellings) {
    takes_value_[name] = true, first_[name] = spellings.front(), spellings_.push_back(name);
  }
  repeated_[spellings.front()] = repeated;
}

void CommandWords::Flag(const std::string& names) {
  const std::vector<std::string> spellings = Spellings(names);
  options_[spellings.front()] = app_.add_flag(names)->disable_flag_override();
  for (const std::string& name : spellings) {
    takes_value_[name] = false, first_[name] = spellings.front(), spellings_.push_back(name);
  }
  repeated_[spellings.front()] = false;
}

bool CommandWords::Parse(int argc, const char* const* argv, std::string* error) {
  try {
    app_.parse(argc, argv);
  } catch (const CLI::ArgumentMismatch& e) {
    // A missing value, or one given to a flag: CLI11 names the option first (a flag without its dashes).
    const std::string what = e.what();
    std::string name = what.substr(0, what.find_first_of(": "));
    if (name.compare(0, 1, "-") != 0) name = (name.size() == 1 ? "-" : "--") + name;
    const auto known = takes_value_.find(name);
    *error = known == takes_value_.end() ? (name == "--help" ? name + " takes no value" : what)
                                         : first_[name] + (known->second ? " needs a value" : " takes no value");
    return false;
  } catch (const CLI::ParseError& e) {
    *error = e.what();
    return false;
  }
  bool after_end = false;
  std::vector<std::string> names = {"--help"};
  names.insert(names.end(), spellings_.begin(), spellings_.end());
  for (const std::string& word : app_.remaining()) {
    // Only the first `--` is dropped; a second one after it is a positional.
    if (!after_end && word == "--") {
      after_end = true;
    } else if (!after_end && LooksLikeOption(word)) {
      // Cut at `=` so that `--jsn=1` is compared as `--jsn`.
      const std::string name = word.substr(0, word.find('='));
      *error = "unknown option '" + name + "'" + DidYouMean(name, names);
      return false;
    } else {
      positionals_.push_back(word);
    }
  }
  if (help()) {
    // argc is 2 when help stands alone after the command's name.
    if (help_->count() > 1 || argc != 2) {
      std::string word = "--help";
      for (int i = 1; i < argc; ++i) {
        if (std::string(argv[i]) == "-h") word = "-h";
        if (std::string(argv[i]) == "-h" || std::string(argv[i]) == "--help") break;
      }
      *error = word + " takes no arguments";
      return false;
    }
    return true;
  }
  for (const auto& [name, option] : options_) {
    // Skipping options that were not given also meets SingleValue's need for a result.
    if (repeated_[name] || !option->count()) continue;
    std::string ignored;
    if (takes_value_[name] ? !SingleValue(name, *option, &ignored, error) : option->count() > 1) {
      if (!takes_value_[name]) *error = name + " is given " + std::to_string(option->count()) + " times; give it once";
      return false;
    }
  }
  // Repeated options get their empty-value check here. The map's order, not the command line's,
  // decides which option is reported first.
  for (const auto& [name, option] : options_) {
    if (!takes_value_[name]) continue;
    for (const std::string& v : option->results()) {
      if (v.empty()) {
        *error = name + " needs a value";
        return false;
      }
      // `--junit --quiet` would otherwise write a file named --quiet.
      if (LooksLikeOption(v)) {
        *error = name + " needs a value, and '" + v + "' is an option (a file of that name is ./" + v + ")";
        return false;
      }
    }
  }
  return true;
}

std::string CommandWords::value(const std::string& name) const {
  // A name other than the option's first spelling makes at() throw.
  const CLI::Option* option = options_.at(name);
  return option->count() ? option->results().front() : "";
}

}  // namespace sim
