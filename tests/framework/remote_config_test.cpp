// The built-in remote-parameter table and the provider contract: key order and defaults, refused
// duplicates, missing keys, the synchronous fetch of the base provider, and a remote-style provider
// whose empty values never replace a default.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "engine/testing/log_capture.hpp"
#include "engine/testing/test_world.hpp"
#include "framework/services/base_remote_config_provider.hpp"
#include "framework/services/remote_config_settings.hpp"

namespace {

using engine::LogLevel;
using engine::testing::LogCapture;
using engine::testing::TestWorld;
using Pylon::BaseRemoteConfigProvider;
using Pylon::RemoteConfigSettings;

// Answers from its own "service" values first, as the remote-backed provider does, and falls back
// to the table only when the service has nothing or an empty text.
class ServiceBackedProvider : public BaseRemoteConfigProvider {
 public:
  // The transparent comparator std::less<> lets find take the string_view key as it is, with no
  // temporary std::string.
  std::map<std::string, std::string, std::less<>> service;

  std::optional<std::string> GetParameter(std::string_view key) override {
    auto it = service.find(key);
    if (it != service.end() && !it->second.empty()) return it->second;
    // Find answers a null pointer for a key the table lacks, and that becomes an empty optional. A
    // stored value goes through ToText because the table holds variants of more than one type.
    const RemoteConfigSettings::Value* stored = settings().Parameters().Find(key);
    if (stored) return RemoteConfigSettings::ToText(*stored);
    return std::nullopt;
  }
};

class RemoteConfigTest : public ::testing::Test {
 protected:
  TestWorld tw;
  // Declared after tw because its initializer needs the world; members are also destroyed in
  // reverse order, so the capture goes before the world it listens to.
  LogCapture log{tw.world()};
  // Init is not called here, so each test starts with the table as it stands before any fetch.
  BaseRemoteConfigProvider* provider = tw.Create("Services")->AddComponent<BaseRemoteConfigProvider>();
};

TEST(RemoteConfigSettings, HoldsThe31KeysInInsertionOrder) {
  RemoteConfigSettings settings;
  std::vector<std::string> keys;
  for (const auto& [key, value] : settings.Parameters()) keys.push_back(key);
  const std::vector<std::string> expected = {
      "ConfigPromoURL", "InterstitialPattern", "_minInterDelay", "PromoPattern", "PromoChangeTimer",
      "PromoEnabled", "Rateus_bonus", "MinInterDelay", "Interstitial_Pattern",
      "Cross_promotion_pylon_remote_configs", "interAndroid", "rvAndroid", "bannerAndroid", "allow_bannerinter",
      "score_inc1", "score_inc2", "lose_score", "healthCost_upgrade_inc", "powerCost_upgrade_inc",
      "upgrade_1_inc", "upgrade_2_3_inc", "upgrade_4_5_inc", "upgrades_inc", "upgrades_jump", "Fighters_costs",
      "GetMoreCoins_shop", "rateusfirstshown", "sendNotificationAt", "rv_no_thanks_delay", "test_level",
      "cheat_button"};
  // Comparing whole vectors checks count, spelling and order together. InterstitialPattern and
  // Interstitial_Pattern, like _minInterDelay and MinInterDelay, are separate keys, so neither of
  // a pair can be dropped as a repeat.
  EXPECT_EQ(keys, expected);
}

TEST_F(RemoteConfigTest, AnswersTheBuiltInDefaultsAsText) {
  struct Case {
    const char* key;
    const char* value;
  };
  const Case cases[] = {
      {"InterstitialPattern", "2;0"}, {"Rateus_bonus", "10, 20"}, {"score_inc1", "100"},
      {"score_inc2", "200"},          {"lose_score", "50,100"},   {"upgrades_inc", "1"},
      {"upgrades_jump", "5"},         {"rv_no_thanks_delay", "2"}, {"test_level", "-1"},
      {"cheat_button", "1"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.key);
    // The optional is compared with the text directly: an empty optional equals no text, so a
    // missing key fails here. The match is exact, down to the blank after the comma in "10, 20".
    EXPECT_EQ(provider->GetParameter(c.key), c.value);
  }
}

TEST_F(RemoteConfigTest, PricesThe75FightersFrom500To37500WithoutBlanks) {
  std::string costs = provider->GetParameter("Fighters_costs").value_or("");
  std::vector<int> prices;
  std::size_t start = 0;
  // The bound is <= so that an empty list or a trailing comma still yields one last empty piece.
  // std::stoi throws on that piece and the test fails, where < would end the loop quietly.
  while (start <= costs.size()) {
    std::size_t comma = costs.find(',', start);
    // For "500,1000" the first comma is at 3, so the piece is substr(0, 3) = "500" and start moves
    // to 4. The next search finds no comma, takes the rest, "1000", and the loop breaks.
    std::string piece = costs.substr(start, comma == std::string::npos ? std::string::npos : comma - start);
    // std::stoi skips leading blanks, so "500, 1000" would parse without complaint; the blank has
    // to be looked for separately.
    ASSERT_EQ(piece.find(' '), std::string::npos);
    prices.push_back(std::stoi(piece));
    if (comma == std::string::npos) break;
    start = comma + 1;
  }
  ASSERT_EQ(prices.size(), 75u);
  // Index 0 gives 500 * 1 = 500 and index 74 gives 500 * 75 = 37500.
  for (std::size_t i = 0; i < prices.size(); ++i) EXPECT_EQ(prices[i], 500 * static_cast<int>(i + 1));
}

TEST_F(RemoteConfigTest, DeploymentValuesAreAnHttpsUrlAndAdMobUnits) {
  // rfind with position 0 can match only at the very start, so a result of 0 means "begins with".
  // A missing key turns into an empty text and fails the check.
  EXPECT_EQ(provider->GetParameter("ConfigPromoURL").value_or("").rfind("https://", 0), 0u);
  for (const char* key : {"interAndroid", "rvAndroid", "bannerAndroid"}) {
    SCOPED_TRACE(key);
    std::string unit = provider->GetParameter(key).value_or("");
    EXPECT_EQ(unit.rfind("ca-app-pub-", 0), 0u);
    // An AdMob ad unit id has a slash between publisher and unit, while an app id has a tilde, so
    // an app id put here by mistake is caught.
    EXPECT_NE(unit.find('/'), std::string::npos);
  }
}

TEST(RemoteConfigSettings, ABadDeploymentFieldIsNamedAndOnlyItFallsBack) {
  TestWorld tw;
  LogCapture log(tw.world());
  const RemoteConfigSettings::Deployment builtIn = RemoteConfigSettings::BuiltInDeployment();
  // One field has the wrong type, one is empty and one is good. The first two fall back one by one
  // and the good one is kept, so a single mistake does not discard the whole file.
  auto spoilt = RemoteConfigSettings::ParseDeployment(R"({"rvAndroid": 7, "interAndroid": "", "bannerAndroid": "b/1"})",
                                                      "settings/remote_config.json");
  ASSERT_TRUE(spoilt);
  EXPECT_EQ(spoilt->rvAndroid, builtIn.rvAndroid);
  EXPECT_EQ(spoilt->interAndroid, builtIn.interAndroid);
  EXPECT_EQ(spoilt->bannerAndroid, "b/1");
  EXPECT_TRUE(log.Contains(LogLevel::Error,
                           "Content 'settings/remote_config.json': rvAndroid: must be a text that is not empty"));
  EXPECT_TRUE(log.Contains(LogLevel::Error,
                           "Content 'settings/remote_config.json': interAndroid: must be a text that is not empty"));
  // A field left out falls back to the built-in value in the same way as a bad one.
  auto partial = RemoteConfigSettings::ParseDeployment(R"({"rvAndroid": "ca-app-pub-1/2"})", "f.json");
  ASSERT_TRUE(partial);
  EXPECT_EQ(partial->rvAndroid, "ca-app-pub-1/2");
  EXPECT_EQ(partial->interAndroid, RemoteConfigSettings::BuiltInDeployment().interAndroid);
}

TEST_F(RemoteConfigTest, RefusesADuplicateKeyKeepingTheFirstValue) {
  provider->AddDefaultParameter("score_inc1", std::string("999"));
  EXPECT_EQ(provider->GetParameter("score_inc1"), "100");
  EXPECT_EQ(log.Count(LogLevel::Error,
                      "RemoteConfigSettings: You are trying to add parameter with \"score_inc1\" key, but it already "
                      "exists!"),
            1);
}

TEST_F(RemoteConfigTest, AddParametersRefusesEachDuplicateAndKeepsTheRest) {
  // Two of the four keys, score_inc1 and test_level, are already in the table, and good keys are
  // listed after a clash, so refusing one must not end the whole call.
  RemoteConfigSettings::ParameterMap extra{{"score_inc1", std::string("1")},
                                           {"new_key", std::string("a")},
                                           {"test_level", std::string("2")},
                                           {"other_key", std::string("b")}};
  provider->AddDefaultParameters(extra);
  EXPECT_EQ(provider->GetParameter("new_key"), "a");
  EXPECT_EQ(provider->GetParameter("other_key"), "b");
  EXPECT_EQ(provider->GetParameter("test_level"), "-1");
  // One line for each refused key, and none for the two accepted ones.
  EXPECT_EQ(log.CountAtLeast(LogLevel::Error), 2);
}

TEST_F(RemoteConfigTest, AMissingKeyAnswersNothingSilently) {
  EXPECT_EQ(provider->GetParameter("no_such_key"), std::nullopt);
  // The whole log is checked, not just errors: asking for an unknown key is an ordinary question
  // and leaves no line at any level.
  EXPECT_EQ(log.entries().size(), 0u);
}

TEST_F(RemoteConfigTest, AValueThatIsNotTextIsRefusedWithAnErrorLine) {
  provider->AddDefaultParameter("a_number", int64_t{5});
  EXPECT_EQ(provider->GetParameter("a_number"), std::nullopt);
  // The count is taken after both the add and the read, so it fixes one error line for the pair
  // without saying which call writes it.
  EXPECT_EQ(log.CountAtLeast(LogLevel::Error), 1);
}

TEST_F(RemoteConfigTest, InitRaisesFetchCompleteInsideTheCall) {
  int raised = 0;
  bool completedWhenRaised = false;
  provider->FetchComplete.Add([&] {
    ++raised;
    // The flag is read inside the handler because the order matters: it must be set before the
    // event is raised, or a listener that checks it would conclude the fetch is still open.
    completedWhenRaised = provider->FetchCompleted();
  });
  ASSERT_FALSE(provider->FetchCompleted());
  provider->Init();
  EXPECT_EQ(raised, 1);
  EXPECT_TRUE(completedWhenRaised);
  EXPECT_TRUE(provider->FetchCompleted());
}

TEST_F(RemoteConfigTest, InitDropsDefaultsAddedBeforeIt) {
  provider->AddDefaultParameter("early", std::string("x"));
  // Init starts again from the built-in table, so defaults of one's own have to be added after it,
  // as "late" is below.
  provider->Init();
  EXPECT_EQ(provider->GetParameter("early"), std::nullopt);
  provider->AddDefaultParameter("late", std::string("y"));
  EXPECT_EQ(provider->GetParameter("late"), "y");
  EXPECT_EQ(provider->GetParameter("test_level"), "-1");
}

TEST(ServiceBackedProvider, AnEmptyServiceValueNeverOverridesTheDefault) {
  TestWorld tw;
  auto* provider = tw.Create("Services")->AddComponent<ServiceBackedProvider>();
  // cheat_button is present but empty, so the table's "1" answers; score_inc1 has a text, so "150"
  // wins over the table's "100".
  provider->service = {{"cheat_button", ""}, {"score_inc1", "150"}};
  EXPECT_EQ(provider->GetParameter("cheat_button"), "1");
  EXPECT_EQ(provider->GetParameter("score_inc1"), "150");
  EXPECT_EQ(provider->GetParameter("nowhere"), std::nullopt);
}

TEST(RemoteConfigSettingsEcho, QuotesAValueWholeUpToAHundredBytesThenCutsItAtACharacter) {
  struct Case {
    std::string value;
    std::string echo;
  };
  const std::string hundred(100, 'v');
  // The limit counts bytes of the value, without the ellipsis. 100 bytes pass whole and 101 are
  // cut to 100 plus the mark. In the last row 98 bytes and a two-byte character make exactly 100,
  // so that character stays.
  const Case cases[] = {
      {"", ""},
      {"50,100", "50,100"},
      {hundred, hundred},
      {hundred + "w", hundred + "\u2026"},
      {std::string(10'000'000, 'v'), hundred + "\u2026"},
      // A two-byte character across the cut is left out whole rather than split.
      {std::string(99, 'v') + "\u00e9" + "tail", std::string(99, 'v') + "\u2026"},
      {std::string(98, 'v') + "\u00e9" + "tail", std::string(98, 'v') + "\u00e9\u2026"},
  };
  for (const Case& c : cases) {
    // The trace is cut as well, or a failure on the ten-million-byte row would print all of it.
    SCOPED_TRACE(c.value.substr(0, 120));
    EXPECT_EQ(Pylon::RemoteConfigSettings::Echo(c.value), c.echo);
  }
}

}  // namespace
