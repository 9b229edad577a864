// ValueCodec<T>: how the save file writes a value of type T and reads it back, and the type name
// it stores next to the value, so every key keeps its type. The types the framework stores are
// given here; another value type becomes storable by specialising ValueCodec for it.
#pragma once

#include <cstdint>
#include <limits>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "sdk/savefile/date_time.hpp"
#include "sdk/savefile/session_record.hpp"

namespace savefile {

// Declared but not defined, so a type without a specialisation fails the checks in Storable, and
// Save and Load refuse it at compile time. In each specialisation Decode answers false on unfit
// JSON and writes out only once everything has passed.
template <class T>
struct ValueCodec;  // no codec: the type cannot be stored

// A type the save file can store.
template <class T>
concept Storable = requires(const T& value, const nlohmann::json& json, T& out) {
  { ValueCodec<T>::kTypeName } -> std::convertible_to<std::string_view>;
  { ValueCodec<T>::Encode(value) } -> std::same_as<nlohmann::json>;
  { ValueCodec<T>::Decode(json, out) } -> std::same_as<bool>;
};

template <>
struct ValueCodec<bool> {
  // Stored with the value and compared exactly by Load before Decode runs, so changing a type name
  // makes values already saved under it answer FormatError.
  static constexpr std::string_view kTypeName = "bool";
  static nlohmann::json Encode(bool value) { return value; }
  static bool Decode(const nlohmann::json& json, bool& out) {
    // A 0 or 1 is a number to the JSON library, not a boolean, and is refused.
    if (!json.is_boolean()) return false;
    out = json.get<bool>();
    return true;
  }
};

template <>
struct ValueCodec<std::int32_t> {
  static constexpr std::string_view kTypeName = "std::int32_t";
  static nlohmann::json Encode(std::int32_t value) { return value; }
  static bool Decode(const nlohmann::json& json, std::int32_t& out) {
    // False for a JSON float, so 5.0 is refused although its value is whole.
    if (!json.is_number_integer()) return false;
    // The parser holds a non-negative number as unsigned while Encode makes a signed one, so both
    // forms reach here and each is compared in its own type. A stored 3000000000 exceeds
    // 2147483647 and fails instead of wrapping to a negative number.
    if (json.is_number_unsigned()) {
      if (json.get<std::uint64_t>() > std::uint64_t(std::numeric_limits<std::int32_t>::max())) return false;
    } else {
      auto wide = json.get<std::int64_t>();
      if (wide < std::numeric_limits<std::int32_t>::min() || wide > std::numeric_limits<std::int32_t>::max())
        return false;
    }
    out = static_cast<std::int32_t>(json.get<std::int64_t>());
    return true;
  }
};

template <>
struct ValueCodec<std::int64_t> {
  static constexpr std::string_view kTypeName = "std::int64_t";
  static nlohmann::json Encode(std::int64_t value) { return value; }
  static bool Decode(const nlohmann::json& json, std::int64_t& out) {
    if (!json.is_number_integer()) return false;
    // Only the unsigned form can pass the signed range: 9223372036854775808 is refused here, where
    // the conversion below would make it negative.
    if (json.is_number_unsigned() && json.get<std::uint64_t>() > std::uint64_t(std::numeric_limits<std::int64_t>::max()))
      return false;
    out = json.get<std::int64_t>();
    return true;
  }
};

template <>
struct ValueCodec<std::string> {
  static constexpr std::string_view kTypeName = "std::string";
  static nlohmann::json Encode(const std::string& value) { return value; }
  static bool Decode(const nlohmann::json& json, std::string& out) {
    if (!json.is_string()) return false;
    out = json.get<std::string>();
    return true;
  }
};

template <>
struct ValueCodec<std::vector<std::string>> {
  static constexpr std::string_view kTypeName = "std::vector<std::string>";
  static nlohmann::json Encode(const std::vector<std::string>& value) { return value; }
  static bool Decode(const nlohmann::json& json, std::vector<std::string>& out) {
    if (!json.is_array()) return false;
    // Items gather in a local list, so ["a", 5] fails at the second item without leaving "a" in
    // out. An empty array gives an empty list.
    std::vector<std::string> items;
    for (const auto& item : json) {
      if (!item.is_string()) return false;
      items.push_back(item.get<std::string>());
    }
    out = std::move(items);
    return true;
  }
};

template <>
struct ValueCodec<DateTime> {
  static constexpr std::string_view kTypeName = "savefile::DateTime";
  static nlohmann::json Encode(const DateTime& value) {
    return {{"ticks", value.ticks}, {"kind", static_cast<int>(value.kind)}};
  }
  static bool Decode(const nlohmann::json& json, DateTime& out) {
    if (!json.is_object()) return false;
    auto ticks = json.find("ticks");
    auto kind = json.find("kind");
    std::int64_t t = 0;
    // The int64 codec brings its integer and range checks to ticks; negative ticks are then
    // refused.
    if (ticks == json.end() || !ValueCodec<std::int64_t>::Decode(*ticks, t) || t < 0) return false;
    if (kind == json.end() || !kind->is_number_integer()) return false;
    auto k = kind->get<std::int64_t>();
    // An unsigned kind beyond the int64 range has become negative by now, so it is refused too;
    // just 0, 1 and 2 reach the cast.
    if (k < 0 || k > 2) return false;
    out = DateTime{t, static_cast<DateTimeKind>(k)};
    return true;
  }
};

// Uses the DateTime codec with a concrete type, so that specialisation must stand above this one.
// The member names are keys in the saved data: a record lacking one is refused, and extra members
// are ignored.
template <>
struct ValueCodec<SessionRecord> {
  static constexpr std::string_view kTypeName = "savefile::SessionRecord";
  static nlohmann::json Encode(const SessionRecord& value) {
    return {{"StartTimeUTC", ValueCodec<DateTime>::Encode(value.StartTimeUTC)},
            {"LastActivityTimeUTC", ValueCodec<DateTime>::Encode(value.LastActivityTimeUTC)},
            {"TimeZoneID", value.TimeZoneID}};
  }
  static bool Decode(const nlohmann::json& json, SessionRecord& out) {
    if (!json.is_object()) return false;
    SessionRecord record;
    auto start = json.find("StartTimeUTC");
    auto last = json.find("LastActivityTimeUTC");
    auto zone = json.find("TimeZoneID");
    if (start == json.end() || !ValueCodec<DateTime>::Decode(*start, record.StartTimeUTC)) return false;
    if (last == json.end() || !ValueCodec<DateTime>::Decode(*last, record.LastActivityTimeUTC)) return false;
    if (zone == json.end() || !ValueCodec<std::string>::Decode(*zone, record.TimeZoneID)) return false;
    out = std::move(record);
    return true;
  }
};

}  // namespace savefile
