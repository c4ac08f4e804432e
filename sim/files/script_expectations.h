// A script's expectations as read (the lines are script.h's): each an entry of plain values, its words
// (vessel, column, value and tolerance as written) ids in one pool, so a million of them take 40 bytes
// each and are read without a string apiece. ScriptExpectation is one of them in full, made when it is
// asked for.
#pragma once

#include <cstddef>
#include <cstdint>
#include <iterator>
#include <string>
#include <vector>

#include "sim/files/word_pool.h"

namespace sim {

enum class ExpectOp : std::uint8_t { kEq, kNe, kLt, kLe, kGt, kGe };

// "==", "!=", "<", "<=", ">", ">=".
const char* ExpectOpText(ExpectOp op);

struct ScriptExpectation {
  int line = 0;
  double from = 0;        // T, or T1 of a span
  double to = 0;          // T2 of a span; T for a single check
  bool span = false;      // written T1..T2
  bool sometime = false;  // a span that must hold after one of its steps, not all
  std::string vessel;     // empty: the focus vessel when it is checked
  std::string column;
  ExpectOp op = ExpectOp::kEq;
  std::string value;  // as written
  bool has_tolerance = false;
  double tolerance = 0;
};

class ScriptExpectations {
 public:
  struct Entry {
    double from = 0;
    double to = 0;
    std::int32_t line = 0;
    std::uint32_t vessel = 0;  // ids in words(); 0 is "" (no vessel named, no tolerance)
    std::uint32_t column = 0;
    std::uint32_t value = 0;
    std::uint32_t tolerance = 0;  // a finite number >= 0 as written (ReadTolerance)
    ExpectOp op = ExpectOp::kEq;
    bool span = false;
    bool sometime = false;
  };

  class const_iterator {
   public:
    using iterator_category = std::input_iterator_tag;
    using value_type = ScriptExpectation;
    using difference_type = std::ptrdiff_t;
    using pointer = void;
    using reference = ScriptExpectation;
    const_iterator(const ScriptExpectations* list, std::size_t i) : list_(list), i_(i) {}
    ScriptExpectation operator*() const { return (*list_)[i_]; }
    const_iterator& operator++() {
      ++i_;
      return *this;
    }
    bool operator==(const const_iterator& other) const { return i_ == other.i_; }
    bool operator!=(const const_iterator& other) const { return i_ != other.i_; }

   private:
    const ScriptExpectations* list_;
    std::size_t i_;
  };

  std::size_t size() const { return entries_.size(); }
  bool empty() const { return entries_.empty(); }
  void reserve(std::size_t n) { entries_.reserve(n); }
  void push_back(const Entry& entry) {
    in_time_order_ = in_time_order_ && (entries_.empty() || entries_.back().from <= entry.from);
    if (entry.vessel != 0 && entry.vessel != last_vessel_) NoteVessel(entry.vessel);
    entries_.push_back(entry);
  }
  void push_back(const ScriptExpectation& e);
  // Empty, its memory given back.
  void clear();

  const Entry& entry(std::size_t i) const { return entries_[i]; }
  // Whether each starts no earlier than the one before it, as a script written in time order does.
  bool in_time_order() const { return in_time_order_; }
  // Each vessel word the entries name (0 aside), once, in the order they first name it, with the entry
  // that does: a million expectations name a few vessels, looked up without a pass over all of them.
  struct Named {
    std::uint32_t vessel;
    std::size_t first;
  };
  const std::vector<Named>& vessels() const { return vessels_; }
  const std::vector<Entry>& entries() const { return entries_; }
  WordPool& words() { return words_; }
  const WordPool& words() const { return words_; }

  // A tolerance word's number: the one the parser accepted, -0 as 0.
  double tolerance(std::uint32_t word) const;
  // Expectation i in full.
  ScriptExpectation operator[](std::size_t i) const;
  ScriptExpectation at(std::size_t i) const;
  const_iterator begin() const { return const_iterator(this, 0); }
  const_iterator end() const { return const_iterator(this, entries_.size()); }

 private:
  void NoteVessel(std::uint32_t vessel);

  std::vector<Entry> entries_;
  WordPool words_;
  bool in_time_order_ = true;
  std::vector<Named> vessels_;
  std::vector<bool> named_;  // by word: in vessels_
  std::uint32_t last_vessel_ = 0;
};

}  // namespace sim
