/*
 * Ties JSON keys to the members of AnalyticsSettings through one table of field rules, which Parse
 * hands to SettingsReader together with the text.
 */
#include "framework/services/analytics_settings.hpp"

#include <array>

#include "framework/core/settings_reader.hpp"

namespace Pylon {

namespace {

constexpr std::string_view kSettingsFile = "settings/analytics.json";

using Rule = SettingsReader::FieldRule<AnalyticsSettings>;
// Each key matches its member's name, leading underscore included; with a key renamed here,
// existing settings files no longer set that field.
constexpr std::array kFields = {
    Rule::Text("_tenjinApiKey", &AnalyticsSettings::_tenjinApiKey),
    Rule::Flag("_gdprConsentEnabled", &AnalyticsSettings::_gdprConsentEnabled),
    Rule::Flag("_forceShowGdprWindow", &AnalyticsSettings::_forceShowGdprWindow),
};

}  // namespace

AnalyticsSettings AnalyticsSettings::Load() {
  return SettingsReader::Load<AnalyticsSettings>("AnalyticsSettings", kSettingsFile);
}

std::optional<AnalyticsSettings> AnalyticsSettings::Parse(std::string_view json, std::string_view fileName) {
  return SettingsReader::ParseFields(json, fileName, kFields);
}

}  // namespace Pylon
