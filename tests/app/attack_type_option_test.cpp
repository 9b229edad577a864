// `--attack-type`: the duel mode a start asks for is stored as the tuning value "Attack Type", so
// the next start without the option plays it again, until another start asks for another.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "app/desktop_runner.hpp"
#include "tests/app/captured_run.hpp"

namespace {

TEST(AttackTypeOption, TheChosenModeIsKeptForTheNextStart) {
  char pattern[] = "/tmp/ringside-attack-type-XXXXXX";
  ASSERT_NE(mkdtemp(pattern), nullptr);
  const std::string dir = pattern;
  const auto start = [&dir](int attackType) {
    runner::DesktopOptions options;
    options.headless = true;
    options.frames = 120;
    options.seed = 5;
    options.dataPath = dir;
    options.autoplay.on = true;
    options.autoplay.levels = 0;
    options.attackType = attackType;
    return testing_run::Play(options);
  };
  // Level 1's combos: three strikes for the player, the bot's Reset between its two moves.
  const std::string mixed = "Exchange 1: 3 icons to strike, 2 to parry";
  const std::string alternating = "Exchange 1: 3 icons to strike, 0 to parry";
  const std::string powerBar = "You press at power";
  struct Step {
    int attackType;  // -1: no option
    const std::string* shows;
  };
  const Step steps[] = {{2, &mixed}, {-1, &mixed}, {1, &alternating}, {0, &powerBar}, {-1, &powerBar}};
  for (const Step& step : steps) {
    SCOPED_TRACE(step.attackType);
    const testing_run::Run run = start(step.attackType);
    EXPECT_EQ(run.code, 0) << run.err;
    EXPECT_NE(run.out.find(*step.shows), std::string::npos) << run.out;
  }
  std::filesystem::remove_all(dir);
}

}  // namespace
