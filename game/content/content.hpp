// Content: reading the authored JSON under content/ (levels, moves, combos, looks, animation,
// sounds, tuning, settings). Every loader goes through here so a missing file, a syntax error or a
// field of the wrong type is reported the same way — one error line naming the file and the field —
// and the caller gets a safe value instead of a crash.
#pragma once

#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>

namespace content {

// The folder content is read from: $RINGSIDE_CONTENT when set, else the source tree's content/.
std::string Directory();
// The whole document at `relativePath` (e.g. "levels.json"), or nothing with an error line.
std::optional<nlohmann::json> Load(std::string_view relativePath);
// Parses `text` as the document `name`, or nothing with an error line.
std::optional<nlohmann::json> Parse(std::string_view text, std::string_view name);

// `text` without the blanks (spaces, tabs, line ends) at either end.
inline std::string_view Trim(std::string_view text) {
  constexpr std::string_view kBlanks = " \t\r\n\v\f";
  std::size_t first = text.find_first_not_of(kBlanks);
  if (first == std::string_view::npos) return {};
  std::size_t last = text.find_last_not_of(kBlanks);
  return text.substr(first, last - first + 1);
}

// Reports a bad field: "Content '<file>': <field>: <problem>".
void Error(std::string_view file, std::string_view field, std::string_view problem);

// The field `key` of `object` as T; a missing field answers `fallback` silently, a field of the
// wrong type answers `fallback` with an error line naming file and field.
template <class T>
T Field(const nlohmann::json& object, std::string_view key, T fallback, std::string_view file,
        std::string_view where = {}) {
  if (!object.is_object()) return fallback;
  auto it = object.find(key);
  if (it == object.end() || it->is_null()) return fallback;
  try {
    if constexpr (std::is_same_v<T, bool>) {
      if (!it->is_boolean()) throw nlohmann::json::type_error::create(302, "not a boolean", nullptr);
    } else if constexpr (std::is_arithmetic_v<T>) {
      if (!it->is_number()) throw nlohmann::json::type_error::create(302, "not a number", nullptr);
    } else if constexpr (std::is_same_v<T, std::string>) {
      if (!it->is_string()) throw nlohmann::json::type_error::create(302, "not a string", nullptr);
    }
    return it->get<T>();
  } catch (const nlohmann::json::exception&) {
    std::string field = where.empty() ? std::string(key) : std::string(where) + "." + std::string(key);
    Error(file, field, "has the wrong type");
    return fallback;
  }
}

}  // namespace content
