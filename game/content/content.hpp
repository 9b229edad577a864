// Content: the game's names for reading the authored JSON under content/ (levels, moves, combos,
// looks, animation, sounds, tuning). A thin layer over the framework's SettingsReader, so the game
// and the framework's settings share one failure policy (see there): a missing file, a syntax error
// or a field of the wrong type is reported the same way — one error line naming the file and the
// field — and the caller gets a safe value instead of a crash.
#pragma once

#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "framework/core/settings_reader.hpp"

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
  return Pylon::SettingsReader::Field<T>(object, key, std::move(fallback), file, where);
}

}  // namespace content
