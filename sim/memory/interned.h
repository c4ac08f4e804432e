// Values that many vessels define alike (a class's thrusters, their exhausts, a group's members), kept
// once however many parts use them: a fleet of one class holds one copy instead of one a vessel. A value
// is shared while some part holds it and dropped with the last. Equal means equal in every byte, so -0.0
// and 0.0 stay apart and a shared value reads back exactly as each part gave it. Used by the session's
// thread only.
#pragma once

#include <array>
#include <cstddef>
#include <cstring>
#include <functional>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <unordered_map>
#include <utility>

namespace sim {

inline std::size_t HashBytes(const void* data, std::size_t bytes) {
  return std::hash<std::string_view>()(std::string_view(static_cast<const char*>(data), bytes));
}

// Identity in every byte of every field, padding aside, for a struct with a function FieldsOf(const T&)
// that ties all its fields (each a plain value without padding of its own).
template <typename T>
struct SameFields {
  template <typename Tuple>
  struct Size;
  template <typename... Fields>
  struct Size<std::tuple<const Fields&...>> {
    static constexpr std::size_t kBytes = (sizeof(Fields) + ... + 0);
  };
  static constexpr std::size_t kBytes = Size<decltype(FieldsOf(std::declval<const T&>()))>::kBytes;
  static_assert((kBytes + alignof(T) - 1) / alignof(T) * alignof(T) == sizeof(T), "every field of T in FieldsOf");

  using Bytes = std::array<unsigned char, kBytes>;
  static Bytes Of(const T& v) {
    Bytes bytes;
    std::size_t at = 0;
    std::apply(
        [&](const auto&... field) {
          ((std::memcpy(bytes.data() + at, &field, sizeof field), at += sizeof field), ...);
        },
        FieldsOf(v));
    return bytes;
  }
  std::size_t operator()(const T& v) const {
    const Bytes bytes = Of(v);
    return HashBytes(bytes.data(), bytes.size());
  }
  bool operator()(const T& a, const T& b) const { return Of(a) == Of(b); }
};

template <typename T, typename Hash = SameFields<T>, typename Equal = SameFields<T>>
class Interned {
 public:
  // The default value, shared like any other.
  Interned() : Interned(T{}) {}
  explicit Interned(const T& value) : entry_(&*Pool().try_emplace(value, 0).first) { ++entry_->second; }
  Interned(const Interned& other) : entry_(other.entry_) { ++entry_->second; }
  Interned& operator=(Interned other) {
    std::swap(entry_, other.entry_);
    return *this;
  }
  ~Interned() {
    if (--entry_->second == 0) Pool().erase(entry_->first);
  }

  const T& operator*() const { return entry_->first; }
  const T* operator->() const { return &entry_->first; }
  // How many parts share the value (for tests).
  std::size_t users() const { return entry_->second; }

 private:
  using Map = std::unordered_map<T, std::size_t, Hash, Equal>;
  // Never destroyed: parts may outlive any static that would own it.
  static Map& Pool() {
    static Map* pool = new Map();
    return *pool;
  }

  typename Map::value_type* entry_;
};

}  // namespace sim
