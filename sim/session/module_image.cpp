/*
 * Decides from a library file's bytes alone whether it is whole and of this host's kind. The file
 * is read into memory, then one checker, PE on Windows and ELF elsewhere, goes from the fixed
 * header to the tables it points at and on to the ranges those tables name. These offsets come
 * from the file itself, so a range goes through Inside before Field reads from it; Field checks
 * nothing. The first failed test ends the check, with a reason worded to follow the file's name.
 */
#include "sim/session/module_image.h"

#include <cstdint>
#include <cstring>

#include "sim/io/input_file.h"

namespace sim {
namespace {

// Little-endian fields, read without any assumption on alignment.
std::uint64_t Field(const std::string& bytes, std::uint64_t offset, int size) {
  // Runs from the highest byte down: the bytes 34 12 give 0x12, then 0x1234. The cast keeps a byte
  // of 0x80 or more from being sign-extended over the rest of the value.
  std::uint64_t value = 0;
  for (int i = size - 1; i >= 0; --i) value = value << 8 | static_cast<unsigned char>(bytes[offset + i]);
  return value;
}

// True when [offset, offset + size) lies inside the file, without overflow.
bool Inside(const std::string& bytes, std::uint64_t offset, std::uint64_t size) {
  // The first test keeps the subtraction from wrapping. In a file of 100 bytes, offset 96 with
  // size 8 fails because only 4 bytes are left.
  return offset <= bytes.size() && size <= bytes.size() - offset;
}

bool Fail(std::string* reason, const std::string& why) {
  *reason = why;
  return false;
}

std::string Bytes(std::uint64_t n) { return std::to_string(n); }

#if defined(_WIN32)

bool CheckPe(const std::string& bytes, std::string* reason) {
  if (!Inside(bytes, 0, 0x40) || bytes.compare(0, 2, "MZ") != 0)
    return Fail(reason, "is not a Windows DLL (no MZ header)");
  // The 64 bytes just checked include this field, which holds the offset of the PE header.
  const std::uint64_t pe = Field(bytes, 0x3C, 4);
  // 24 bytes are the 4-byte signature and the 20-byte file header after it. The explicit length 4
  // keeps the signature's two zero bytes in the string.
  if (!Inside(bytes, pe, 24) || bytes.compare(pe, 4, std::string("PE\0\0", 4)) != 0) {
    return Fail(reason, "is cut short or not a Windows DLL: its PE header is not inside the file");
  }
  const std::uint64_t machine = Field(bytes, pe + 4, 2), sections = Field(bytes, pe + 6, 2);
  const std::uint64_t optional_size = Field(bytes, pe + 20, 2), characteristics = Field(bytes, pe + 22, 2);
#if defined(__x86_64__) || defined(_M_X64)
  // The processor and the optional header's magic must both match: x64 with PE32+ here, x86 with
  // PE32 below.
  const std::uint64_t kMachine = 0x8664, kMagic = 0x20B;
#else
  const std::uint64_t kMachine = 0x14C, kMagic = 0x10B;
#endif
  if (machine != kMachine) return Fail(reason, "is a DLL for another processor than this host's");
  // 0x2000 is the flag that marks a DLL; a program for the same processor lacks it.
  if (!(characteristics & 0x2000)) return Fail(reason, "is not a DLL (an executable?)");
  const std::uint64_t optional = pe + 24;
  // At least 64 bytes, so that the 4-byte field read at offset 60 lies within the optional header.
  if (optional_size < 64 || !Inside(bytes, optional, optional_size) || Field(bytes, optional, 2) != kMagic) {
    return Fail(reason, "is cut short: its optional header is not inside the file");
  }
  const std::uint64_t headers = Field(bytes, optional + 60, 4);  // SizeOfHeaders
  if (headers > bytes.size()) return Fail(reason, "is cut short: its headers end beyond the file");
  const std::uint64_t table = optional + optional_size;
  // A section entry is 40 bytes. The count is a 16-bit field, so the product cannot overflow.
  if (!Inside(bytes, table, sections * 40))
    return Fail(reason, "is cut short: its section table is not inside the file");
  for (std::uint64_t i = 0; i < sections; ++i) {
    const std::uint64_t entry = table + i * 40;
    const std::uint64_t raw_size = Field(bytes, entry + 16, 4), raw_offset = Field(bytes, entry + 20, 4);
    // A section without bytes in the file, such as uninitialised data, has nothing to be cut off,
    // so its offset is not looked at.
    if (raw_size != 0 && !Inside(bytes, raw_offset, raw_size)) {
      return Fail(reason, "is cut short: section " + Bytes(i + 1) + " ends at byte " + Bytes(raw_offset + raw_size) +
                              " of a file of " + Bytes(bytes.size()));
    }
  }
  return true;
}

#else

// ELF of this host's class, byte order and processor.
bool CheckElf(const std::string& bytes, std::string* reason) {
  // The literal is split because \x takes every hex digit that follows, and the E of ELF is one.
  if (!Inside(bytes, 0, 16) || bytes.compare(0, 4,
                                             "\x7f"
                                             "ELF") != 0) {
    return Fail(reason, "is not a shared library (no ELF header)");
  }
  const bool wide = sizeof(void*) == 8;
  // Byte 4 is the class, 1 for 32-bit and 2 for 64-bit; byte 5 is the byte order, where 1 is
  // little-endian, the only order Field reads.
  if (bytes[4] != (wide ? 2 : 1) || bytes[5] != 1)
    return Fail(reason, "is an ELF file of another class or byte order than this host's");
  const std::uint64_t header_size = wide ? 64 : 52;
  if (!Inside(bytes, 0, header_size)) return Fail(reason, "is cut short: its ELF header is not whole");
  const int word = wide ? 8 : 4;
  const std::uint64_t type = Field(bytes, 16, 2), machine = Field(bytes, 18, 2);
#if defined(__x86_64__)
  const std::uint64_t kMachine = 62;
#elif defined(__i386__)
  const std::uint64_t kMachine = 3;
#elif defined(__aarch64__)
  const std::uint64_t kMachine = 183;
#else
  const std::uint64_t kMachine = machine;  // other hosts: left to the loader
#endif
  // Type 3 is a shared object.
  if (type != 3) return Fail(reason, "is not a shared library (ELF type " + Bytes(type) + ")");
  if (machine != kMachine) return Fail(reason, "is a shared library for another processor than this host's");
  // The entry address at 24 is one word long and the two table offsets follow it: at 32 and 40 in
  // a 64-bit file, at 28 and 32 in a 32-bit one.
  const std::uint64_t phoff = Field(bytes, 24 + word, word), shoff = Field(bytes, 24 + 2 * word, word);
  const std::uint64_t at = 24 + 3 * word + 4;  // after e_flags
  const std::uint64_t phentsize = Field(bytes, at + 2, 2), phnum = Field(bytes, at + 4, 2);
  const std::uint64_t shentsize = Field(bytes, at + 6, 2), shnum = Field(bytes, at + 8, 2);
  const std::uint64_t kPhentsize = wide ? 56 : 32, kShentsize = wide ? 64 : 40;
  // A file without program headers gives the loader nothing to map, so zero is refused here. A
  // section table is not needed for loading, so below a count of zero passes.
  if (phnum == 0 || phentsize != kPhentsize || !Inside(bytes, phoff, phnum * phentsize)) {
    return Fail(reason, "is cut short: its program headers are not inside the file");
  }
  if (shnum != 0 && (shentsize != kShentsize || !Inside(bytes, shoff, shnum * shentsize))) {
    return Fail(reason, "is cut short: its section headers are not inside the file");
  }
  for (std::uint64_t i = 0; i < phnum; ++i) {
    const std::uint64_t ph = phoff + i * phentsize;
    // p_offset and p_filesz sit in different places in the two classes.
    const std::uint64_t offset = wide ? Field(bytes, ph + 8, 8) : Field(bytes, ph + 4, 4);
    const std::uint64_t file_size = wide ? Field(bytes, ph + 32, 8) : Field(bytes, ph + 16, 4);
    // Only the size in the file counts. A segment may be larger in memory, where the loader fills
    // the rest with zeros.
    if (!Inside(bytes, offset, file_size)) {
      return Fail(reason, "is cut short: segment " + Bytes(i + 1) + " ends at byte " + Bytes(offset + file_size) +
                              " of a file of " + Bytes(bytes.size()));
    }
  }
  return true;
}

#endif

}  // namespace

bool CheckModuleImageBytes(const std::string& bytes, std::string* reason) {
#if defined(_WIN32)
  return CheckPe(bytes, reason);
#else
  return CheckElf(bytes, reason);
#endif
}

bool CheckModuleImage(const std::string& path, std::string* reason) {
  std::string bytes, error;
  if (!ReadInputFile(path, &bytes, &error)) {
    // The reason without the path in front, which the caller names itself.
    const std::string prefix = path + ": ";
    *reason = error.compare(0, prefix.size(), prefix) == 0 ? error.substr(prefix.size()) : error;
    return false;
  }
  return CheckModuleImageBytes(bytes, reason);
}

}  // namespace sim
