// Joining shards: the parts of a run together are the whole run, and parts that are not one run —
// a shard missing or twice, other settings, a career in two parts — are refused.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <nlohmann/json.hpp>

#include "fixture.hpp"
#include "sim/report.hpp"

namespace {

using nlohmann::json;

// Eleven careers over four shards leave the last shard one short, so uneven parts are covered.
// Comparing the JSON also checks that the careers come back in their original order.
TEST(SimMerge, ShardsJoinedInAnyOrderEqualTheWholeRun) {
  const sim::Results whole = sim_test::MakeResults(11, 8, 100);
  std::vector<sim::Results> parts;
  for (const int shard : {2, 0, 3, 1}) parts.push_back(sim_test::ShardOf(whole, shard, 4));
  std::string error;
  const auto merged = sim::Merge(parts, &error);
  ASSERT_TRUE(merged) << error;
  EXPECT_EQ(json(*merged), json(whole));
  // The joined result must describe itself as an unsplit run, not as one of its parts.
  EXPECT_EQ(merged->settings.shardIndex, 0);
  EXPECT_EQ(merged->settings.shardCount, 1);

  // An unsplit run merges into itself.
  const auto alone = sim::Merge({whole}, &error);
  ASSERT_TRUE(alone) << error;
  EXPECT_EQ(json(*alone), json(whole));
}

// Every case starts from a fresh, valid split of seeds 1 to 9 into three parts of three careers,
// and spoils one thing, so the message can be tied to that change.
TEST(SimMerge, RefusesPartsThatAreNotOneRun) {
  const sim::Results whole = sim_test::MakeResults(9, 5, 1);
  const auto split = [&] {
    std::vector<sim::Results> parts;
    for (int shard = 0; shard < 3; ++shard) parts.push_back(sim_test::ShardOf(whole, shard, 3));
    return parts;
  };
  struct Case {
    const char* name;
    std::function<void(std::vector<sim::Results>&)> spoil;
    const char* message;
  };
  // Shards are numbered from 0 in the messages, so dropping the last of three reports 2/3. Some
  // changes break two rules at once: copying part 1 over part 2 also leaves shard 2 missing, but
  // the repeated shard is what must be reported. The part cut short leaves 3 + 2 + 3 = 8 careers.
  const Case cases[] = {
      {"nothing given", [](auto& p) { p.clear(); }, "no parts"},
      {"a shard missing", [](auto& p) { p.pop_back(); }, "shard 2/3 is missing"},
      {"a shard twice", [](auto& p) { p[2] = p[1]; }, "shard 1/3 is given more than once"},
      {"other remote values", [](auto& p) { p[1].settings.remoteConfig = "{\"levelReward\":\"2\"}"; }, "not of the same run"},
      {"another player model", [](auto& p) { p[2].settings.playerModel = "policy=none"; }, "not of the same run"},
      {"another shard count", [](auto& p) { p[1].settings.shardCount = 4; }, "not of the same run"},
      {"a career in two parts", [](auto& p) { p[0].careers.push_back(p[1].careers[0]); }, "in more than one part"},
      {"a part cut short", [](auto& p) { p[1].careers.pop_back(); }, "the parts hold 8 careers, the run has 9"},
      {"a career from another run", [](auto& p) { p[0].careers[0].seed = 500; }, "outside the run's seeds 1..9"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<sim::Results> parts = split();
    c.spoil(parts);
    std::string error;
    EXPECT_FALSE(sim::Merge(parts, &error));
    // The expected text may stand anywhere in the message, so the wording around it is free to
    // change.
    EXPECT_NE(error.find(c.message), std::string::npos) << error;
  }
}

}  // namespace
