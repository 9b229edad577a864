/*
 * Reads UTF-8 one codepoint at a time for the line breaker and the link layout. `i` must be below
 * `s.size()` on entry; each path moves it on by at least one byte, so loops over a text end.
 */
#include "engine/text_lines.hpp"

namespace engine::text_lines {

uint32_t Decode(std::string_view s, std::size_t& i) {
  const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(s[k]); };
  const unsigned char c = byte(i);
  if (c < 0x80) {
    ++i;
    return c;
  }
  int extra = c >= 0xF0 && c < 0xF8 ? 3 : c >= 0xE0 ? 2 : c >= 0xC2 && c < 0xE0 ? 1 : -1;
  if (c >= 0xF8) extra = -1;
  if (extra < 0 || i + std::size_t(extra) >= s.size()) {
    ++i;
    return kReplacement;
  }
  uint32_t cp = c & (0x3F >> extra);
  for (int k = 1; k <= extra; ++k) {
    const unsigned char cc = byte(i + std::size_t(k));
    if ((cc & 0xC0) != 0x80) {
      ++i;
      return kReplacement;
    }
    cp = (cp << 6) | (cc & 0x3F);
  }
  i += std::size_t(extra) + 1;
  // `i` is already past the whole sequence, so an overlong form such as E0 80 80 gives one
  // replacement, not three.
  if ((extra == 2 && cp < 0x800) || (extra == 3 && (cp < 0x10000 || cp > 0x10FFFF)) || (cp >= 0xD800 && cp <= 0xDFFF)) {
    return kReplacement;
  }
  return cp;
}

}  // namespace engine::text_lines
