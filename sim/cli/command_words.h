// The words of a command line, as every command reads them: CLI11 splits them (`--opt value`,
// `--opt=value`), the checks here say what is wrong in the option's own name, and an unknown option gets
// a "did you mean" when one is a typo or two away.
#pragma once

#include <CLI/CLI.hpp>

#include <map>
#include <string>
#include <vector>

namespace sim {

// `--save --quiet` would otherwise write a file named --quiet. A file of such a name is still reachable
// as ./--quiet; a negative number is a value, not an option.
bool LooksLikeOption(const std::string& word);

// "; did you mean --until?" for a word a typo or two away from one of known; empty when none is that close.
std::string DidYouMean(const std::string& word, const std::vector<std::string>& known);

// The one value of a value option given at most once; false with a message otherwise.
bool SingleValue(const std::string& name, const CLI::Option& option, std::string* value, std::string* error);

// A command with a few options and its positional words (diff, inspect, test): declare the options,
// Parse, then read what was given.
class CommandWords {
 public:
  CommandWords();
  // An option with a value: given at most once, or any number of times when repeated. A name may carry
  // its other spellings ("-j,--jobs"): one option, read by its first name.
  void Value(const std::string& names, bool repeated = false);
  void Flag(const std::string& names);

  // argv[0] is the command's name. False with a message: an unknown option, a value missing or given to
  // a flag, an option given twice, --help with other words.
  bool Parse(int argc, const char* const* argv, std::string* error);

  bool help() const { return help_->count() > 0; }
  // The words that are no option, in order; after `--` every word is one.
  const std::vector<std::string>& positionals() const { return positionals_; }
  bool given(const std::string& name) const { return options_.at(name)->count() > 0; }
  // The value of a single option ("" when not given); every value of a repeated one.
  std::string value(const std::string& name) const;
  std::vector<std::string> values(const std::string& name) const { return options_.at(name)->results(); }

 private:
  CLI::App app_;
  CLI::Option* help_;
  std::map<std::string, CLI::Option*> options_;
  std::map<std::string, bool> takes_value_, repeated_;  // by every spelling of an option
  std::vector<std::string> spellings_;                  // every option's, for "did you mean"
  std::map<std::string, std::string> first_;            // each spelling's option, by its first name
  std::vector<std::string> positionals_;
};

}  // namespace sim
