// The rating prompt built as the main scene builds it, driven through its buttons: the first offer
// at the level "rateusfirstshown" names, the 48-hour gap on the local clock, a stored time that
// does not parse, the answers (store page and "isRate" only for four stars and more, "Rate_Box_tap"
// for every answer), the slide in and out on game time, the S key of development builds and the
// autoplayer's answer.
#include "game/services/rate_me.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/input.hpp"
#include "engine/prefs.hpp"
#include "engine/testing/log_capture.hpp"
#include "engine/testing/test_world.hpp"
#include "engine/testing/ui_pointer.hpp"
#include "engine/time.hpp"
#include "framework/core/analytics_sink.hpp"
#include "game/core/match_context.hpp"
#include "game/match/game_manager.hpp"
#include "game/scenes/autoplayer.hpp"
#include "game/scenes/rate_panel.hpp"

namespace {

using namespace std::chrono;
using engine::Prefs;
using engine::testing::TestWorld;

// Early morning on purpose of format: the stored text must read "2026-12-25 04:53:39", so the
// one-digit hour shows that TimeText pads with zeros.
const RateMe::LocalTime kNow = local_days{year{2026} / 12 / 25} + hours{4} + minutes{53} + seconds{39};

// The constructor only prepares the screen, the analytics sink and the level index. The prompt
// comes from Build, which a test calls after writing the stored values the prompt should find.
class RateMeTest : public ::testing::Test {
 protected:
  RateMeTest() {
    tw.host().SetScreen({540, 960, 160});
    // Keeps the event names in order and drops their parameters; the tests count "Rate_Box_tap" in
    // this list.
    Pylon::AnalyticsSink::Current().send = [this](std::string_view name, const Pylon::AnalyticsSink::Params&) {
      sent.emplace_back(name);
    };
    // Reads the member at each call, so Win can move to another level after the prompt is built.
    MatchContext::Current().levelIndex = [this] { return levelIndex; };
  }

  // Builds the controller and the prompt; what is stored beforehand is what the prompt wakes to.
  void Build() {
    game = tw.Create("Managers")->AddComponent<GameManager>();
    rate = RatePanel::Build(tw.world(), game);
    // The prompt asks for the time through this hook, so the 48-hour gap is measured against `now`
    // and not the machine's clock.
    rate->localNow = [this] { return now; };
    tw.StepFrames(1);
  }

  // Wins the level with zero-based index `index`, and lets the prompt slide in if it comes.
  void Win(int index) {
    // Indexes are zero-based while the prompt's setting counts from one: index 2 is level 3.
    levelIndex = index;
    // Puts the finished match back to WAIT, so one GameManager can win several times in a test.
    game->status = GameStatus::WAIT;
    game->Success();
    // The slide takes about a second of game time; 1.2 s leaves the panel settled and ready for
    // taps.
    tw.StepSeconds(1.2);
  }

  // Taps the object's place on the screen instead of calling its handler, so whatever covers the
  // button takes the tap. A failed ASSERT here leaves only this helper; the test itself goes on.
  void Tap(engine::GameObject* object) {
    ASSERT_TRUE(object);
    engine::testing::TapOn(tw, *object->GetComponent<engine::RectTransform>());
  }
  // `count` must be at least 1, since the stars are indexed from zero: ChooseStars(2) taps
  // stars[1].
  void ChooseStars(int count) { Tap(&rate->_rateMeStars->stars[count - 1].starButton->gameObject()); }

  // Declared before the log, which is built from its world and must be destroyed before it.
  TestWorld tw;
  engine::testing::LogCapture log{tw.world()};
  std::vector<std::string> sent;
  GameManager* game = nullptr;
  RateMe* rate = nullptr;
  int levelIndex = 0;
  RateMe::LocalTime now = kNow;
};

TEST_F(RateMeTest, FirstOfferComesAtTheLevelRateusfirstshownNamesOnAFreshInstall) {
  Build();
  EXPECT_EQ(rate->rateUsFirstShown, 3);
  // The defaults "absent" and -1 would come back if the keys were missing, so these two lines show
  // that building the prompt stores its initial values.
  EXPECT_EQ(Prefs::GetString("LastOfferTimeString", "absent"), "");
  EXPECT_EQ(Prefs::GetInt("isRate", -1), 0);
  Win(0);
  Win(1);
  EXPECT_FALSE(rate->isOpenPanel);
  EXPECT_FALSE(game->AnyPanelOpen());
  Win(2);
  EXPECT_TRUE(rate->isOpenPanel);
  EXPECT_TRUE(game->AnyPanelOpen()) << "the open prompt holds the duel";
  // The time is stored as the panel opens, before the player answers, so the gap runs from the
  // offer and not from the answer.
  EXPECT_EQ(Prefs::GetString("LastOfferTimeString"), "2026-12-25 04:53:39");
}

// Each case builds its own world and prompt, with the last offer stored before the prompt is
// built. No frame is stepped after Success, so the decision has to fall within that call.
TEST_F(RateMeTest, OffersAgainOnlyMoreThan48LocalHoursAfterTheLastOffer) {
  struct Case {
    minutes since;
    bool offered;
  };
  // The limit itself is excluded: exactly 48 hours is still too soon. The negative case stores a
  // time one hour ahead of the clock, as after the clock was set back, and gets no offer either.
  const Case cases[] = {{hours{47}, false}, {hours{48}, false}, {hours{49}, true}, {-hours{1}, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.since.count());
    TestWorld fresh;
    fresh.host().SetScreen({540, 960, 160});
    // Level 10, well past the first offer's level, leaves the time gap to decide the result.
    MatchContext::Current().levelIndex = [] { return 9; };
    Prefs::SetString("LastOfferTimeString", RateMe::TimeText(kNow - c.since));
    GameManager* g = fresh.Create("Managers")->AddComponent<GameManager>();
    RateMe* r = RatePanel::Build(fresh.world(), g);
    r->localNow = [] { return kNow; };
    g->status = GameStatus::WAIT;
    g->Success();
    EXPECT_EQ(r->isOpenPanel, c.offered);
    // Only an offer moves the stored time. At 49 hours "2026-12-23 03:53:39" becomes "2026-12-25
    // 04:53:39"; at 47 hours the old text stays, so a refused offer does not restart the gap.
    EXPECT_EQ(Prefs::GetString("LastOfferTimeString"), RateMe::TimeText(c.offered ? kNow : kNow - c.since));
  }
}

TEST_F(RateMeTest, StoredTimeReadsBackAsTheSameLocalDateAndTime) {
  // Covers a leap day, the last second of a day, midnight, and a year before 2000.
  for (RateMe::LocalTime t : {kNow, local_days{year{2028} / 2 / 29} + hours{23} + minutes{59} + seconds{59},
                              local_days{year{1999} / 12 / 31} + seconds{0}}) {
    SCOPED_TRACE(RateMe::TimeText(t));
    EXPECT_EQ(RateMe::ParseTime(RateMe::TimeText(t)), t);
  }
}

TEST_F(RateMeTest, StoredTimeThatDoesNotParseCountsAsNeverOffered) {
  // In turn: no date at all, a day February lacks, an hour past 23, a wrong separator, a trailing
  // space, and a sign where a digit belongs though the length is right.
  for (const char* text : {"yesterday", "2026-02-30 10:00:00", "2026-12-25 24:00:00", "2026-12-25T04:53:39",
                           "2026-12-25 04:53:39 ", "-026-12-25 04:53:39"}) {
    SCOPED_TRACE(text);
    EXPECT_FALSE(RateMe::ParseTime(text));
  }
  // Must be stored before Build, and is a readable date in another format: the parser accepts one
  // layout only.
  Prefs::SetString("LastOfferTimeString", "12/25/2026 4:53 AM");
  Build();
  Win(5);
  EXPECT_TRUE(rate->isOpenPanel);
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error,
                           "RateMe: \"12/25/2026 4:53 AM\" under LastOfferTimeString is not a local date and time; "
                           "counted as never offered"));
  // The offer replaces the unreadable text with a valid time, so the next check has a gap to
  // measure.
  EXPECT_EQ(Prefs::GetString("LastOfferTimeString"), "2026-12-25 04:53:39");
}

// The cases separate the two conditions: three stars fail although submitted, and five stars fail
// when the panel is closed without RATE.
TEST_F(RateMeTest, OnlyFourStarsAndMoreSubmittedOpenTheStorePageAndEndTheOffers) {
  struct Case {
    int stars;
    bool submit;  // RATE, else the close button
    bool toStore;
  };
  const Case cases[] = {{3, true, false}, {4, true, true}, {5, true, true}, {5, false, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.stars) + (c.submit ? " submitted" : " closed"));
    TestWorld fresh;
    fresh.host().SetScreen({540, 960, 160});
    std::vector<std::string> events;
    Pylon::AnalyticsSink::Current().send = [&](std::string_view name, const Pylon::AnalyticsSink::Params&) {
      events.emplace_back(name);
    };
    int index = 4;
    MatchContext::Current().levelIndex = [&] { return index; };
    GameManager* g = fresh.Create("Managers")->AddComponent<GameManager>();
    RateMe* r = RatePanel::Build(fresh.world(), g);
    // Captured by reference below, so advancing it later moves the prompt's clock too.
    RateMe::LocalTime clock = kNow;
    r->localNow = [&] { return clock; };
    fresh.StepFrames(1);
    g->status = GameStatus::WAIT;
    g->Success();
    fresh.StepSeconds(1.2);
    ASSERT_TRUE(r->settled());
    auto tap = [&](engine::GameObject* object) {
      ASSERT_TRUE(object);
      engine::testing::TapOn(fresh, *object->GetComponent<engine::RectTransform>());
    };
    tap(&r->_rateMeStars->stars[c.stars - 1].starButton->gameObject());
    EXPECT_EQ(r->_rateMeStars->StarsCount(), c.stars);
    tap(c.submit ? RatePanel::SubmitButton(*r) : RatePanel::CloseButton(*r));
    // Comparing the whole list also catches a page opened twice.
    const std::vector<std::string> store = {"market://details?id=com.ringside.game"};
    EXPECT_EQ(fresh.host().openedURLs(), c.toStore ? store : std::vector<std::string>{});
    EXPECT_EQ(Prefs::GetInt("isRate"), c.toStore ? 1 : 0);
    // The close button counts as an answer as well, so the fourth case expects one event too.
    EXPECT_EQ(std::count(events.begin(), events.end(), "Rate_Box_tap"), 1);
    EXPECT_TRUE(r->isOpenPanel) << "still closing";
    fresh.StepSeconds(1.1);
    EXPECT_FALSE(r->isOpenPanel);
    EXPECT_FALSE(g->AnyPanelOpen());

    // The next victory, two days on.
    clock += hours{49};
    // With 49 hours gone, the gap no longer prevents an offer; what differs between the cases is
    // "isRate", which ends the offers once the store page was opened.
    ++index;
    g->status = GameStatus::WAIT;
    g->Success();
    EXPECT_EQ(r->isOpenPanel, !c.toStore);
  }
}

TEST_F(RateMeTest, SubmitIsCoveredUntilAStarIsChosen) {
  Build();
  Win(2);
  // The tap lands on _blockerSubmit, which lies over the button, so no answer is sent and the
  // panel does not start to close.
  Tap(RatePanel::SubmitButton(*rate));
  EXPECT_TRUE(rate->settled()) << "the cover took the tap";
  EXPECT_EQ(std::count(sent.begin(), sent.end(), "Rate_Box_tap"), 0);
  // Choosing a star swaps the greeting for the thanks and removes the cover, so the same tap below
  // reaches the button.
  ChooseStars(2);
  EXPECT_TRUE(rate->_thankYou->activeSelf());
  EXPECT_FALSE(rate->_enjoy->activeSelf());
  EXPECT_FALSE(rate->_blockerSubmit->activeSelf());
  Tap(RatePanel::SubmitButton(*rate));
  EXPECT_EQ(std::count(sent.begin(), sent.end(), "Rate_Box_tap"), 1);
}

TEST_F(RateMeTest, SlidesInToTheScreenCentreAndOutOnGameTime) {
  Build();
  engine::RectTransform& panel = *rate->_ratePanel;
  // Kept to check that the slide out ends exactly where the slide in began.
  const glm::vec2 parked = panel.anchoredPosition();
  EXPECT_FLOAT_EQ(parked.y, rate->posYAnchor);
  EXPECT_GE(panel.screenRect().y, 960.0f) << "hidden above the screen";

  // Scale 0 stops game time while frames go on: the panel counts as open from ShowOffer, yet it
  // must not move.
  engine::Time::SetTimeScale(0);
  rate->ShowOffer(true);
  tw.StepSeconds(2);
  EXPECT_TRUE(rate->isOpenPanel);
  EXPECT_EQ(panel.anchoredPosition(), parked) << "a stopped game holds the slide";

  engine::Time::SetTimeScale(1);
  tw.StepSeconds(1.1);
  ASSERT_TRUE(rate->settled());
  // Half of the 540 by 960 screen set in the constructor.
  EXPECT_NEAR(panel.screenRect().center().x, 270, 0.5);
  EXPECT_NEAR(panel.screenRect().center().y, 480, 0.5);
  EXPECT_FLOAT_EQ(rate->_blocker->GetComponent<engine::Image>()->color().w, 0.8f);

  // Halfway out the prompt still counts as open and its blocker still holds taps; both end only
  // with the slide, after 0.5 + 0.6 = 1.1 s.
  rate->ShowOffer(false);
  tw.StepSeconds(0.5);
  EXPECT_TRUE(rate->isOpenPanel);
  EXPECT_TRUE(rate->_blocker->activeSelf());
  tw.StepSeconds(0.6);
  EXPECT_FALSE(rate->isOpenPanel);
  EXPECT_FALSE(rate->_blocker->activeSelf());
  EXPECT_EQ(panel.anchoredPosition(), parked);
  EXPECT_FLOAT_EQ(panel.transform().localScale().x, 0.6f);
}

TEST(RateMeKey, TheSKeyOpensThePanelInDevelopmentBuildsOnly) {
  for (bool debugBuild : {true, false}) {
    SCOPED_TRACE(debugBuild);
    engine::World::Settings settings = TestWorld::DefaultSettings();
    settings.debugBuild = debugBuild;
    TestWorld tw(settings);
    tw.host().SetScreen({540, 960, 160});
    // Built without a match controller: the key must open the panel with no match behind it.
    RateMe* rate = RatePanel::Build(tw.world(), nullptr);
    tw.StepFrames(1);
    // The key is queued first and takes effect in the frame stepped next.
    tw.world().input().QueueKeyDown('s');
    tw.StepFrames(1);
    EXPECT_EQ(rate->isOpenPanel, debugBuild);
    EXPECT_EQ(engine::Prefs::GetString("LastOfferTimeString"), "") << "a look at the panel is no offer";
  }
}

TEST_F(RateMeTest, AutoplayerAnswersThroughTheButtonsOnceThePanelHasSlidIn) {
  Build();
  Autoplayer::Options options;
  options.matches = 0;
  options.seed = 11;
  Autoplayer* player = Autoplayer::Start(tw.world(), options);
  std::vector<std::string> said;
  player->print = [&](const std::string& line) { said.push_back(line); };
  levelIndex = 2;
  game->status = GameStatus::WAIT;
  game->Success();
  tw.StepSeconds(0.5);
  // StarsCount stays 0 halfway through the slide, so the autoplayer must wait for the panel to
  // settle.
  EXPECT_EQ(rate->_rateMeStars->StarsCount(), 0) << "no press while the panel slides";
  ASSERT_TRUE(tw.StepUntil([&] { return !rate->isOpenPanel; }, 600));
  // The number of stars is the autoplayer's choice, so the checks below derive their expectations
  // from it: "isRate" becomes 1 from four stars up, and the printed line uses the singular for one
  // star.
  const int stars = rate->_rateMeStars->StarsCount();
  ASSERT_GE(stars, 1);
  EXPECT_EQ(std::count(sent.begin(), sent.end(), "Rate_Box_tap"), 1);
  EXPECT_EQ(Prefs::GetInt("isRate"), stars >= 4 ? 1 : 0);
  ASSERT_FALSE(said.empty());
  EXPECT_NE(said.back().find("The rating box: " + std::to_string(stars) + (stars == 1 ? " star" : " stars")),
            std::string::npos)
      << said.back();
}

}  // namespace
