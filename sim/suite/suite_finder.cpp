/*
 * Turns the given paths into a sorted list of flights and picks one shard's part of such a list.
 * FindFlights reads flight files as it meets them but sets scenarios aside until every path has
 * been walked, because a scenario that a flight file names is not flown again by itself. Files are
 * recognised by their canonical path, so one reached in two ways is flown once. A shard comes from
 * K/N text or from environment variables, and both end as a zero-based index and a total.
 * TakeShard goes by position, so runs that share the work must see the same list in the same
 * order.
 */
#include "sim/suite/suite_finder.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <system_error>

#include "sim/io/number.h"

namespace fs = std::filesystem;

namespace sim {
namespace {

// A folder searched through is bounded: past this many entries it is not a folder of flights.
constexpr std::size_t kMaxEntries = 1000000;

// ./flights/demo.flight gives flights/demo, with forward slashes on every platform.
std::string NameOf(const fs::path& found) {
  fs::path name = found.lexically_normal();
  name.replace_extension();
  return name.generic_string();
}

std::string Key(const fs::path& path) {
  std::error_code ec;
  // weakly_canonical follows symbolic links in the part of the path that exists, so different
  // spellings of one file give equal keys. If it fails, the key is the absolute path tidied as
  // text.
  const fs::path canonical = fs::weakly_canonical(fs::absolute(path), ec);
  return ec ? fs::absolute(path).lexically_normal().string() : canonical.string();
}

SuiteFlight PairFlight(const fs::path& scenario) {
  SuiteFlight flight;
  flight.name = NameOf(scenario);
  flight.source = scenario.generic_string();
  flight.scenario = fs::absolute(scenario).lexically_normal().string();
  fs::path script = scenario;
  script.replace_extension(".inp");
  std::error_code ec;
  // A missing script is no error here: the flight keeps an empty script. That can happen for a
  // scenario given by name, since the folder search takes only those with a script.
  if (fs::is_regular_file(script, ec)) {
    flight.script = fs::absolute(script).lexically_normal().string();
    flight.script_shown = script.lexically_normal().generic_string();
  }
  return flight;
}

bool ReadFlight(const fs::path& file, SuiteFlight* flight, std::string* error) {
  if (!ReadFlightFile(file.generic_string(), flight, error)) return false;
  // Set after the read, which replaces the whole struct when it succeeds.
  flight->name = NameOf(file);
  return true;
}

bool Getenv(const char* name, std::string* value) {
  const char* v = std::getenv(name);
  if (!v) return false;
  *value = v;
  return true;
}

}  // namespace

bool FindFlights(const std::vector<std::string>& paths, std::vector<SuiteFlight>* out, std::string* error) {
  std::vector<SuiteFlight> flights;
  std::vector<fs::path> pairs;  // scenarios found in folders, flown unless a flight file names them
  std::set<std::string> seen;   // every flight once, however many paths reach it
  for (const std::string& given : paths) {
    const fs::path path(given);
    std::error_code ec;
    const fs::file_status status = fs::status(path, ec);
    if (ec || !fs::exists(status)) {
      *error = given + ": " + (ec ? ec.message() : "No such file or directory");
      return false;
    }
    // Remembered so that a path which adds nothing can be reported below.
    const std::size_t before = flights.size() + pairs.size();
    if (fs::is_directory(status)) {
      std::size_t entries = 0;
      fs::recursive_directory_iterator it(path, fs::directory_options::skip_permission_denied, ec), end;
      // Errors go to ec instead of being thrown; one in the middle of the walk ends the loop and
      // is reported after it.
      for (; !ec && it != end; it.increment(ec)) {
        if (++entries > kMaxEntries) {
          *error = given + ": holds more than " + std::to_string(kMaxEntries) + " files; name the folders of flights";
          return false;
        }
        std::error_code file_ec;
        if (!it->is_regular_file(file_ec)) continue;
        const fs::path& file = it->path();
        if (file.extension() == ".flight") {
          if (!seen.insert(Key(file)).second) continue;
          SuiteFlight flight;
          if (!ReadFlight(file, &flight, error)) return false;
          flights.push_back(std::move(flight));
        } else if (file.extension() == ".scn") {
          fs::path script = file;
          script.replace_extension(".inp");
          if (fs::is_regular_file(script, file_ec)) pairs.push_back(file);
        }
      }
      if (ec) {
        *error = given + ": " + ec.message();
        return false;
      }
    } else if (path.extension() == ".flight") {
      // A flight file given twice is not an error: the else branch skips the check for paths that
      // added nothing.
      if (seen.insert(Key(path)).second) {
        SuiteFlight flight;
        if (!ReadFlight(path, &flight, error)) return false;
        flights.push_back(std::move(flight));
      } else {
        continue;
      }
    } else if (path.extension() == ".scn") {
      // Named directly, a scenario needs no script beside it, unlike one found in a folder.
      pairs.push_back(path);
    } else {
      *error = given + ": not a flight (a .flight file, a .scn scenario or a folder of them)";
      return false;
    }
    if (flights.size() + pairs.size() == before) {
      *error = given + ": no flights here (a .flight file, or a .scn scenario with its .inp script beside it)";
      return false;
    }
  }
  std::set<std::string> named;  // scenarios a flight file flies
  // Uses the same key as the scenarios set aside, so the match does not depend on how either path
  // was written.
  for (const SuiteFlight& flight : flights) named.insert(Key(flight.scenario));
  for (const fs::path& scenario : pairs) {
    const std::string key = Key(scenario);
    // Drops a scenario that a flight file flies, and the second sighting of one reached by two
    // paths.
    if (named.count(key) || !seen.insert(key).second) continue;
    flights.push_back(PairFlight(scenario));
  }
  // Directories are listed in no fixed order; sorting by name gives the shards a common order to
  // count in.
  std::sort(flights.begin(), flights.end(), [](const SuiteFlight& a, const SuiteFlight& b) { return a.name < b.name; });
  *out = std::move(flights);
  return true;
}

bool ParseShard(const std::string& text, Shard* out, std::string* error) {
  const std::size_t slash = text.find('/');
  long long k = 0, n = 0;
  const IntegerRule rule{false, false, false};
  // The upper bound of 1000000 keeps both numbers within int for the casts below. 2/4 becomes
  // index 1 of total 4.
  if (slash == std::string::npos || !ReadInteger(std::string_view(text).substr(0, slash), 1, 1000000, rule, &k) ||
      !ReadInteger(std::string_view(text).substr(slash + 1), 1, 1000000, rule, &n) || k > n) {
    *error = "--shard needs K/N, the K-th of N shards with 1 <= K <= N, not '" + text + "'";
    return false;
  }
  out->index = static_cast<int>(k - 1);
  out->total = static_cast<int>(n);
  return true;
}

bool ShardFromEnvironment(Shard* out, bool* found, std::string* error) {
  *found = false;
  const char* const kPairs[][2] = {{"GTEST_SHARD_INDEX", "GTEST_TOTAL_SHARDS"},
                                   {"TEST_SHARD_INDEX", "TEST_TOTAL_SHARDS"}};
  for (const auto& pair : kPairs) {
    std::string index_text, total_text;
    const bool has_index = Getenv(pair[0], &index_text), has_total = Getenv(pair[1], &total_text);
    // The first pair with either variable set decides, and the GTEST pair comes before the other.
    // One variable without its partner is an error, not a reason to try the next pair.
    if (!has_index && !has_total) continue;
    long long index = 0, total = 0;
    const IntegerRule rule{false, false, false};
    // The total is read first because it bounds the index: a total of 4 allows 0 to 3.
    if (!has_index || !has_total || !ReadInteger(total_text, 1, 1000000, rule, &total) ||
        !ReadInteger(index_text, 0, total - 1, rule, &index)) {
      *error = std::string(pair[0]) + "=" + (has_index ? index_text : "(unset)") + " and " + pair[1] + "=" +
               (has_total ? total_text : "(unset)") + " are no shard: the index 0..total-1 of a total >= 1";
      return false;
    }
    out->index = static_cast<int>(index);
    out->total = static_cast<int>(total);
    *found = true;
    break;
  }
  std::string status_file;
  if (Getenv("TEST_SHARD_STATUS_FILE", &status_file) && !status_file.empty()) {
    // Creating this file tells the test runner that sharding is supported, and it is done even
    // when no shard was set. Append mode creates the file without emptying one that exists.
    std::ofstream touch(status_file, std::ios::app);
    if (!touch) {
      *error = "cannot write TEST_SHARD_STATUS_FILE " + status_file;
      return false;
    }
  }
  return true;
}

std::vector<SuiteFlight> TakeShard(const std::vector<SuiteFlight>& flights, const Shard& shard) {
  std::vector<SuiteFlight> share;
  for (std::size_t i = 0; i < flights.size(); ++i) {
    // Dealt out in turn: of 7 flights in 3 shards, index 1 takes positions 1 and 4. Shares differ
    // by at most one flight, and some are empty when there are more shards than flights. The total
    // must not be 0; both readers above require at least 1.
    if (static_cast<int>(i % static_cast<std::size_t>(shard.total)) == shard.index) share.push_back(flights[i]);
  }
  return share;
}

}  // namespace sim
