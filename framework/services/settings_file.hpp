// SettingsFile: where the authored content lives and how a settings asset under it is read. The
// framework's settings (analytics, game services, remote-parameter deployment values) and the
// game's content loader all find the folder here, so one environment variable moves them all.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json_fwd.hpp>

#include "engine/log.hpp"

namespace Pylon {

class SettingsFile {
 public:
  // The content folder: $RINGSIDE_CONTENT when set, else the source tree's content/.
  static std::string ContentDirectory();
  // The text of `relativePath` under the content folder, or nothing with the error line
  // "<owner>: could not read <path>; using the built-in <what>".
  static std::optional<std::string> Read(std::string_view owner, std::string_view relativePath,
                                         std::string_view what = "settings");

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
};

// The fields of one settings asset, read one by one. Every key may be missing (the built-in value
// stays); a key of the wrong type gets an error line naming the file and the field — never the
// value, which may be a key — and makes the asset unusable (ok() false), so no half-read settings
// are used.
class SettingsFields {
 public:
  // The fields of `json`, or nothing with an error line when it is not a JSON object.
  static std::optional<SettingsFields> Parse(std::string_view json, std::string_view fileName);
  SettingsFields(SettingsFields&&) noexcept;
  ~SettingsFields();

  void Flag(const char* key, bool& into);
  void Text(const char* key, std::string& into);
  // A text that must not be empty either.
  void NonEmptyText(const char* key, std::string& into);
  // False once a field had the wrong type.
  bool ok() const { return ok_; }

 private:
  SettingsFields(std::unique_ptr<nlohmann::json> doc, std::string file);
  void Refuse(const char* key, const char* what);

  std::unique_ptr<nlohmann::json> doc_;
  std::string file_;
  bool ok_ = true;
};

}  // namespace Pylon
