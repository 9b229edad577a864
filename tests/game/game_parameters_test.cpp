// The game's typed parameter readers: the built-in table without a service root, the provider's
// values with one, and the error line plus built-in default for text that does not parse.
#include "game/services/game_parameters.hpp"

#include <gtest/gtest.h>

#include "tests/game/fixed_remote_config.hpp"

#include <map>
#include <string>

#include "engine/testing/log_capture.hpp"
#include "engine/testing/test_world.hpp"
#include "framework/services/base_remote_config_provider.hpp"
#include "framework/services/service_provider.hpp"

namespace {

using engine::LogLevel;
using engine::testing::LogCapture;
using engine::testing::TestWorld;


class GameParametersTest : public ::testing::Test {
 protected:
  void SetRemote(std::map<std::string, std::string, std::less<>> remote) {
    tw.world().Build([&] {
      engine::GameObject* services = tw.Create("Services");
      auto* root = services->AddComponent<Pylon::ServiceProvider>();
      auto* provider = services->AddComponent<FixedRemoteConfig>();
      provider->remote = std::move(remote);
      root->_remoteConfig = provider;
    });
  }

  TestWorld tw;
  LogCapture log{tw.world()};
};

TEST_F(GameParametersTest, AnswersTheBuiltInTableWithoutAServiceRoot) {
  EXPECT_EQ(GameParameters::GetInt("score_inc2"), 200);
  EXPECT_EQ(GameParameters::GetInt("test_level"), -1);
  EXPECT_FLOAT_EQ(GameParameters::GetFloat("rv_no_thanks_delay"), 2.0f);
  EXPECT_EQ(GameParameters::GetIntPair("lose_score", ','), std::pair(50, 100));
  EXPECT_EQ(log.entries().size(), 0u);
}

TEST_F(GameParametersTest, ReadsTheProvidersValues) {
  SetRemote({{"score_inc2", " 300 "}, {"rv_no_thanks_delay", "1.5"}, {"lose_score", "20, 40"}});
  EXPECT_EQ(GameParameters::GetInt("score_inc2"), 300);
  EXPECT_FLOAT_EQ(GameParameters::GetFloat("rv_no_thanks_delay"), 1.5f);
  EXPECT_EQ(GameParameters::GetIntPair("lose_score", ','), std::pair(20, 40));
}

TEST_F(GameParametersTest, TextThatDoesNotParseGivesTheErrorLineAndTheBuiltInDefault) {
  SetRemote({{"score_inc1", "1.0"}, {"rv_no_thanks_delay", "2,5"}, {"lose_score", "50"}, {"upgrades_jump", ""}});
  EXPECT_EQ(GameParameters::GetInt("score_inc1"), 100);
  EXPECT_FLOAT_EQ(GameParameters::GetFloat("rv_no_thanks_delay"), 2.0f);
  EXPECT_EQ(GameParameters::GetIntPair("lose_score", ','), std::pair(50, 100));
  EXPECT_EQ(GameParameters::GetInt("upgrades_jump"), 5);
  const char* lines[] = {
      "Parameter \"score_inc1\" is not a whole number: \"1.0\"; using the built-in \"100\"",
      "Parameter \"rv_no_thanks_delay\" is not a number: \"2,5\"; using the built-in \"2\"",
      "Parameter \"lose_score\" is not two whole numbers separated by \",\": \"50\"; using the built-in \"50,100\"",
      "Parameter \"upgrades_jump\" is not a whole number: \"\"; using the built-in \"5\"",
  };
  for (const char* line : lines) EXPECT_TRUE(log.Contains(LogLevel::Error, line)) << line;
}

TEST_F(GameParametersTest, AnUnknownKeyIsReportedAndReadsAsZero) {
  EXPECT_EQ(GameParameters::GetInt("no_such_parameter"), 0);
  EXPECT_EQ(GameParameters::GetText("no_such_parameter"), "");
  EXPECT_EQ(log.Count(LogLevel::Error, "Parameter \"no_such_parameter\" is not a known parameter"), 2);
}

TEST(GameParametersParse, AcceptsBlanksAndASignAndNothingElse) {
  struct Case {
    const char* text;
    std::optional<int> value;
  };
  const Case cases[] = {{"42", 42},          {" -7 ", -7},          {"+3", 3},         {"1.0", std::nullopt},
                        {"one", std::nullopt}, {"", std::nullopt},  {"+-1", std::nullopt}, {"99999999999", std::nullopt}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(GameParameters::ParseInt(c.text), c.value);
  }
}

}  // namespace
