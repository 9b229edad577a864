#include "framework/ads/ads_settings.hpp"

#include <nlohmann/json.hpp>

#include "engine/log.hpp"
#include "framework/services/settings_file.hpp"

namespace Pylon {

namespace {
constexpr std::string_view kSettingsFile = "settings/ads.json";
}  // namespace

AdsSettings AdsSettings::Load() {
  std::optional<std::string> text = SettingsFile::Read("AdsSettings", kSettingsFile);
  if (!text) return {};
  std::optional<AdsSettings> parsed = Parse(*text, kSettingsFile);
  if (!parsed) {
    engine::Log::Error("AdsSettings: using empty settings");
    return {};
  }
  return *parsed;
}

std::optional<AdsSettings> AdsSettings::Parse(std::string_view json, std::string_view fileName) {
  nlohmann::json doc = nlohmann::json::parse(json, nullptr, false);
  const std::string file(fileName);
  if (doc.is_discarded() || !doc.is_object()) {
    engine::Log::Error("Content '" + file + "' is not a JSON object");
    return std::nullopt;
  }
  AdsSettings settings;
  bool ok = true;
  auto read = [&](const char* key, auto& into) {
    auto it = doc.find(key);
    if (it == doc.end()) return;
    using T = std::decay_t<decltype(into)>;
    const bool fits = std::is_same_v<T, bool> ? it->is_boolean() : it->is_string();
    if (!fits) {
      engine::Log::Error("Content '" + file + "': " + key + (std::is_same_v<T, bool> ? ": must be true or false" : ": must be a text"));
      ok = false;
      return;
    }
    into = it->template get<T>();
  };
  read("_interstitialAndroid", settings._interstitialAndroid);
  read("_rVAndroid", settings._rVAndroid);
  read("_bannerAndroid", settings._bannerAndroid);
  read("_interstitialIOS", settings._interstitialIOS);
  read("_rVIOS", settings._rVIOS);
  read("_bannerIOS", settings._bannerIOS);
  read("_bannerDisabled", settings._bannerDisabled);
  read("_AndroidAdMobID", settings._AndroidAdMobID);
  read("_iOSAdMobID", settings._iOSAdMobID);
  read("_AppLovinSdkKey", settings._AppLovinSdkKey);
  if (!ok) return std::nullopt;
  return settings;
}

}  // namespace Pylon
