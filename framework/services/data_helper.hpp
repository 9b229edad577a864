// DataHelper: turns a plain value into bytes and back, for callers that keep an object in a byte
// field (the cloud save blob, a debug dump). Nothing in the framework calls it today. The bytes
// carry the value's type name, so reading them as another type is refused instead of reinterpreted.
// Only trivially copyable types qualify: their bytes are the whole value.
#pragma once

#include <cstdint>
#include <cstring>
#include <optional>
#include <string>
#include <type_traits>
#include <typeinfo>
#include <vector>

#include <fmt/format.h>

#include "engine/log.hpp"
#include "framework/ui/mono_singleton.hpp"

namespace Pylon {

class DataHelper {
 public:
  // The value's type name (16-bit length, then the text), then its bytes.
  template <class T>
  static std::vector<std::uint8_t> ObjectToByteArray(const T& obj) {
    static_assert(std::is_trivially_copyable_v<T>, "DataHelper stores trivially copyable values only");
    std::string name = detail::FullTypeName(typeid(T));
    std::vector<std::uint8_t> bytes;
    bytes.reserve(2 + name.size() + sizeof(T));
    bytes.push_back(static_cast<std::uint8_t>(name.size() & 0xff));
    bytes.push_back(static_cast<std::uint8_t>(name.size() >> 8));
    bytes.insert(bytes.end(), name.begin(), name.end());
    const auto* raw = reinterpret_cast<const std::uint8_t*>(&obj);
    bytes.insert(bytes.end(), raw, raw + sizeof(T));
    return bytes;
  }

  // The value held by bytes from ObjectToByteArray<T>; nothing for empty bytes, and nothing with an
  // error line for bytes of another type or of the wrong length.
  template <class T>
  static std::optional<T> ByteArrayToObject(const std::vector<std::uint8_t>& bytes) {
    static_assert(std::is_trivially_copyable_v<T>, "DataHelper stores trivially copyable values only");
    if (bytes.empty()) return std::nullopt;
    std::string wanted = detail::FullTypeName(typeid(T));
    std::size_t nameLength = bytes.size() >= 2 ? std::size_t(bytes[0]) | (std::size_t(bytes[1]) << 8) : 0;
    if (bytes.size() < 2 || bytes.size() < 2 + nameLength) {
      engine::Log::Error(fmt::format("DataHelper.ByteArrayToObject: the bytes are not an object of {}", wanted));
      return std::nullopt;
    }
    std::string held(bytes.begin() + 2, bytes.begin() + 2 + static_cast<std::ptrdiff_t>(nameLength));
    if (held != wanted) {
      engine::Log::Error(fmt::format("DataHelper.ByteArrayToObject: cannot cast {} to {}", held, wanted));
      return std::nullopt;
    }
    if (bytes.size() != 2 + nameLength + sizeof(T)) {
      engine::Log::Error(fmt::format("DataHelper.ByteArrayToObject: the bytes of {} have the wrong length", held));
      return std::nullopt;
    }
    T value;
    std::memcpy(&value, bytes.data() + 2 + nameLength, sizeof(T));
    return value;
  }
};

}  // namespace Pylon
