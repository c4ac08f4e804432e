/*
 * Turns scenario text into a ScenarioFile and back. ParseScenario first walks the lines with a
 * small state machine that collects the vessels and their items, then goes over the items again to
 * check docking, which needs all the vessel names to be known. *out is assigned only after both
 * passes succeed. FormatScenario writes the blocks the parser reads, and the two file functions
 * add input and output around them.
 */
#include "sim/files/scenario_file.h"

#include <map>
#include <set>
#include <sstream>

#include "sim/files/file_util.h"
#include "sim/files/file_write.h"
#include "sim/files/host_items.h"
#include "sim/files/names.h"
#include "sim/io/input_file.h"

namespace sim {
namespace {

// Counting '\r' as a blank lets lines with CRLF ends match the keywords. A line of nothing but
// blanks becomes empty.
std::string Trim(const std::string& s) {
  std::size_t begin = s.find_first_not_of(" \t\r\n");
  if (begin == std::string::npos) return "";
  std::size_t end = s.find_last_not_of(" \t\r\n");
  return s.substr(begin, end - begin + 1);
}

}  // namespace

bool ParseScenario(const std::string& text, const std::string& path, ScenarioFile* out, std::string* error) {
  ScenarioFile scenario;
  scenario.path = path;
  std::string_view body(text);
  if (!PrepareText(&body, path, error)) return false;
  std::istringstream in{std::string(body)};
  std::string raw;
  int line_no = 0;
  // A description returns to kTop, each vessel goes from kShips to kShip and back, and END_SHIPS
  // leads to kDone, the one state in which the text may end.
  enum { kTop, kDesc, kShips, kShip, kDone } where = kTop;
  bool seen_desc = false, seen_ships = false;
  std::set<std::string> names;
  auto fail = [&](const std::string& message) {
    *error = AtLine(path, line_no, message);
    return false;
  };

  // getline also returns a last line that has no newline, so the final END_SHIPS may lack one.
  while (std::getline(in, raw)) {
    ++line_no;
    std::string line = Trim(raw);
    // Handled before blank lines are skipped, because those belong to the description.
    if (where == kDesc) {
      if (line == "END_DESC") {
        where = kTop;
      } else {
        if (!raw.empty() && raw.back() == '\r') raw.pop_back();
        // Adds raw, not line, to keep the indentation. Each line gets its newline back, so a
        // description is either empty or ends in one, which FormatScenario depends on.
        scenario.description += raw + "\n";
      }
      continue;
    }
    if (line.empty()) continue;
    switch (where) {
      case kTop:
        // A description is accepted once, and only ahead of the ships.
        if (line == "BEGIN_DESC" && !seen_desc && !seen_ships) {
          seen_desc = true;
          where = kDesc;
        } else if (line == "BEGIN_SHIPS" && !seen_ships) {
          seen_ships = true;
          where = kShips;
        } else {
          return fail("unexpected '" + line + "' (expected BEGIN_DESC or BEGIN_SHIPS)");
        }
        break;
      case kShips: {
        if (line == "END_SHIPS") {
          where = kDone;
          break;
        }
        // Only the first ':' splits: "A-1:Tug" gives the name "A-1" and the class "Tug". Blanks
        // around the colon are not trimmed; they reach the name checks below.
        std::size_t colon = line.find(':');
        if (colon == std::string::npos) return fail("expected NAME:CLASS or END_SHIPS, got '" + line + "'");
        ScenarioShip ship;
        ship.name = line.substr(0, colon);
        ship.class_name = line.substr(colon + 1);
        ship.line = line_no;
        if (!IsValidVesselName(ship.name)) {
          return fail("invalid vessel name '" + ship.name +
                      "' (letters, digits, '_', '-', '.' and '+' only, not starting with '.')");
        }
        if (!IsValidClassName(ship.class_name)) {
          return fail("invalid class name '" + ship.class_name + "' (letters, digits, '_' and '-' only)");
        }
        if (!names.insert(ship.name).second) return fail("vessel '" + ship.name + "' is defined twice");
        scenario.ships.push_back(std::move(ship));
        where = kShip;
        break;
      }
      case kShip: {
        if (line == "END") {
          // A vessel's few items in a list of their size: a big fleet's scenario is held while it flies.
          scenario.ships.back().items.shrink_to_fit();
          where = kShips;
          break;
        }
        std::string item_error;
        HostItem item;
        // Parsed here only to refuse malformed items early, at their own line. The values are
        // dropped and the text is kept.
        if (ParseHostItem(line.c_str(), &item, &item_error) == HostItemKind::kMalformed) return fail(item_error);
        ScenarioLine item_line;
        item_line.line = line_no;
        item_line.text = line;
        scenario.ships.back().items.push_back(std::move(item_line));
        break;
      }
      case kDone: return fail("unexpected '" + line + "' after END_SHIPS");
      case kDesc: break;
    }
  }
  if (where == kDesc) return fail("missing END_DESC");
  if (where == kShip) {
    // Reports the line that opened the vessel, not the end of the text where the loop stopped.
    line_no = scenario.ships.back().line;
    return fail("missing END for vessel '" + scenario.ships.back().name + "'");
  }
  if (where != kDone) return fail(seen_ships ? "missing END_SHIPS" : "no BEGIN_SHIPS block");

  // Docking is a pair: each names the other, once. A one-sided or chained DOCKED would hold vessels
  // together that never docked.
  struct Mate {
    std::string name;
    int line = 0;
  };
  std::map<std::string, Mate> mates;
  for (const ScenarioShip& ship : scenario.ships) {
    for (const ScenarioLine& item_line : ship.items) {
      HostItem item;
      std::string item_error;
      // The error text can be ignored, since malformed items were already refused in the first
      // pass.
      if (ParseHostItem(item_line.text.c_str(), &item, &item_error) != HostItemKind::kDocked) continue;
      line_no = item_line.line;
      if (!names.count(item.name)) return fail("DOCKED names unknown vessel '" + item.name + "'");
      if (item.name == ship.name) return fail("vessel '" + ship.name + "' cannot dock with itself");
      // emplace leaves an existing entry alone and reports false, which is how a second DOCKED
      // item for the same vessel shows up.
      if (!mates.emplace(ship.name, Mate{item.name, item_line.line}).second) {
        return fail("vessel '" + ship.name + "' has a second DOCKED item; a vessel docks with one other");
      }
    }
  }
  // With A to B, B to C and C to B, the entry for A finds that B names C, so A's line is reported.
  // The map is walked in name order, so with several bad pairs the first by name is reported, not
  // the first in the file.
  for (const auto& [name, mate] : mates) {
    auto back = mates.find(mate.name);
    if (back != mates.end() && back->second.name == name) continue;
    line_no = mate.line;
    return fail("vessel '" + name + "' is DOCKED with '" + mate.name + "', which " +
                (back == mates.end() ? "is not DOCKED with it" : "is DOCKED with '" + back->second.name + "'"));
  }
  *out = std::move(scenario);
  return true;
}

bool ReadScenarioFile(const std::string& path, ScenarioFile* out, std::string* error) {
  std::string text;
  if (!ReadInputFile(path, &text, error)) return false;
  return ParseScenario(text, path, out, error);
}

// A non-empty description must end in a newline, or END_DESC would join its last line and no
// longer be recognised on reading. The description block is written even when empty, and the
// items' two-blank indentation is trimmed again by the parser.
std::string FormatScenario(const ScenarioFile& scenario) {
  std::string out = "BEGIN_DESC\n" + scenario.description + "END_DESC\nBEGIN_SHIPS\n";
  for (const ScenarioShip& ship : scenario.ships) {
    out += ship.name + ":" + ship.class_name + "\n";
    for (const ScenarioLine& line : ship.items) out += "  " + line.text + "\n";
    out += "END\n";
  }
  out += "END_SHIPS\n";
  return out;
}

bool WriteScenarioFile(const std::string& path, const ScenarioFile& scenario, std::string* error) {
  return WriteFileAtomically(path, FormatScenario(scenario), error);
}

}  // namespace sim
