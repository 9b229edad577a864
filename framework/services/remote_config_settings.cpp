/*
 * Builds the ordered table of default parameters on first use, partly from code and partly from a
 * deployment file. Parameters and AddParameter both make sure the table exists; building it seeds
 * the promo URL and then sends the user table through AddParameter, so a duplicate is refused
 * there just as for an outside caller. The table belongs to one instance, while the deployment
 * values sit in a static shared by the whole process. ToText and Echo turn values into text for
 * callers and log lines.
 */
#include "framework/services/remote_config_settings.hpp"

#include <fmt/format.h>

#include <array>
#include <cstdlib>

#include "engine/file_system.hpp"
#include "engine/log.hpp"
#include "framework/core/settings_reader.hpp"

namespace Pylon {

namespace {

constexpr std::string_view kDeploymentFile = "settings/remote_config.json";

using Rule = SettingsReader::FieldRule<RemoteConfigSettings::Deployment>;
using Deployment = RemoteConfigSettings::Deployment;
// Ties each JSON name to its member. A new deployment value needs a member, a rule here and an
// entry in BuiltInDeployment, whose list is filled by position.
constexpr std::array kDeploymentFields = {
    Rule::NonEmptyText("ConfigPromoURL", &Deployment::configPromoURL),
    Rule::NonEmptyText("interAndroid", &Deployment::interAndroid),
    Rule::NonEmptyText("rvAndroid", &Deployment::rvAndroid),
    Rule::NonEmptyText("bannerAndroid", &Deployment::bannerAndroid),
};

// The prices of the 75 fighter skins in store order: 500 to 37500 in steps of 500, no blanks.
std::string FighterCosts() {
  std::string costs;
  for (int price = 500; price <= 37500; price += 500) {
    // The comma goes before each price but the first, which gives "500,1000,1500" and so on with
    // none at the end.
    if (!costs.empty()) costs += ',';
    costs += std::to_string(price);
  }
  return costs;
}

RemoteConfigSettings::Deployment LoadDeployment() {
  std::optional<std::string> text = SettingsReader::Read("RemoteConfigSettings", kDeploymentFile, "deployment values");
  if (!text) {
    return RemoteConfigSettings::BuiltInDeployment();
  }
  std::optional<RemoteConfigSettings::Deployment> parsed = RemoteConfigSettings::ParseDeployment(*text, kDeploymentFile);
  if (!parsed) {
    engine::Log::Error("RemoteConfigSettings: using the built-in deployment values");
    return RemoteConfigSettings::BuiltInDeployment();
  }
  return *parsed;
}

}  // namespace

// When the list repeats a key the first entry wins, silently, because the result of Insert is
// dropped.
RemoteConfigSettings::ParameterMap::ParameterMap(std::initializer_list<Entry> entries) {
  for (const Entry& entry : entries) Insert(entry.first, entry.second);
}

bool RemoteConfigSettings::ParameterMap::Insert(std::string key, Value value) {
  if (index_.contains(key)) return false;
  // The index holds positions, not pointers, so it survives growth of the vector; it relies on
  // entries never being removed or reordered. With three entries stored, the new key gets position
  // 3, the size before the append. The key is copied here and moved only on the next line.
  index_.emplace(key, entries_.size());
  entries_.emplace_back(std::move(key), std::move(value));
  return true;
}

// The result points into the entry vector, so a later Insert can leave it dangling; use it before
// adding anything.
const RemoteConfigSettings::Value* RemoteConfigSettings::ParameterMap::Find(std::string_view key) const {
  auto it = index_.find(std::string(key));
  return it == index_.end() ? nullptr : &entries_[it->second].second;
}

const RemoteConfigSettings::ParameterMap& RemoteConfigSettings::Parameters() {
  if (!_parametersDictionary) InitParametersDictionary();
  return *_parametersDictionary;
}

void RemoteConfigSettings::AddParameter(const std::string& key, Value value) {
  // Built before the new key goes in, so a key that matches a built-in one is refused instead of
  // taking its place.
  if (!_parametersDictionary) InitParametersDictionary();
  if (!_parametersDictionary->Insert(key, std::move(value))) {
    engine::Log::Error("RemoteConfigSettings: You are trying to add parameter with \"" + key +
                       "\" key, but it already exists!");
  }
}

void RemoteConfigSettings::AddParameters(const ParameterMap& params) {
  for (const auto& [key, value] : params) AddParameter(key, value);
}

void RemoteConfigSettings::InitParametersDictionary() {
  // The table must exist before AddParameters runs, or adding would build it again.
  ParameterMap table;
  table.Insert("ConfigPromoURL", DeploymentValues().configPromoURL);
  _parametersDictionary = std::move(table);
  AddParameters(UserParameters());
}

// Keys are matched exactly, so "InterstitialPattern" ("2;0") and "Interstitial_Pattern" ("1,0")
// are separate parameters with separators of their own. The std::string wrapping picks the text
// alternative outright, as a bare literal is a pointer and could also convert to bool.
RemoteConfigSettings::ParameterMap RemoteConfigSettings::UserParameters() {
  const Deployment& deployment = DeploymentValues();
  return ParameterMap{
      {"InterstitialPattern", std::string("2;0")},
      {"_minInterDelay", std::string("30")},
      {"PromoPattern", std::string("default")},
      {"PromoChangeTimer", std::string("60")},
      {"PromoEnabled", std::string("0")},
      {"Rateus_bonus", std::string("10, 20")},
      {"MinInterDelay", std::string("30")},
      {"Interstitial_Pattern", std::string("1,0")},
      {"Cross_promotion_pylon_remote_configs", std::string("0")},
      {"interAndroid", deployment.interAndroid},
      {"rvAndroid", deployment.rvAndroid},
      {"bannerAndroid", deployment.bannerAndroid},
      {"allow_bannerinter", std::string("0")},
      {"score_inc1", std::string("100")},
      {"score_inc2", std::string("200")},
      {"lose_score", std::string("50,100")},
      {"healthCost_upgrade_inc", std::string("50")},
      {"powerCost_upgrade_inc", std::string("50")},
      {"upgrade_1_inc", std::string("9")},
      {"upgrade_2_3_inc", std::string("10")},
      {"upgrade_4_5_inc", std::string("12")},
      {"upgrades_inc", std::string("1")},
      {"upgrades_jump", std::string("5")},
      {"Fighters_costs", FighterCosts()},
      {"GetMoreCoins_shop", std::string("500")},
      {"rateusfirstshown", std::string("3")},
      {"sendNotificationAt", std::string("17")},
      {"rv_no_thanks_delay", std::string("2")},
      {"test_level", std::string("-1")},
      {"cheat_button", std::string("1")},
  };
}

std::string RemoteConfigSettings::ToText(const Value& value) {
  struct Visitor {
    std::string operator()(const std::string& text) const { return text; }
    std::string operator()(int64_t number) const { return std::to_string(number); }
    // fmt writes the shortest text that reads back as the same number: 0.1 gives "0.1", where
    // std::to_string would give "0.100000".
    std::string operator()(double number) const { return fmt::format("{}", number); }
    std::string operator()(bool flag) const { return flag ? "True" : "False"; }
  };
  return std::visit(Visitor{}, value);
}

std::string RemoteConfigSettings::Echo(std::string_view value) {
  if (value.size() <= kEchoLength) return std::string(value);
  // Reading value[cut] is in range because the text is longer than kEchoLength here. If a two-byte
  // character fills bytes 99 and 100, cut starts at 100, finds a continuation byte, steps to 99
  // and stops, so 99 bytes are kept before the ellipsis.
  std::size_t cut = kEchoLength;
  // Continuation bytes (10xxxxxx) belong to the character before them.
  while (cut > 0 && (static_cast<unsigned char>(value[cut]) & 0xC0) == 0x80) --cut;
  return std::string(value.substr(0, cut)) + "\u2026";
}

RemoteConfigSettings::Deployment RemoteConfigSettings::BuiltInDeployment() {
  // Placeholders: a promo address of our own domain and AdMob's public test units, so a build
  // without the settings file never shows live ads.
  return Deployment{
      "https://config.ringside.example/promo/config.json",
      "ca-app-pub-3940256099942544/1033173712",
      "ca-app-pub-3940256099942544/5224354917",
      "ca-app-pub-3940256099942544/6300978111",
  };
}

std::optional<RemoteConfigSettings::Deployment> RemoteConfigSettings::ParseDeployment(std::string_view json,
                                                                                       std::string_view fileName) {
  // Runs while the static in DeploymentValues is being initialised, so the starting values must
  // come from BuiltInDeployment; asking DeploymentValues here would re-enter that initialisation,
  // which is undefined behaviour.
  return SettingsReader::ParseFields(json, fileName, kDeploymentFields, BuiltInDeployment());
}

const RemoteConfigSettings::Deployment& RemoteConfigSettings::DeploymentValues() {
  // Read once per process: the values are the product's, the same for every World.
  static const Deployment deployment = LoadDeployment();
  return deployment;
}

}  // namespace Pylon
