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
#include <type_traits>
#include <unordered_map>
#include <utility>

namespace sim {

// Byte-wise identity for plain values with no padding (each user asserts its size).
template <typename T>
struct SameBytes {
  static_assert(std::is_trivially_copyable_v<T>);
  using Bytes = std::array<unsigned char, sizeof(T)>;
  static Bytes Of(const T& v) {
    Bytes bytes;
    std::memcpy(bytes.data(), &v, sizeof v);
    return bytes;
  }
  std::size_t operator()(const T& v) const {
    const Bytes bytes = Of(v);
    return std::hash<std::string_view>()(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
  }
  bool operator()(const T& a, const T& b) const { return Of(a) == Of(b); }
};

template <typename T, typename Hash = SameBytes<T>, typename Equal = SameBytes<T>>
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
