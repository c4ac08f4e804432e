/*
 * Walks the text once, measuring a UTF-8 sequence at each position; that length decides whether
 * the bytes are replaced, shown as an escape, turned into a character reference or copied.
 */
#include "sim/judge/html.h"

#include <cstdio>

namespace sim {
namespace {

const char kReplacement[] = "\xEF\xBF\xBD";  // U+FFFD

// The length of the valid UTF-8 sequence at text[i] (overlong forms, surrogates and code points past
// U+10FFFF are not valid), or 0.
std::size_t Utf8Length(const std::string& text, std::size_t i) {
  const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(text[k]); };
  const unsigned char c = byte(i);
  if (c < 0x80) return 1;
  std::size_t n = 0;
  unsigned char low = 0x80, high = 0xBF;  // the range of the second byte
  if (c >= 0xC2 && c <= 0xDF) {
    n = 2;
  } else if (c >= 0xE0 && c <= 0xEF) {
    n = 3;
    // E0 80 80 would be an overlong U+0000 and ED A0 80 the surrogate U+D800; a narrower second
    // byte rules both out.
    if (c == 0xE0) low = 0xA0;
    if (c == 0xED) high = 0x9F;
  } else if (c >= 0xF0 && c <= 0xF4) {
    n = 4;
    if (c == 0xF0) low = 0x90;
    if (c == 0xF4) high = 0x8F;
  } else {
    return 0;
  }
  // Must come before the reads below: a sequence cut off by the end of the text counts as invalid.
  if (i + n > text.size()) return 0;
  if (byte(i + 1) < low || byte(i + 1) > high) return 0;
  for (std::size_t k = 2; k < n; ++k) {
    if (byte(i + k) < 0x80 || byte(i + k) > 0xBF) return 0;
  }
  return n;
}

}  // namespace

std::string HtmlEscape(const std::string& text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size();) {
    const std::size_t n = Utf8Length(text, i);
    if (n == 0) {
      out += kReplacement;
      // Skips one byte only, so what follows a stray lead byte survives: C3 41 gives U+FFFD, then
      // A.
      ++i;
      continue;
    }
    const unsigned char c = static_cast<unsigned char>(text[i]);
    char shown[8];
    if (n == 1 && ((c < 0x20 && c != '\t' && c != '\n') || c == 0x7F)) {
      std::snprintf(shown, sizeof shown, "\\x%02x", c);
      out += shown;
    } else if (n == 2 && c == 0xC2 && static_cast<unsigned char>(text[i + 1]) < 0xA0) {
      std::snprintf(shown, sizeof shown, "\\u%04x", static_cast<unsigned char>(text[i + 1]));  // C1
      out += shown;
    } else if (n == 1) {
      switch (text[i]) {
        case '&': out += "&amp;"; break;
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        case '"': out += "&quot;"; break;
        case '\'': out += "&#39;"; break;
        default: out += text[i];
      }
    } else {
      out.append(text, i, n);
    }
    i += n;
  }
  return out;
}

}  // namespace sim
