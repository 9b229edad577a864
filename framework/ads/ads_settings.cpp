#include "framework/ads/ads_settings.hpp"

#include "framework/services/settings_file.hpp"

namespace Pylon {

namespace {
constexpr std::string_view kSettingsFile = "settings/ads.json";
}  // namespace

AdsSettings AdsSettings::Load() { return SettingsFile::Load<AdsSettings>("AdsSettings", kSettingsFile); }

std::optional<AdsSettings> AdsSettings::Parse(std::string_view json, std::string_view fileName) {
  std::optional<SettingsFields> fields = SettingsFields::Parse(json, fileName);
  if (!fields) return std::nullopt;
  AdsSettings settings;
  fields->Text("_interstitialAndroid", settings._interstitialAndroid);
  fields->Text("_rVAndroid", settings._rVAndroid);
  fields->Text("_bannerAndroid", settings._bannerAndroid);
  fields->Text("_interstitialIOS", settings._interstitialIOS);
  fields->Text("_rVIOS", settings._rVIOS);
  fields->Text("_bannerIOS", settings._bannerIOS);
  fields->Flag("_bannerDisabled", settings._bannerDisabled);
  fields->Text("_AndroidAdMobID", settings._AndroidAdMobID);
  fields->Text("_iOSAdMobID", settings._iOSAdMobID);
  fields->Text("_AppLovinSdkKey", settings._AppLovinSdkKey);
  if (!fields->ok()) return std::nullopt;
  return settings;
}

}  // namespace Pylon
