#include "game/content/content.hpp"

namespace content {

std::string Directory() { return Pylon::SettingsReader::ContentDirectory(); }

void Error(std::string_view file, std::string_view field, std::string_view problem) {
  Pylon::SettingsReader::Error(file, field, problem);
}

std::optional<nlohmann::json> Parse(std::string_view text, std::string_view name) {
  return Pylon::SettingsReader::ParseDocument(text, name);
}

std::optional<nlohmann::json> Load(std::string_view relativePath) { return Pylon::SettingsReader::LoadDocument(relativePath); }

}  // namespace content
