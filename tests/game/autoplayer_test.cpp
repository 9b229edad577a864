// The autoplayer's narration: every line starts with the frame it was said in, the number a
// `--screenshot --frames N` run of the same seed needs to picture it, and counts read right in
// the singular.
#include "game/scenes/autoplayer.hpp"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "engine/prefs.hpp"
#include "engine/scenes.hpp"
#include "engine/testing/test_world.hpp"
#include "engine/time.hpp"
#include "game/scenes/main_scene.hpp"

namespace {

TEST(AutoplayerNarration, EveryLineCarriesTheFrameItWasSaidIn) {
  engine::testing::TestWorld tw;
  MainScene::Register(tw.world());
  tw.world().scenes().LoadScene(MainScene::kMainIndex);
  Autoplayer::Options options;
  options.matches = 0;
  Autoplayer* player = Autoplayer::Start(tw.world(), options);
  std::vector<std::string> said;
  std::vector<unsigned long long> frames;
  player->print = [&](const std::string& line) {
    said.push_back(line);
    frames.push_back(engine::Time::frameCount());
  };
  ASSERT_TRUE(tw.StepUntil([&] { return player->summary().presses >= 2; }, 60 * 60));
  ASSERT_GE(said.size(), 4u);
  for (std::size_t i = 0; i < said.size(); ++i) {
    unsigned long long frame = 0;
    ASSERT_EQ(std::sscanf(said[i].c_str(), "[f %llu] ", &frame), 1) << said[i];
    EXPECT_EQ(frame, frames[i]) << said[i];
  }
  EXPECT_EQ(said[0].find("— Level 1 — "), said[0].find(']') + 2) << said[0];
  EXPECT_NE(said[1].find("]   You press at power "), std::string::npos) << "the line's own indent is kept: " << said[1];
}

// A played run goes through the keyboard's way back once: Escape brings up the quit question, the
// player answers no through the UI, the question closes and the match plays on.
TEST(AutoplayerQuitQuestion, EscapeThenNoOnceAndTheMatchGoesOn) {
  engine::testing::TestWorld tw;
  MainScene::Register(tw.world());
  tw.world().scenes().LoadScene(MainScene::kMainIndex);
  Autoplayer::Options options;
  options.matches = 0;
  options.triesQuitQuestion = true;
  Autoplayer* player = Autoplayer::Start(tw.world(), options);
  std::vector<std::string> said;
  player->print = [&](const std::string& line) { said.push_back(line); };
  ASSERT_TRUE(tw.StepUntil([&] { return player->summary().presses >= 2; }, 60 * 60));
  int asked = 0;
  for (const std::string& line : said) asked += line.find("Escape asks to quit: no") != std::string::npos;
  EXPECT_EQ(asked, 1);
  ASSERT_GE(said.size(), 3u);
  EXPECT_NE(said[1].find("Escape asks to quit"), std::string::npos) << "asked before the first press: " << said[1];
  EXPECT_FALSE(tw.world().quitRequested());
}

TEST(AutoplayerNarration, SummaryCountsAreSingularForOne) {
  Autoplayer::Summary one;
  one.matches = one.victories = one.revivals = one.videosWatched = one.videosDeclined = one.upgrades = 1;
  one.presses = one.knockDowns = one.blocks = one.coins = 1;
  EXPECT_EQ(Autoplayer::SummaryLine(one),
            "Autoplay: 1 match, 1 won, 0 lost, 1 revival; 1 press, 1 block, 1 knock-down; 1 video watched, 1 "
            "declined; 1 upgrade; now at level 1 with 1 coin");
  Autoplayer::Summary none;
  EXPECT_EQ(Autoplayer::SummaryLine(none),
            "Autoplay: 0 matches, 0 won, 0 lost, 0 revivals; 0 presses, 0 blocks, 0 knock-downs; 0 videos watched, 0 "
            "declined; 0 upgrades; now at level 1 with 0 coins");
  Autoplayer::Summary many = one;
  many.matches = 2;
  many.coins = 11;
  many.knockDowns = 21;
  const std::string line = Autoplayer::SummaryLine(many);
  EXPECT_NE(line.find("2 matches,"), std::string::npos) << line;
  EXPECT_NE(line.find("21 knock-downs;"), std::string::npos) << line;
  EXPECT_NE(line.find("with 11 coins"), std::string::npos) << line;
}

}  // namespace

// A played run visits the settings once through the panel's buttons: sound off, on again, closed,
// and the match plays on with sound on.
TEST(AutoplayerSettings, TurnsTheSoundOffAndOnOnceAndTheMatchGoesOn) {
  engine::testing::TestWorld tw;
  MainScene::Register(tw.world());
  tw.world().scenes().LoadScene(MainScene::kMainIndex);
  Autoplayer::Options options;
  options.matches = 0;
  options.togglesSound = true;
  Autoplayer* player = Autoplayer::Start(tw.world(), options);
  std::vector<std::string> said;
  player->print = [&](const std::string& line) { said.push_back(line); };
  ASSERT_TRUE(tw.StepUntil([&] { return player->summary().presses >= 2; }, 60 * 60));
  int visits = 0;
  for (const std::string& line : said) visits += line.find("turns the sound off and on again") != std::string::npos;
  EXPECT_EQ(visits, 1);
  EXPECT_EQ(engine::Prefs::GetInt("Sound"), 1);
}
