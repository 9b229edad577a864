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


// The readers are static and find their values through the service root, so a test picks its
// source by calling SetRemote or leaving it out. `log` collects the lines that rejected values
// produce, and most tests check the returned value and the line together.
class GameParametersTest : public ::testing::Test {
 protected:
  // Even an empty map installs a root and a provider, which then answers from its own built-in
  // table. That differs from not calling SetRemote, where no root exists at all.
  void SetRemote(std::map<std::string, std::string, std::less<>> remote) {
    tw.world().Build([&] {
      engine::GameObject* services = tw.Create("Services");
      auto* root = services->AddComponent<Pylon::ServiceProvider>();
      auto* provider = services->AddComponent<FixedRemoteConfig>();
      provider->remote = std::move(remote);
      root->_remoteConfig = provider;
      // Kept so that a test can swap the values between reads without building the services again;
      // null until SetRemote has run.
      provider_ = provider;
    });
  }

  // Declared before `log`, which is constructed from this world.
  TestWorld tw;
  FixedRemoteConfig* provider_ = nullptr;
  LogCapture log{tw.world()};
};

TEST_F(GameParametersTest, AnswersTheBuiltInTableWithoutAServiceRoot) {
  EXPECT_EQ(GameParameters::GetInt("score_inc2"), 200);
  EXPECT_EQ(GameParameters::GetInt("test_level"), -1);
  EXPECT_FLOAT_EQ(GameParameters::GetFloat("rv_no_thanks_delay"), 2.0f);
  EXPECT_EQ(GameParameters::GetIntPair("lose_score", ','), std::pair(50, 100));
  // Having no service root is a normal state for the readers, so they must not log anything about
  // it.
  EXPECT_EQ(log.entries().size(), 0u);
}

// Blanks around a number are accepted, also after the separator of a pair: " 300 " reads as 300
// and "20, 40" as 20 and 40.
TEST_F(GameParametersTest, ReadsTheProvidersValues) {
  SetRemote({{"score_inc2", " 300 "}, {"rv_no_thanks_delay", "1.5"}, {"lose_score", "20, 40"}});
  EXPECT_EQ(GameParameters::GetInt("score_inc2"), 300);
  EXPECT_FLOAT_EQ(GameParameters::GetFloat("rv_no_thanks_delay"), 1.5f);
  EXPECT_EQ(GameParameters::GetIntPair("lose_score", ','), std::pair(20, 40));
}

// The whole text has to fit the type: "1.0" is refused as a whole number although its value is
// one, and "2,5" is not cut to 2. An empty text counts as a value that was set and failed, so it
// is reported too.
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

TEST_F(GameParametersTest, AValueOutsideItsRangeGivesTheErrorLineAndTheBuiltInDefault) {
  struct Case {
    const char* key;
    const char* text;
    const char* line;
  };
  // These texts all parse and fail only on the range. 2147483647 still fits an int and 3e38 still
  // fits a float, so neither is caught as an overflow. In the pair "-10,100" one bad half discards
  // both numbers.
  const Case cases[] = {
      {"test_level", "2147483647", "\"test_level\" is outside -1 to 5000: \"2147483647\"; using the built-in \"-1\""},
      {"test_level", "-4", "\"test_level\" is outside -1 to 5000: \"-4\"; using the built-in \"-1\""},
      {"healthCost_upgrade_inc", "-50",
       "\"healthCost_upgrade_inc\" is outside 0 to 1000000: \"-50\"; using the built-in \"50\""},
      {"powerCost_upgrade_inc", "2000000000",
       "\"powerCost_upgrade_inc\" is outside 0 to 1000000: \"2000000000\"; using the built-in \"50\""},
      {"upgrades_jump", "-5", "\"upgrades_jump\" is outside 0 to 1000000: \"-5\"; using the built-in \"5\""},
      {"score_inc1", "-1", "\"score_inc1\" is outside 0 to 1000000: \"-1\"; using the built-in \"100\""},
      {"rv_no_thanks_delay", "3e38", "\"rv_no_thanks_delay\" is outside 0 to 60: \"3e38\"; using the built-in \"2\""},
      {"rv_no_thanks_delay", "-0.5", "\"rv_no_thanks_delay\" is outside 0 to 60: \"-0.5\"; using the built-in \"2\""},
      {"lose_score", "-10,100", "\"lose_score\" is outside 0 to 1000000: \"-10,100\"; using the built-in \"50,100\""},
  };
  SetRemote({});
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.key) + " = " + c.text);
    // Replacing the map is enough for the next row, because a reader asks the provider again on
    // each call and keeps no earlier value.
    provider_->remote = {{c.key, c.text}};
    // The key decides which typed reader applies. Wrapping it in a string_view compares the
    // characters; two bare pointers would compare addresses.
    if (std::string_view(c.key) == "rv_no_thanks_delay") {
      EXPECT_FLOAT_EQ(GameParameters::GetFloat(c.key), 2.0f);
    } else if (std::string_view(c.key) == "lose_score") {
      EXPECT_EQ(GameParameters::GetIntPair(c.key, ','), std::pair(50, 100));
    } else {
      // The expected number comes from the built-in table itself; the dereference needs a key that
      // the table knows, as those in the rows are.
      EXPECT_EQ(GameParameters::GetInt(c.key), std::stoi(*GameParameters::BuiltIn(c.key)));
    }
    // The log grows over all the rows, but a line quotes both key and text, so the two
    // "test_level" rows cannot stand in for each other.
    EXPECT_TRUE(log.Contains(LogLevel::Error, std::string("Parameter ") + c.line)) << c.line;
  }
}

// Both ends of a range are inclusive: 5000 and 60 are accepted at the top and 0 at the bottom,
// without a warning or an error.
TEST_F(GameParametersTest, TheBoundsThemselvesAreTaken) {
  SetRemote({{"test_level", "5000"}, {"upgrades_jump", "0"}, {"rv_no_thanks_delay", "60"}, {"score_inc2", "0"}});
  EXPECT_EQ(GameParameters::GetInt("test_level"), 5000);
  EXPECT_EQ(GameParameters::GetInt("upgrades_jump"), 0);
  EXPECT_FLOAT_EQ(GameParameters::GetFloat("rv_no_thanks_delay"), 60.0f);
  EXPECT_EQ(GameParameters::GetInt("score_inc2"), 0);
  EXPECT_EQ(log.CountAtLeast(LogLevel::Warning), 0);
}

TEST_F(GameParametersTest, AnEchoedValueIsCutToItsFirstHundredCharacters) {
  // Ten megabytes, read again at every scene load: the error line quotes enough to recognise it.
  SetRemote({{"score_inc1", std::string(10'000'000, 'x')}, {"score_inc2", std::string(99, 'a') + "\u00e9tage"}});
  EXPECT_EQ(GameParameters::GetInt("score_inc1"), 100);
  // The limit counts bytes. After 99 letters the accented one takes bytes 100 and 101 in UTF-8, so
  // a cut at 100 would leave half of it; the quote ends after 99 instead.
  EXPECT_EQ(GameParameters::GetInt("score_inc2"), 200);
  EXPECT_TRUE(log.Contains(LogLevel::Error, "Parameter \"score_inc1\" is not a whole number: \"" +
                                                std::string(100, 'x') + "\u2026\"; using the built-in \"100\""));
  // The cut falls before a character it would split.
  EXPECT_TRUE(log.Contains(LogLevel::Error, "Parameter \"score_inc2\" is not a whole number: \"" +
                                                std::string(99, 'a') + "\u2026\"; using the built-in \"200\""));
  for (const auto& entry : log.entries()) EXPECT_LT(entry.message.size(), 300u);
}

TEST_F(GameParametersTest, AnUnknownKeyIsReportedAndReadsAsZero) {
  EXPECT_EQ(GameParameters::GetInt("no_such_parameter"), 0);
  EXPECT_EQ(GameParameters::GetText("no_such_parameter"), "");
  // Two lines for two reads: the report is repeated on each call, whichever reader is used.
  EXPECT_EQ(log.Count(LogLevel::Error, "Parameter \"no_such_parameter\" is not a known parameter"), 2);
}

TEST(GameParametersParse, AcceptsBlanksAndASignAndNothingElse) {
  struct Case {
    const char* text;
    std::optional<int> value;
  };
  // One sign is allowed, so "+3" passes and "+-1" does not. A number too large for an int gives no
  // value instead of being clamped to the limit.
  const Case cases[] = {{"42", 42},          {" -7 ", -7},          {"+3", 3},         {"1.0", std::nullopt},
                        {"one", std::nullopt}, {"", std::nullopt},  {"+-1", std::nullopt}, {"99999999999", std::nullopt}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    // Comparing optionals keeps a failed parse apart from a parsed 0, which a plain int result
    // could not do.
    EXPECT_EQ(GameParameters::ParseInt(c.text), c.value);
  }
}

}  // namespace
