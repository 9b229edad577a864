#include "game/services/game_parameters.hpp"

#include <charconv>
#include <cmath>

#include <fmt/format.h>

#include "base/number_text.hpp"
#include "engine/log.hpp"
#include "game/content/content.hpp"
#include "framework/services/base_remote_config_provider.hpp"
#include "framework/services/remote_config_settings.hpp"
#include "framework/services/service_provider.hpp"

namespace {

// The table a provider starts from, built once and only read after that.
const Pylon::RemoteConfigSettings::ParameterMap& BuiltInTable() {
  static const Pylon::RemoteConfigSettings::ParameterMap table = [] {
    Pylon::RemoteConfigSettings settings;
    return settings.Parameters();
  }();
  return table;
}

using content::Trim;
using Pylon::RemoteConfigSettings;

// The sane range of each numeric parameter, bounds included. A value that parses but falls outside
// is as much a console mistake as one that does not parse: a level index the table cannot build, a
// price step that turns a price negative, a delay of years. Pairs hold both numbers to the range.
struct Bounds {
  std::string_view key;
  double min;
  double max;
};
constexpr Bounds kBounds[] = {
    {"_minInterDelay", 0, 3600},
    {"MinInterDelay", 0, 3600},
    {"PromoChangeTimer", 0, 3600},
    {"PromoEnabled", 0, 1},
    {"Cross_promotion_pylon_remote_configs", 0, 1},
    {"allow_bannerinter", 0, 1},
    {"Rateus_bonus", 0, 1000000},
    {"score_inc1", 0, 1000000},
    {"score_inc2", 0, 1000000},
    {"lose_score", 0, 1000000},
    {"healthCost_upgrade_inc", 0, 1000000},
    {"powerCost_upgrade_inc", 0, 1000000},
    {"upgrade_1_inc", 0, 1000000},
    {"upgrade_2_3_inc", 0, 1000000},
    {"upgrade_4_5_inc", 0, 1000000},
    {"upgrades_inc", 0, 1000000},
    // 0 leaves the power increment flat; the builders never divide by it.
    {"upgrades_jump", 0, 1000000},
    {"GetMoreCoins_shop", 0, 1000000},
    {"rateusfirstshown", 0, 1000000},
    {"sendNotificationAt", 0, 23},
    {"rv_no_thanks_delay", 0, 60},
    // -1 plays the stored level.
    {"test_level", -1, GameParameters::kMaxLevelIndex},
    {"cheat_button", 0, 1},
};

const Bounds* FindBounds(std::string_view key) {
  for (const Bounds& bounds : kBounds) {
    if (bounds.key == key) return &bounds;
  }
  return nullptr;
}

bool InBounds(const Bounds& bounds, double value) { return value >= bounds.min && value <= bounds.max; }
bool InBounds(const Bounds& bounds, int value) { return InBounds(bounds, static_cast<double>(value)); }
bool InBounds(const Bounds& bounds, float value) { return InBounds(bounds, static_cast<double>(value)); }
bool InBounds(const Bounds& bounds, const std::pair<int, int>& value) {
  return InBounds(bounds, value.first) && InBounds(bounds, value.second);
}
// Whole bounds in decimal ("0 to 60"), as the console entry would be written.
std::string BoundText(double bound) { return fmt::format("{}", bound); }

// The text to parse: the provider's, else the built-in one.
std::optional<std::string> Lookup(std::string_view key) {
  if (Pylon::BaseRemoteConfigProvider* provider = Pylon::ServiceProvider::RemoteConfig()) {
    if (std::optional<std::string> value = provider->GetParameter(key)) return value;
    std::optional<std::string> builtIn = GameParameters::BuiltIn(key);
    if (builtIn) {
      engine::Log::Error("Parameter \"" + std::string(key) + "\" has no value; using the built-in \"" +
                         RemoteConfigSettings::Echo(*builtIn) + "\"");
    } else {
      engine::Log::Error("Parameter \"" + std::string(key) + "\" is not a known parameter");
    }
    return builtIn;
  }
  std::optional<std::string> builtIn = GameParameters::BuiltIn(key);
  if (!builtIn) engine::Log::Error("Parameter \"" + std::string(key) + "\" is not a known parameter");
  return builtIn;
}

// Reads key with parse; on a text that does not parse, or a value outside the key's range, says so
// and parses the built-in default.
template <class T, class Parse>
T Read(std::string_view key, std::string_view kind, T neutral, Parse parse) {
  std::optional<std::string> text = Lookup(key);
  if (!text) return neutral;
  const Bounds* bounds = FindBounds(key);
  std::string fault;
  if (std::optional<T> value = parse(*text)) {
    if (!bounds || InBounds(*bounds, *value)) return *value;
    fault = "is outside " + BoundText(bounds->min) + " to " + BoundText(bounds->max);
  } else {
    fault = "is not " + std::string(kind);
  }
  const std::string line =
      "Parameter \"" + std::string(key) + "\" " + fault + ": \"" + RemoteConfigSettings::Echo(*text) + "\"";
  std::optional<std::string> builtIn = GameParameters::BuiltIn(key);
  std::optional<T> fallback = builtIn ? parse(*builtIn) : std::nullopt;
  if (fallback) {
    engine::Log::Error(line + "; using the built-in \"" + RemoteConfigSettings::Echo(*builtIn) + "\"");
    return *fallback;
  }
  engine::Log::Error(line + "; using 0");
  return neutral;
}

}  // namespace

std::optional<std::string> GameParameters::BuiltIn(std::string_view key) {
  const Pylon::RemoteConfigSettings::Value* value = BuiltInTable().Find(key);
  if (!value) return std::nullopt;
  return Pylon::RemoteConfigSettings::ToText(*value);
}

std::optional<int> GameParameters::ParseInt(std::string_view text) {
  text = Trim(text);
  if (!text.empty() && text.front() == '+') {
    text.remove_prefix(1);
    if (!text.empty() && text.front() == '-') return std::nullopt;
  }
  if (text.empty()) return std::nullopt;
  int value = 0;
  auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return value;
}

std::optional<float> GameParameters::ParseFloat(std::string_view text) {
  text = Trim(text);
  if (!text.empty() && text.front() == '+') {
    text.remove_prefix(1);
    if (!text.empty() && text.front() == '-') return std::nullopt;
  }
  if (text.empty()) return std::nullopt;
  float value = 0;
  auto [end, error] = base::FromChars(text.data(), text.data() + text.size(), value);
  if (error != std::errc() || end != text.data() + text.size() || !std::isfinite(value)) return std::nullopt;
  return value;
}

std::optional<std::pair<int, int>> GameParameters::ParseIntPair(std::string_view text, char separator) {
  std::size_t at = text.find(separator);
  if (at == std::string_view::npos) return std::nullopt;
  std::optional<int> first = ParseInt(text.substr(0, at));
  std::optional<int> second = ParseInt(text.substr(at + 1));
  if (!first || !second) return std::nullopt;
  return std::pair{*first, *second};
}

std::string GameParameters::GetText(std::string_view key) { return Lookup(key).value_or(std::string()); }

int GameParameters::GetInt(std::string_view key) {
  return Read<int>(key, "a whole number", 0, [](const std::string& text) { return ParseInt(text); });
}

float GameParameters::GetFloat(std::string_view key) {
  return Read<float>(key, "a number", 0.0f, [](const std::string& text) { return ParseFloat(text); });
}

std::pair<int, int> GameParameters::GetIntPair(std::string_view key, char separator) {
  std::string kind = std::string("two whole numbers separated by \"") + separator + "\"";
  return Read<std::pair<int, int>>(key, kind, std::pair{0, 0},
                                   [separator](const std::string& text) { return ParseIntPair(text, separator); });
}
