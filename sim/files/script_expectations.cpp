/*
 * Packs expectations into entries whose strings are ids in a shared word pool, and rebuilds them
 * in full on request. Storing and rebuilding mirror each other field by field. An index of the
 * vessels named is kept as entries arrive.
 */
#include "sim/files/script_expectations.h"

#include <cstdio>
#include <stdexcept>

#include "sim/io/number.h"

namespace sim {
namespace {

// A tolerance given as a number, as a word that reads back as that number.
std::string ToleranceText(double tolerance) {
  char text[32];
  std::snprintf(text, sizeof text, "%.17g", tolerance);
  return text;
}

}  // namespace

double ScriptExpectations::tolerance(std::uint32_t word) const {
  double value = 0;
  if (word != 0) ReadNumber(words_.word(word), NumberRule{}, &value);
  return value + 0.0;
}

void ScriptExpectations::push_back(const ScriptExpectation& e) {
  Entry entry;
  entry.from = e.from;
  entry.to = e.to;
  entry.line = e.line;
  entry.vessel = words_.Add(e.vessel);
  entry.column = words_.Add(e.column);
  entry.value = words_.Add(e.value);
  // A given tolerance of 0 is stored as the word "0", whose id is not 0, so it stays distinct from
  // none given.
  entry.tolerance = e.has_tolerance ? words_.Add(ToleranceText(e.tolerance)) : 0;
  entry.op = e.op;
  entry.span = e.span;
  entry.sometime = e.sometime;
  push_back(entry);
}

void ScriptExpectations::NoteVessel(std::uint32_t vessel) {
  last_vessel_ = vessel;
  if (vessel >= named_.size()) named_.resize(vessel + 1, false);
  if (named_[vessel]) return;
  named_[vessel] = true;
  // The entry is not stored yet, so the size is its index: vessel words 5, 5, 7, 5 give {5, 0} and
  // {7, 2}.
  vessels_.push_back(Named{vessel, entries_.size()});
}

void ScriptExpectations::clear() {
  std::vector<Entry>().swap(entries_);
  words_ = WordPool();
  in_time_order_ = true;
  vessels_.clear();
  named_.clear();
  // Ids start over with the new pool; a stale one here would make push_back pass over a new vessel
  // given the same id.
  last_vessel_ = 0;
}

ScriptExpectation ScriptExpectations::operator[](std::size_t i) const {
  const Entry& entry = entries_[i];
  ScriptExpectation e;
  e.line = entry.line;
  e.from = entry.from;
  e.to = entry.to;
  e.span = entry.span;
  e.sometime = entry.sometime;
  e.vessel = words_.word(entry.vessel);
  e.column = words_.word(entry.column);
  e.op = entry.op;
  e.value = words_.word(entry.value);
  e.has_tolerance = entry.tolerance != 0;
  e.tolerance = tolerance(entry.tolerance);
  return e;
}

ScriptExpectation ScriptExpectations::at(std::size_t i) const {
  if (i >= entries_.size()) throw std::out_of_range("ScriptExpectations::at");
  return (*this)[i];
}

}  // namespace sim
