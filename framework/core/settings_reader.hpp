// SettingsReader: how authored content under content/ is found and read — the framework's settings
// assets (analytics, ads, game services, remote-parameter deployment values) and the game's own
// content files (levels, looks, sounds, tuning) alike. The settings assets describe their fields as
// a table of rules; the game's loaders pick fields one by one with Field. Both follow one policy:
//
//   - a file that cannot be read or does not parse: one error line, and the caller's built-in
//     values for all of it;
//   - a field that is missing or null: its built-in value, silently;
//   - a field of the wrong kind, or a number its field cannot hold: its built-in value, with one
//     error line "Content '<file>': <field>: <problem>" naming the file and the field — never the
//     value, which may be a key — while every other field of the file is still read.
//
// Nothing is thrown or caught on the way: a value's kind is looked at before it is taken, so a bad
// field costs an error line and nothing else. Main loop or any thread. Its one state is the
// process-wide cache of parsed documents: content does not change while the game runs, and every
// level's scene load asks for the same files, so each is read and parsed once per process.
#pragma once

#include <array>
#include <cmath>
#include <cstdint>
#include <limits>
#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <variant>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/log.hpp"

namespace Pylon {

class SettingsReader {
 public:
  // What a settings field holds, and so what counts as the wrong kind.
  enum class Kind { Flag, Text, NonEmptyText };

  // One field of the settings asset T: its key, its kind and the member it fills. Made through
  // the factories, so a kind always comes with a member of the matching type.
  template <class T>
  struct FieldRule {
    std::string_view key;
    Kind kind;
    std::variant<bool T::*, std::string T::*> member;

    static constexpr FieldRule Flag(std::string_view key, bool T::*member) { return {key, Kind::Flag, member}; }
    static constexpr FieldRule Text(std::string_view key, std::string T::*member) {
      return {key, Kind::Text, member};
    }
    // A text that must not be empty either.
    static constexpr FieldRule NonEmptyText(std::string_view key, std::string T::*member) {
      return {key, Kind::NonEmptyText, member};
    }
  };

  // The content folder: $RINGSIDE_CONTENT when set, else the source tree's content/.
  static std::string ContentDirectory();
  // The text of `relativePath` under the content folder, or nothing with the error line
  // "<owner>: could not read <path>; using the built-in <what>".
  static std::optional<std::string> Read(std::string_view owner, std::string_view relativePath,
                                         std::string_view what = "settings");
  // The document at `relativePath`, or nothing with an error line saying it could not be read or
  // is not valid JSON. A copy of SharedDocument's.
  static std::optional<nlohmann::json> LoadDocument(std::string_view relativePath);
  // The document at `relativePath`, read and parsed the first time any World on any thread asks
  // for it and shared from then on (kept by its full path, so content read from another folder is
  // another document). Null with the error line of LoadDocument when it cannot be read or parsed;
  // a failure is not kept, so it is reported every time and a file that appears later is read.
  static std::shared_ptr<const nlohmann::json> SharedDocument(std::string_view relativePath);
  // Forgets every kept document, so the next request reads its file again (for tests and tools
  // that change content on disk).
  static void ClearDocumentCache();
  // Lets go of the kept document at `relativePath` (those who hold it keep their copy): for a
  // document whose only use is one object built from it once, so the parsed tree does not stay.
  static void ForgetDocument(std::string_view relativePath);
  // `text` parsed as the document `name`, or nothing with an error line.
  static std::optional<nlohmann::json> ParseDocument(std::string_view text, std::string_view name);
  // Reports a bad field: "Content '<file>': <field>: <problem>".
  static void Error(std::string_view file, std::string_view field, std::string_view problem);
  // How many bad fields Error has reported on this thread so far; a cache keeps only what was
  // read without one, so a broken file is reported at every load as before.
  static std::uint64_t ErrorsReported();

  // The field `key` of `object` as T (a flag, a number, a text, a document or a list of those);
  // `fallback` when it is missing or null, and `fallback` with an error line naming the file and
  // the field ("<where>.<key>" when `where` is given) when it has the wrong type or is a number
  // that T cannot hold (1e10 for an int, -1 for an unsigned, 1e300 for a float).
  template <class T>
  static T Field(const nlohmann::json& object, std::string_view key, T fallback, std::string_view file,
                 std::string_view where = {}) {
    if (!object.is_object()) return fallback;
    auto it = object.find(key);
    if (it == object.end() || it->is_null()) return fallback;
    const char* problem = nullptr;
    std::optional<T> value = Convert<T>(*it, problem);
    if (!value) {
      Error(file, where.empty() ? std::string(key) : std::string(where) + "." + std::string(key), problem);
      return fallback;
    }
    return std::move(*value);
  }

  // The settings asset T from the JSON text of `fileName`: `settings` with every field of `rules`
  // that is present and right taken over. Nothing, with an error line, only when the text is not a
  // JSON object.
  template <class T, std::size_t N>
  static std::optional<T> ParseFields(std::string_view json, std::string_view fileName,
                                      const std::array<FieldRule<T>, N>& rules, T settings = {}) {
    std::optional<nlohmann::json> doc = ParseObject(json, fileName);
    if (!doc) return std::nullopt;
    for (const FieldRule<T>& rule : rules) {
      if (auto* flag = std::get_if<bool T::*>(&rule.member)) {
        ReadFlag(*doc, fileName, rule.key, settings.**flag);
      } else if (auto* text = std::get_if<std::string T::*>(&rule.member)) {
        ReadText(*doc, fileName, rule.key, rule.kind == Kind::NonEmptyText, settings.**text);
      }
    }
    return settings;
  }

  // The asset `relativePath` parsed by T::Parse(json, fileName); T's built-in values with an error
  // line ("<owner>: using the built-in settings") when it is missing or does not parse.
  template <class T>
  static T Load(std::string_view owner, std::string_view relativePath) {
    std::optional<std::string> text = Read(owner, relativePath);
    if (!text) return {};
    std::optional<T> parsed = T::Parse(*text, relativePath);
    if (!parsed) {
      engine::Log::Error(std::string(owner) + ": using the built-in settings");
      return {};
    }
    return *parsed;
  }

 private:
  template <class T>
  struct IsVector : std::false_type {};
  template <class U, class A>
  struct IsVector<std::vector<U, A>> : std::true_type {};

  // True when the number `value` converts to T without leaving T's range; converting a double
  // outside it is undefined, and an integer outside it would wrap.
  template <class T>
  static bool Fits(const nlohmann::json& value) {
    using Limits = std::numeric_limits<T>;
    if constexpr (std::is_floating_point_v<T>) {
      // Every integer JSON holds is well inside a float's range.
      return !value.is_number_float() || std::fabs(value.get<double>()) <= static_cast<double>(Limits::max());
    } else {
      if (value.is_number_unsigned()) return value.get<std::uint64_t>() <= static_cast<std::uint64_t>(Limits::max());
      if (value.is_number_integer()) {
        const std::int64_t number = value.get<std::int64_t>();
        if constexpr (std::is_signed_v<T>) {
          return number >= static_cast<std::int64_t>(Limits::min()) &&
                 number <= static_cast<std::int64_t>(Limits::max());
        } else {
          return number >= 0 && static_cast<std::uint64_t>(number) <= static_cast<std::uint64_t>(Limits::max());
        }
      }
      // A fraction is cut toward zero, so it fits when the cut value does: below 2^digits, and
      // for signed T at or above -2^digits, for unsigned T above -1. `max / 2 + 1` is 2^(digits - 1).
      const double number = value.get<double>();
      const double high = static_cast<double>(Limits::max() / 2 + 1) * 2.0;
      return number < high && (std::is_signed_v<T> ? number >= -high : number > -1.0);
    }
  }

  // `value` as T when it has T's kind and fits it, else nothing with `problem` saying which.
  template <class T>
  static std::optional<T> Convert(const nlohmann::json& value, const char*& problem) {
    problem = "has the wrong type";
    if constexpr (std::is_same_v<T, bool>) {
      if (!value.is_boolean()) return std::nullopt;
      return value.get<bool>();
    } else if constexpr (std::is_arithmetic_v<T>) {
      if (!value.is_number()) return std::nullopt;
      if (!Fits<T>(value)) {
        problem = "is out of range";
        return std::nullopt;
      }
      return value.get<T>();
    } else if constexpr (std::is_same_v<T, std::string>) {
      if (!value.is_string()) return std::nullopt;
      return value.get<std::string>();
    } else if constexpr (std::is_same_v<T, nlohmann::json>) {
      return value;
    } else if constexpr (IsVector<T>::value) {
      if (!value.is_array()) return std::nullopt;
      T list;
      list.reserve(value.size());
      for (const nlohmann::json& element : value) {
        std::optional<typename T::value_type> item = Convert<typename T::value_type>(element, problem);
        if (!item) return std::nullopt;
        list.push_back(std::move(*item));
      }
      return list;
    } else {
      static_assert(IsVector<T>::value, "SettingsReader::Field reads flags, numbers, texts, documents and lists");
    }
  }

  // `json` parsed, or nothing with an error line when it is not a JSON object.
  static std::optional<nlohmann::json> ParseObject(std::string_view json, std::string_view fileName);
  static void ReadFlag(const nlohmann::json& doc, std::string_view file, std::string_view key, bool& into);
  static void ReadText(const nlohmann::json& doc, std::string_view file, std::string_view key, bool nonEmpty,
                       std::string& into);
};

}  // namespace Pylon
