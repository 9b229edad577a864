#include "framework/services/analytics_settings.hpp"

#include <cstdlib>
#include <nlohmann/json.hpp>

#include "engine/file_system.hpp"
#include "engine/log.hpp"
#include "framework/services/settings_file.hpp"

namespace Pylon {

namespace {

constexpr std::string_view kSettingsFile = "settings/analytics.json";

// The content folder: $RINGSIDE_CONTENT when set, else the one this framework was built with.
}  // namespace

AnalyticsSettings AnalyticsSettings::Load() {
  std::optional<std::string> text = SettingsFile::Read("AnalyticsSettings", kSettingsFile);
  if (!text) {
    return {};
  }
  std::optional<AnalyticsSettings> parsed = Parse(*text, kSettingsFile);
  if (!parsed) {
    engine::Log::Error("AnalyticsSettings: using the built-in settings");
    return {};
  }
  return *parsed;
}

std::optional<AnalyticsSettings> AnalyticsSettings::Parse(std::string_view json, std::string_view fileName) {
  nlohmann::json doc = nlohmann::json::parse(json, nullptr, false);
  const std::string file(fileName);
  if (doc.is_discarded() || !doc.is_object()) {
    engine::Log::Error("Content '" + file + "' is not a JSON object");
    return std::nullopt;
  }
  AnalyticsSettings settings;
  bool ok = true;
  auto readFlag = [&](const char* key, bool& into) {
    auto it = doc.find(key);
    if (it == doc.end()) return;
    if (!it->is_boolean()) {
      engine::Log::Error("Content '" + file + "': " + key + ": must be true or false");
      ok = false;
      return;
    }
    into = it->get<bool>();
  };
  auto it = doc.find("_tenjinApiKey");
  if (it != doc.end()) {
    // The error names the field only: the value is a key and stays out of the log.
    if (!it->is_string()) {
      engine::Log::Error("Content '" + file + "': _tenjinApiKey: must be a text");
      ok = false;
    } else {
      settings._tenjinApiKey = it->get<std::string>();
    }
  }
  readFlag("_gdprConsentEnabled", settings._gdprConsentEnabled);
  readFlag("_forceShowGdprWindow", settings._forceShowGdprWindow);
  if (!ok) return std::nullopt;
  return settings;
}

}  // namespace Pylon
