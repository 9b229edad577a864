/*
 * Finds the content folder, reads a settings text from disk and checks its fields against the
 * expected types. Failures are logged and returned as nothing or as a cleared ok flag, so callers
 * can fall back to built-in values.
 */
#include "framework/services/settings_file.hpp"

#include <cstdlib>
#include <nlohmann/json.hpp>

#include "engine/file_system.hpp"
#include "engine/log.hpp"

namespace Pylon {

std::string SettingsFile::ContentDirectory() {
  // A variable that is set but empty counts as unset.
  if (const char* dir = std::getenv("RINGSIDE_CONTENT"); dir && *dir) return dir;
#ifdef RINGSIDE_CONTENT_DIR
  return RINGSIDE_CONTENT_DIR;
#else
  // A relative path, so it is resolved from the working directory of the process.
  return "content";
#endif
}

std::optional<std::string> SettingsFile::Read(std::string_view owner, std::string_view relativePath,
                                              std::string_view what) {
  const std::string path = ContentDirectory() + "/" + std::string(relativePath);
  std::optional<std::string> text = engine::FileSystem::Disk().ReadFile(path);
  if (!text) {
    engine::Log::Error(std::string(owner) + ": could not read " + path + "; using the built-in " + std::string(what));
  }
  return text;
}

std::optional<SettingsFields> SettingsFields::Parse(std::string_view json, std::string_view fileName) {
  // With exceptions turned off, malformed text yields a discarded value, which the next check
  // catches along with valid JSON that is not an object, such as an array.
  auto doc = std::make_unique<nlohmann::json>(nlohmann::json::parse(json, nullptr, false));
  if (doc->is_discarded() || !doc->is_object()) {
    engine::Log::Error("Content '" + std::string(fileName) + "' is not a JSON object");
    return std::nullopt;
  }
  return SettingsFields(std::move(doc), std::string(fileName));
}

SettingsFields::SettingsFields(std::unique_ptr<nlohmann::json> doc, std::string file)
    : doc_(std::move(doc)), file_(std::move(file)) {}
// Defaulted here, where the JSON type is complete; the header only forward-declares it, and the
// unique_ptr needs the full type to delete it.
SettingsFields::SettingsFields(SettingsFields&&) noexcept = default;
SettingsFields::~SettingsFields() = default;

// The flag is never set back, but reading may go on, so several wrong fields can each get their
// own line.
void SettingsFields::Refuse(const char* key, const char* what) {
  engine::Log::Error("Content '" + file_ + "': " + key + ": " + what);
  ok_ = false;
}

// A missing key leaves the caller's value untouched, but a key holding JSON null is present and is
// refused as the wrong type.
void SettingsFields::Flag(const char* key, bool& into) {
  auto it = doc_->find(key);
  if (it == doc_->end()) return;
  if (!it->is_boolean()) return Refuse(key, "must be true or false");
  into = it->get<bool>();
}

void SettingsFields::Text(const char* key, std::string& into) {
  auto it = doc_->find(key);
  if (it == doc_->end()) return;
  if (!it->is_string()) return Refuse(key, "must be a text");
  into = it->get<std::string>();
}

// Refuses "" but accepts a single space, since only the length is checked.
void SettingsFields::NonEmptyText(const char* key, std::string& into) {
  auto it = doc_->find(key);
  if (it == doc_->end()) return;
  if (!it->is_string() || it->get<std::string>().empty()) return Refuse(key, "must be a text that is not empty");
  into = it->get<std::string>();
}

}  // namespace Pylon
