// The framework's settings reader from any bytes: the settings assets read through its field rules
// (analytics, ads, game services) and single fields of every kind the game's loaders pick.
#include <fmt/format.h>

#include "framework/ads/ads_settings.hpp"
#include "framework/core/settings_reader.hpp"
#include "framework/services/analytics_settings.hpp"
#include "framework/services/game_services_settings.hpp"
#include "fuzz/fuzz_support.hpp"

namespace {

using Pylon::SettingsReader;

// Asks for every key under five types in turn, whatever its value is: a key holding true is also
// requested as a number, a string, a list and raw JSON. A document that is not an object gives an
// empty string, since the keys of an array would be mere positions.
std::string Fields(const nlohmann::json& doc) {
  std::string out;
  if (!doc.is_object()) return out;
  for (const auto& [key, value] : doc.items()) {
    (void)value;
    // The list goes in as its size and the raw value as its type name, so a deeply nested value
    // still adds only one word to the line.
    out += fmt::format("{}: {} {} {} {} {}\n", key, SettingsReader::Field<bool>(doc, key, false, "fuzz.json"),
                       SettingsReader::Field<double>(doc, key, 0.5, "fuzz.json"),
                       SettingsReader::Field<std::string>(doc, key, "-", "fuzz.json"),
                       SettingsReader::Field<std::vector<std::string>>(doc, key, {}, "fuzz.json").size(),
                       SettingsReader::Field<nlohmann::json>(doc, key, {}, "fuzz.json").type_name());
  }
  return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text = fuzz::Text(data, size);
  // Each reader is tried on its own, so text that one refuses still reaches the others. Text that
  // all four refuse gives an empty string, which the comparison below accepts.
  auto once = [&] {
    std::string out;
    if (auto s = Pylon::AnalyticsSettings::Parse(text, "analytics.json")) {
      out += fmt::format("analytics {} {} {}\n", s->TenjinApiKey(), s->GdprConsentEnabled(), s->ForceShowGdprWindow());
    }
    if (auto s = Pylon::AdsSettings::Parse(text, "ads.json")) {
      out += fmt::format("ads {} {} {} {} {} {} {}\n", s->InterAdUnitID(), s->RVAdUnitID(), s->BannerAdUnitID(),
                         s->BannerDisabled(), s->AndroidAdMobID(), s->IOSAdMobID(), s->AppLovinSdkKey());
    }
    if (auto s = Pylon::GameServicesSettings::Parse(text, "game_services.json")) {
      out += fmt::format("game services {} {} {} {}\n", s->_authenticateOnStart, s->_leaderboardIDAndroid,
                         s->_leaderboardIDIOS, s->_showLeaderboardUI);
    }
    if (auto doc = SettingsReader::ParseDocument(text, "fuzz.json")) out += Fields(*doc);
    return out;
  };
  std::string first, second;
  // The log lines of each run are kept apart, because two runs can agree on the values while only
  // one of them logs an error, for instance through state left by the first.
  std::vector<std::string> firstLines = fuzz::Logged([&] { first = once(); });
  std::vector<std::string> secondLines = fuzz::Logged([&] { second = once(); });
  fuzz::RequireSame("two reads of the same bytes", first, second);
  fuzz::RequireSame("the log lines of two reads", fmt::format("{}", fmt::join(firstLines, "\n")),
                    fmt::format("{}", fmt::join(secondLines, "\n")));
  return 0;
}
