// Content: the game's names for reading the authored JSON under content/ (levels, moves, combos,
// looks, animation, sounds, tuning). A thin layer over the framework's SettingsReader, so the game
// and the framework's settings share one failure policy (see there): a missing file, a syntax error
// or a field of the wrong type is reported the same way — one error line naming the file and the
// field — and the caller gets a safe value instead of a crash.
#pragma once

#include <cstdint>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <typeindex>
#include <typeinfo>
#include <utility>

#include "framework/core/settings_reader.hpp"

namespace content {

// The folder content is read from: $RINGSIDE_CONTENT when set, else the source tree's content/.
std::string Directory();
// The whole document at `relativePath` (e.g. "levels.json"), or nothing with an error line. A
// copy of Document's.
std::optional<nlohmann::json> Load(std::string_view relativePath);
// The document at `relativePath`, parsed once per process and shared by every World and thread
// (see SettingsReader::SharedDocument); null with an error line when it cannot be read or parsed.
std::shared_ptr<const nlohmann::json> Document(std::string_view relativePath);
// What `make(document, relativePath)` builds from the document at `relativePath` (a
// std::shared_ptr<const T>), built once per process and shared, like the document: the first
// caller builds it, every later one answers the same object. Null, and nothing kept, when the
// document cannot be read or `make` answers null; kept only when `make` reported no bad field
// (Error), so a broken file is reported at every load. T must not change once built.
template <class T, class Make>
std::shared_ptr<const T> Shared(std::string_view relativePath, Make&& make);
// Forgets every kept document and everything Shared built, so the next request reads the files
// again (for tests and tools that change content on disk).
void ClearCache();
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

namespace detail {
// The process-wide store behind Shared, by type and full path.
std::shared_ptr<const void> FindShared(std::type_index type, std::string_view relativePath);
std::shared_ptr<const void> KeepShared(std::type_index type, std::string_view relativePath,
                                       std::shared_ptr<const void> value);
}  // namespace detail

template <class T, class Make>
std::shared_ptr<const T> Shared(std::string_view relativePath, Make&& make) {
  const std::type_index type(typeid(T));
  if (auto kept = detail::FindShared(type, relativePath)) return std::static_pointer_cast<const T>(kept);
  std::shared_ptr<const nlohmann::json> document = Document(relativePath);
  if (!document) return nullptr;
  const std::uint64_t errorsBefore = Pylon::SettingsReader::ErrorsReported();
  std::shared_ptr<const T> made = make(*document, relativePath);
  if (!made || Pylon::SettingsReader::ErrorsReported() != errorsBefore) return made;
  // Two threads may build it at once; both answer the one kept first. The parsed tree is not
  // needed again once the object is kept, so it does not stay in memory for the whole run.
  auto kept = std::static_pointer_cast<const T>(detail::KeepShared(type, relativePath, std::move(made)));
  Pylon::SettingsReader::ForgetDocument(relativePath);
  return kept;
}

}  // namespace content
