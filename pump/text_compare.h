// ASCII comparisons without regard to case, for scenario keys and recorded event texts.
#pragma once

#include <cstddef>

bool EqualNoCase(const char* a, const char* b);
// True when the first n characters of text equal those of key (text may be shorter: then false).
bool PrefixEqualNoCase(const char* text, const char* key, std::size_t n);
