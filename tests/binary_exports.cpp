/*
 * Collects the names a PE32 or ELF64 file exports by parsing its bytes, without loading it as a
 * module. ReadBinaryExports picks the parser from the leading bytes; the parser appends names to
 * info->exports, which is then sorted. Both parsers read through Bytes, whose At gives zero for a
 * field that does not fit in the file, so a missing header shows up as a wrong signature or an
 * empty table.
 */
#include "tests/binary_exports.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "sim/file_util.h"

namespace vxtest {
namespace {

class Bytes {
 public:
  explicit Bytes(const std::string& data) : data_(data) {}
  // Subtracting after the first test avoids the wrap that offset + n could have: with 10 bytes,
  // offset 8 and n 4, it compares 4 with 2 and refuses.
  bool Has(std::size_t offset, std::size_t n) const { return offset <= data_.size() && n <= data_.size() - offset; }
  template <typename T>
  T At(std::size_t offset) const {
    T value{};
    if (Has(offset, sizeof(T))) std::memcpy(&value, data_.data() + offset, sizeof(T));
    return value;
  }
  std::string CString(std::size_t offset) const {
    if (offset >= data_.size()) return "";
    std::size_t end = data_.find('\0', offset);
    return data_.substr(offset, end == std::string::npos ? std::string::npos : end - offset);
  }

 private:
  // Refers to the caller's string without copying it, so that string must outlive this object.
  const std::string& data_;
};

bool ReadPe(const Bytes& b, BinaryInfo* info, std::string* error) {
  std::uint32_t pe = b.At<std::uint32_t>(0x3C);
  // The comma operator stores the message first and then makes false the returned value.
  if (b.At<std::uint32_t>(pe) != 0x00004550) return *error = "no PE signature", false;
  std::uint16_t machine = b.At<std::uint16_t>(pe + 4);
  std::uint16_t sections = b.At<std::uint16_t>(pe + 6);
  std::uint16_t optional_size = b.At<std::uint16_t>(pe + 20);
  std::size_t optional = pe + 24;
  std::uint16_t magic = b.At<std::uint16_t>(optional);
  info->pe32_i386 = machine == 0x14C && magic == 0x10B;
  if (magic != 0x10B) return *error = "not a PE32 optional header", false;
  std::uint32_t export_rva = b.At<std::uint32_t>(optional + 96);  // data directory 0
  std::size_t section_table = optional + optional_size;
  // The headers give addresses as laid out in memory, while b holds the file layout, so each one
  // is mapped through the section covering it. With va 0x2000 and raw 0x800, rva 0x2010 becomes
  // offset 0x810.
  auto to_offset = [&](std::uint32_t rva, std::size_t* offset) {
    for (std::uint16_t i = 0; i < sections; ++i) {
      std::size_t s = section_table + 40u * i;
      std::uint32_t va = b.At<std::uint32_t>(s + 12), size = b.At<std::uint32_t>(s + 16);
      std::uint32_t raw = b.At<std::uint32_t>(s + 20);
      if (rva >= va && rva < va + size) {
        *offset = raw + (rva - va);
        return true;
      }
    }
    return false;
  };
  std::size_t dir;
  if (!export_rva || !to_offset(export_rva, &dir)) return *error = "no export table", false;
  std::uint32_t names = b.At<std::uint32_t>(dir + 24);
  std::size_t name_table;
  if (!to_offset(b.At<std::uint32_t>(dir + 32), &name_table)) return *error = "bad export name table", false;
  // The cap bounds the work a corrupt count could cause; names past 4096 are left out without an
  // error.
  for (std::uint32_t i = 0; i < names && i < 4096; ++i) {
    std::size_t name;
    if (!to_offset(b.At<std::uint32_t>(name_table + 4u * i), &name)) return *error = "bad export name", false;
    info->exports.push_back(b.CString(name));
  }
  return true;
}

bool ReadElf(const Bytes& b, BinaryInfo* info, std::string* error) {
  if (b.At<std::uint8_t>(4) != 2) return *error = "not a 64-bit ELF file", false;
  std::uint64_t sh_offset = b.At<std::uint64_t>(0x28);
  std::uint16_t sh_size = b.At<std::uint16_t>(0x3A), sh_count = b.At<std::uint16_t>(0x3C);
  for (std::uint16_t i = 0; i < sh_count; ++i) {
    std::size_t s = sh_offset + std::size_t{sh_size} * i;
    if (b.At<std::uint32_t>(s + 4) != 11) continue;  // SHT_DYNSYM
    std::uint64_t offset = b.At<std::uint64_t>(s + 0x18), size = b.At<std::uint64_t>(s + 0x20);
    std::uint32_t link = b.At<std::uint32_t>(s + 0x28);
    // link is the index of the section that holds the symbol names, and 0x18 is where its header
    // keeps the file offset.
    std::uint64_t strings = b.At<std::uint64_t>(sh_offset + std::size_t{sh_size} * link + 0x18);
    for (std::uint64_t sym = offset; sym + 24 <= offset + size; sym += 24) {
      std::uint8_t bind = b.At<std::uint8_t>(sym + 4) >> 4;
      std::uint8_t visibility = b.At<std::uint8_t>(sym + 5) & 3;
      std::uint16_t section = b.At<std::uint16_t>(sym + 6);
      // Section 0 marks a symbol the file needs from elsewhere. Bindings 1 and 2 are global and
      // weak, and visibility 0 is the default one; anything else is left out.
      if (section == 0 || (bind != 1 && bind != 2) || visibility != 0) continue;
      info->exports.push_back(b.CString(strings + b.At<std::uint32_t>(sym)));
    }
    return true;
  }
  *error = "no dynamic symbol table";
  return false;
}

}  // namespace

bool ReadBinaryExports(const std::string& path, BinaryInfo* info, std::string* error) {
  std::string data;
  if (!sim::ReadFile(path, &data)) return *error = "cannot read " + path, false;
  Bytes b(data);
  bool ok;
  // A file shorter than the signature compares unequal. The ELF literal is split because the hex
  // escape would otherwise take the E as another digit.
  if (data.compare(0, 2, "MZ") == 0) {
    ok = ReadPe(b, info, error);
  } else if (data.compare(0, 4, "\x7f" "ELF") == 0) {
    ok = ReadElf(b, info, error);
  } else {
    *error = path + " is neither PE nor ELF";
    return false;
  }
  std::sort(info->exports.begin(), info->exports.end());
  return ok;
}

}  // namespace vxtest
