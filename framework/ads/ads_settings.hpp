// AdsSettings: the advertising settings asset edited with the project — the ad unit identifiers per
// platform, the banner switch, the AdMob application identifiers and the AppLovin SDK key. Read
// from content/settings/ads.json by Load(). The rewarded-video path reads none of it: the ad units
// in use come from the remote parameters with their built-in fallbacks.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace Pylon {

class AdsSettings {
 public:
  std::string _interstitialAndroid, _rVAndroid, _bannerAndroid;
  std::string _interstitialIOS, _rVIOS, _bannerIOS;
  bool _bannerDisabled = false;
  std::string _AndroidAdMobID, _iOSAdMobID;
  std::string _AppLovinSdkKey;

  // The Android identifiers.
  const std::string& InterAdUnitID() const { return _interstitialAndroid; }
  const std::string& RVAdUnitID() const { return _rVAndroid; }
  const std::string& BannerAdUnitID() const { return _bannerAndroid; }
  bool BannerDisabled() const { return _bannerDisabled; }
  const std::string& AndroidAdMobID() const { return _AndroidAdMobID; }
  const std::string& IOSAdMobID() const { return _iOSAdMobID; }
  const std::string& AppLovinSdkKey() const { return _AppLovinSdkKey; }

  // The settings in the content folder; the built-in (empty) ones with an error line when the
  // file is missing or wrong.
  static AdsSettings Load();
  // The settings from JSON text; nothing, with an error line, only when it is not a JSON object.
  // Missing keys keep their empty values, and so does a key of the wrong type, with an error line
  // naming the file and the field.
  static std::optional<AdsSettings> Parse(std::string_view json, std::string_view fileName);
};

}  // namespace Pylon
