// SHA-256 (FIPS 180-4), for naming the exact inputs a run read in its summary.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace sim {

class Sha256 {
 public:
  Sha256();
  void Update(std::string_view data);
  // The digest as 64 lower-case hex digits; the object is spent afterwards.
  std::string HexDigest();

 private:
  void Block(const unsigned char* block);

  std::uint32_t h_[8];
  unsigned char buffer_[64];
  std::size_t buffered_ = 0;
  std::uint64_t length_ = 0;  // bytes
};

std::string Sha256Hex(std::string_view data);

}  // namespace sim
