/*
 * Case folding covers only A to Z and ignores the C locale; other bytes must match exactly.
 */
#include "pump/text_compare.h"

namespace {
char Lower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }
}  // namespace

bool EqualNoCase(const char* a, const char* b) {
  for (; *a && *b; ++a, ++b) {
    if (Lower(*a) != Lower(*b)) return false;
  }
  // At least one string has ended here, so this holds only when both have: "IN" against "INN"
  // fails.
  return *a == *b;
}

bool PrefixEqualNoCase(const char* text, const char* key, std::size_t n) {
  for (std::size_t i = 0; i < n; ++i) {
    if (!text[i] || Lower(text[i]) != Lower(key[i])) return false;
  }
  return true;
}
