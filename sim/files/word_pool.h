// Words held once however often a list names them: a million expectations of one column, one value and
// one vessel hold three words, each list entry an id. Id 0 is the empty word.
#pragma once

#include <cstdint>
#include <deque>
#include <string>
#include <string_view>
#include <unordered_map>

namespace sim {

class WordPool {
 public:
  WordPool() { words_.emplace_back(); }

  // The id of the word, added when it is new. The last few words asked for are tried first: lists
  // repeat their words line after line, and that spares them a hash.
  std::uint32_t Add(std::string_view word) {
    if (word.empty()) return 0;
    for (std::uint32_t id : recent_) {
      if (words_[id] == word) return id;
    }
    std::string key(word);
    auto [it, added] = index_.try_emplace(std::move(key), static_cast<std::uint32_t>(words_.size()));
    if (added) words_.emplace_back(word);
    recent_[next_recent_] = it->second;
    next_recent_ = (next_recent_ + 1) % kRecent;
    return it->second;
  }

  // Stays where it is while the pool lives: words are never moved once added.
  const std::string& word(std::uint32_t id) const { return words_[id]; }
  std::size_t size() const { return words_.size(); }

 private:
  static constexpr unsigned kRecent = 4;
  std::deque<std::string> words_;
  std::unordered_map<std::string, std::uint32_t> index_;
  std::uint32_t recent_[kRecent] = {};
  unsigned next_recent_ = 0;
};

}  // namespace sim
