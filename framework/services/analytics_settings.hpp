// AnalyticsSettings: the settings asset of the analytics provider — the attribution service's API
// key and the two privacy-consent switches (whether the consent machinery is on at all, and whether
// the consent window is shown even where consent rules do not apply). Read from
// content/settings/analytics.json by Load(); the code never writes them. AnalyticsProvider owns
// one; the service root reads the switches through it.
//
// The API key is a deployment setting: it lives in the settings file, never in code, and is never
// logged in full.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace Pylon {

class AnalyticsSettings {
 public:
  std::string _tenjinApiKey;
  bool _gdprConsentEnabled = false;
  bool _forceShowGdprWindow = false;

  const std::string& TenjinApiKey() const { return _tenjinApiKey; }
  bool GdprConsentEnabled() const { return _gdprConsentEnabled; }
  bool ForceShowGdprWindow() const { return _forceShowGdprWindow; }

  // The settings in the content folder; the built-in ones (no key, both switches off) with an
  // error line when the file is missing or wrong.
  static AnalyticsSettings Load();
  // The settings from the JSON text of `fileName`; nothing, with an error line, only when it is not
  // a JSON object. Missing keys keep their built-in values, and so does a key of the wrong type,
  // with an error line naming the file and the field.
  static std::optional<AnalyticsSettings> Parse(std::string_view json, std::string_view fileName);
};

}  // namespace Pylon
