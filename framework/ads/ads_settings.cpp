/*
 * Maps the keys of the advertising settings JSON to the members of AdsSettings through one table
 * and leaves the reading to SettingsReader.
 */
#include "framework/ads/ads_settings.hpp"

#include <array>

#include "framework/core/settings_reader.hpp"

namespace Pylon {

namespace {

constexpr std::string_view kSettingsFile = "settings/ads.json";

using Rule = SettingsReader::FieldRule<AdsSettings>;
// Each rule pairs a JSON key with the member it fills, Text for strings and Flag for the bool. A
// new setting needs a rule here as well as a member, or Parse leaves it at its default.
constexpr std::array kFields = {
    Rule::Text("_interstitialAndroid", &AdsSettings::_interstitialAndroid),
    Rule::Text("_rVAndroid", &AdsSettings::_rVAndroid),
    Rule::Text("_bannerAndroid", &AdsSettings::_bannerAndroid),
    Rule::Text("_interstitialIOS", &AdsSettings::_interstitialIOS),
    Rule::Text("_rVIOS", &AdsSettings::_rVIOS),
    Rule::Text("_bannerIOS", &AdsSettings::_bannerIOS),
    Rule::Flag("_bannerDisabled", &AdsSettings::_bannerDisabled),
    Rule::Text("_AndroidAdMobID", &AdsSettings::_AndroidAdMobID),
    Rule::Text("_iOSAdMobID", &AdsSettings::_iOSAdMobID),
    Rule::Text("_AppLovinSdkKey", &AdsSettings::_AppLovinSdkKey),
};

}  // namespace

AdsSettings AdsSettings::Load() { return SettingsReader::Load<AdsSettings>("AdsSettings", kSettingsFile); }

std::optional<AdsSettings> AdsSettings::Parse(std::string_view json, std::string_view fileName) {
  return SettingsReader::ParseFields(json, fileName, kFields);
}

}  // namespace Pylon
