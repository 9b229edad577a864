#include "framework/services/analytics_settings.hpp"

#include "framework/services/settings_file.hpp"

namespace Pylon {

namespace {

constexpr std::string_view kSettingsFile = "settings/analytics.json";

}  // namespace

AnalyticsSettings AnalyticsSettings::Load() { return SettingsFile::Load<AnalyticsSettings>("AnalyticsSettings", kSettingsFile); }

std::optional<AnalyticsSettings> AnalyticsSettings::Parse(std::string_view json, std::string_view fileName) {
  std::optional<SettingsFields> fields = SettingsFields::Parse(json, fileName);
  if (!fields) return std::nullopt;
  AnalyticsSettings settings;
  fields->Text("_tenjinApiKey", settings._tenjinApiKey);
  fields->Flag("_gdprConsentEnabled", settings._gdprConsentEnabled);
  fields->Flag("_forceShowGdprWindow", settings._forceShowGdprWindow);
  if (!fields->ok()) return std::nullopt;
  return settings;
}

}  // namespace Pylon
