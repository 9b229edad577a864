// The engine-analytics stand-in: events dropped while it is off, the real service's limits
// warned about while the event is still recorded, every line marked as the engine's.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <limits>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "sdk/engine_analytics/engine_analytics_service.hpp"

namespace {

using sdk::engine_analytics::AnalyticsResult;
using sdk::engine_analytics::EngineAnalyticsService;

// Sends events to the engine analytics service and compares the returned result, the journal lines
// and the warnings. Each test gets its own emptied folder and a sink that collects warnings, and
// names are read back only after a flush. Together the tests separate two ways of handling an
// event: switched off, the service drops it and says so in its result; over a limit, it warns but
// still writes the line. An event without a name is the exception, being warned about and not
// written.
class EngineAnalyticsServiceTest : public ::testing::Test {
 protected:
  EngineAnalyticsServiceTest() {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    folder = (std::filesystem::temp_directory_path() / "ringside_engine_analytics_test" / info->name()).string();
    std::filesystem::remove_all(folder);
    service.SetDataPath(folder);
    service.SetWarningSink([this](std::string_view message) { warnings.emplace_back(message); });
  }

  std::vector<std::string> Names() {
    service.Flush();
    std::vector<std::string> out;
    std::ifstream in(folder + "/analytics.jsonl");
    for (std::string line; std::getline(in, line);) {
      nlohmann::json doc = nlohmann::json::parse(line);
      EXPECT_EQ(doc["service"], "engine");
      out.push_back(doc["name"]);
    }
    return out;
  }

  std::string folder;
  EngineAnalyticsService service;
  std::vector<std::string> warnings;
};

TEST_F(EngineAnalyticsServiceTest, DropsEventsWhileSwitchedOff) {
  EXPECT_EQ(service.CustomEvent("on"), AnalyticsResult::Ok);
  service.SetEnabled(false);
  // The drop is reported through the return value alone: no line is written and the warning list
  // stays empty.
  EXPECT_EQ(service.CustomEvent("off", {{"k", "v"}}), AnalyticsResult::AnalyticsDisabled);
  service.SetEnabled(true);
  service.CustomEvent("again");
  EXPECT_EQ(Names(), (std::vector<std::string>{"on", "again"}));
  EXPECT_TRUE(warnings.empty());
}

TEST_F(EngineAnalyticsServiceTest, TypedParametersKeepTheirTypeInTheLine) {
  // Infinity has no JSON representation, so the expected line carries null for it while the other
  // values stay readable.
  const EngineAnalyticsService::TypedParameters params = {
      {"won", true}, {"lost", false}, {"level", std::int64_t{3}}, {"ratio", 0.25},
      {"who", std::string("red \"corner\"")}, {"broken", std::numeric_limits<double>::infinity()}};
  EXPECT_EQ(service.CustomEventTyped("level_victory", params), AnalyticsResult::Ok);
  service.Flush();
  std::ifstream in(folder + "/analytics.jsonl");
  std::string line;
  ASSERT_TRUE(std::getline(in, line));
  // The text is compared from the first comma on, which skips the time at the front. Comparing raw
  // text instead of parsed JSON also pins the parameter order and shows that 3 and true are
  // written without quotes.
  EXPECT_EQ(line.substr(line.find(',')),
            R"(,"service":"engine","name":"level_victory","params":{"won":true,"lost":false,"level":3,"ratio":0.25,"who":"red \"corner\"","broken":null}})");
  EXPECT_TRUE(warnings.empty());
}

TEST_F(EngineAnalyticsServiceTest, WarnsAtTheServiceLimitsAndStillRecords) {
  EngineAnalyticsService::Parameters ten;
  // The parameters are tiny on purpose: ten of them make 30 bytes and eleven make 34, far below
  // the limit of 500, so only the count can cause a warning.
  for (int i = 0; i < 10; ++i) ten.emplace_back("p" + std::to_string(i), "v");
  EngineAnalyticsService::Parameters eleven = ten;
  eleven.emplace_back("p10", "v");
  struct Case {
    std::string name;
    EngineAnalyticsService::Parameters params;
    std::string warning;  // empty: none
  };
  // The first case sits exactly on two limits, 100 characters and 10 parameters, and must stay
  // silent. In the "big" case the key counts too: 1 byte for "k" plus 500 for the value gives 501.
  const Case cases[] = {
      {std::string(100, 'n'), ten, ""},
      {std::string(101, 'n'), {}, "engine analytics: event \"" + std::string(101, 'n') +
                                      "\" has a name of 101 characters; the service accepts at most 100"},
      {"many", eleven, "engine analytics: event \"many\" has 11 parameters; the service accepts at most 10"},
      {"big", {{"k", std::string(500, 'v')}},
       "engine analytics: event \"big\" carries 501 bytes of parameters; the service accepts at most 500"},
      {"", {}, "engine analytics: an event without a name is refused"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name.substr(0, 8));
    // Only the warnings are cleared between cases, so the comparison below also proves that there
    // is exactly one. The journal keeps growing, which is why the names can be counted once after
    // the loop.
    warnings.clear();
    service.CustomEvent(c.name, c.params);
    if (c.warning.empty()) {
      EXPECT_TRUE(warnings.empty());
    } else {
      EXPECT_EQ(warnings, (std::vector<std::string>{c.warning}));
    }
  }
  EXPECT_EQ(Names().size(), 4u) << "all but the nameless one are recorded";
}

}  // namespace
