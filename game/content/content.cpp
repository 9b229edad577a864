#include "game/content/content.hpp"

#include <cstdlib>

#include "engine/file_system.hpp"
#include "engine/log.hpp"
#include "framework/services/settings_file.hpp"

namespace content {

std::string Directory() { return Pylon::SettingsFile::ContentDirectory(); }

void Error(std::string_view file, std::string_view field, std::string_view problem) {
  engine::Log::Error("Content '" + std::string(file) + "': " + std::string(field) + ": " + std::string(problem));
}

std::optional<nlohmann::json> Parse(std::string_view text, std::string_view name) {
  nlohmann::json doc = nlohmann::json::parse(text, nullptr, false);
  if (doc.is_discarded()) {
    engine::Log::Error("Content '" + std::string(name) + "' is not valid JSON");
    return std::nullopt;
  }
  return doc;
}

std::optional<nlohmann::json> Load(std::string_view relativePath) {
  std::string path = Directory() + "/" + std::string(relativePath);
  std::optional<std::string> text = engine::FileSystem::Disk().ReadFile(path);
  if (!text) {
    engine::Log::Error("Content '" + std::string(relativePath) + "' could not be read from " + path);
    return std::nullopt;
  }
  return Parse(*text, relativePath);
}

}  // namespace content
