// BitCast: the bytes of one trivially copyable value read as another type of the same size, e.g.
// a float's bit pattern as a uint32_t. The browser build's standard library has no std::bit_cast,
// so prefs comparisons and seeds built from a float's bits go through this one copy instead.
#pragma once

#include <cstring>
#include <type_traits>

namespace base {

template <class To, class From>
To BitCast(const From& from) {
  static_assert(sizeof(To) == sizeof(From), "BitCast needs types of the same size");
  static_assert(std::is_trivially_copyable_v<To> && std::is_trivially_copyable_v<From>,
                "BitCast copies bytes, so both types must be trivially copyable");
  static_assert(std::is_trivially_default_constructible_v<To>, "BitCast needs a To it can make empty");
  To to;
  std::memcpy(&to, &from, sizeof to);
  return to;
}

}  // namespace base
