// The coin flight on a scaled canvas: placing a rectangle's pivot on a screen pixel, the counter
// stepping up as each coin lands, the blocker up for exactly the flight, the completion once, the
// scatter square, and a manager without coin images that still finishes.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/canvas.hpp"
#include "engine/image.hpp"
#include "engine/rect_transform.hpp"
#include "engine/testing/log_capture.hpp"
#include "engine/testing/test_world.hpp"
#include "engine/text.hpp"
#include "engine/transform.hpp"
#include "game/match/game_manager.hpp"
#include "game/progression/coin_move_manager.hpp"
#include "game/scenes/ui_builder.hpp"

namespace {

using engine::LogLevel;
using engine::testing::LogCapture;
using engine::testing::TestWorld;

constexpr glm::vec3 kStart{300, 500, 0};
constexpr glm::vec3 kTarget{900, 1700, 0};

glm::vec2 PivotOnScreen(const engine::RectTransform& rect) { return rect.Resolve().origin; }

// A canvas at scale factor 2 with a full-screen coin layer, the coin images, a blocker and a
// balance text, as the main scene lays them out; the manager has started.
struct Scene {
  CoinMoveManager* manager = nullptr;
  engine::GameObject* blocker = nullptr;
  engine::Text* text = nullptr;

  Scene(TestWorld& tw, int coins, float radius = 120) {
    engine::Canvas* canvas = tw.Create("Canvas")->AddComponent<engine::Canvas>();
    canvas->SetScaleFactor(2);
    engine::RectTransform* layer = ui::MakeRect(canvas->gameObject(), "CoinFlight", ui::Layout::Fill());
    manager = tw.Create("Coins")->AddComponent<CoinMoveManager>();
    for (int i = 0; i < coins; ++i) {
      engine::Image* coin = ui::MakeImage(layer->gameObject(), "Coin" + std::to_string(i),
                                          ui::Layout::At({0, 0}, {0, 0}, {48, 48}), "coin", {1, 1, 1, 1});
      manager->coinImages.emplace_back(&coin->gameObject());
    }
    blocker = &ui::MakeImage(canvas->gameObject(), "Blocker", ui::Layout::Fill(), "", {0, 0, 0, 0}, true)->gameObject();
    blocker->SetActive(false);
    text = ui::MakeText(canvas->gameObject(), "Balance", ui::Layout::At({1, 1}, {-100, -50}, {200, 100}), "", 40,
                        {1, 1, 1, 1});
    manager->blocker = blocker;
    manager->radius = radius;
    manager->moveSpeed = 1.5f;
    tw.StepFrames(1);
  }

  glm::vec2 CoinAt(size_t i) const {
    return PivotOnScreen(*manager->coinImages[i]->GetComponent<engine::RectTransform>());
  }
};

// Plays a flight to its end, checking the blocker every frame; answers every value the counter
// showed, the frames it took and how often the completion ran.
struct FlightLog {
  std::vector<std::string> shown;
  int frames = 0;
  int done = 0;
};

FlightLog Fly(TestWorld& tw, Scene& scene, int from, int to) {
  FlightLog out;
  scene.text->SetText(std::to_string(from));
  out.shown.push_back(scene.text->text());
  scene.manager->MoveCoins(kStart, kTarget, scene.text, from, to, [&out, &scene] {
    ++out.done;
    EXPECT_FALSE(scene.blocker->activeSelf()) << "the blocker is down before the caller hears";
  });
  EXPECT_TRUE(scene.manager->flying());
  for (; out.done == 0 && out.frames < 600; ++out.frames) {
    EXPECT_TRUE(scene.blocker->activeSelf()) << "frame " << out.frames;
    tw.StepFrames(1);
    if (scene.text->text() != out.shown.back()) out.shown.push_back(scene.text->text());
  }
  return out;
}

class CoinMoveManagerTest : public ::testing::Test {
 protected:
  TestWorld tw;
  LogCapture log{tw.world()};
};

TEST_F(CoinMoveManagerTest, PlaceOnScreenPutsThePivotOnThePixelWhateverTheLayout) {
  struct Case {
    const char* name;
    glm::vec2 anchorMin, anchorMax, pivot;
    float scaleFactor;
    glm::vec2 pixel;
  };
  for (const Case& c : {Case{"bottom-left anchor", {0, 0}, {0, 0}, {0.5f, 0.5f}, 1, {300, 500}},
                        Case{"scaled canvas", {0, 0}, {0, 0}, {0.5f, 0.5f}, 2.5f, {123, 1777}},
                        Case{"centred anchor, corner pivot", {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 1}, 2, {10, 20}},
                        Case{"stretched anchors", {0.2f, 0.1f}, {0.8f, 0.3f}, {0.25f, 0.75f}, 0.5f, {1000, 40}}}) {
    SCOPED_TRACE(c.name);
    TestWorld world;
    engine::Canvas* canvas = world.Create("Canvas")->AddComponent<engine::Canvas>();
    canvas->SetScaleFactor(c.scaleFactor);
    engine::RectTransform* panel = ui::MakeRect(canvas->gameObject(), "Panel", ui::Layout::At({0.5f, 0.5f}, {40, -30}, {400, 600}));
    engine::RectTransform* rect = ui::MakeRect(panel->gameObject(), "Coin", ui::Layout::At({0, 0}, {7, 9}, {50, 50}));
    rect->SetAnchorMin(c.anchorMin);
    rect->SetAnchorMax(c.anchorMax);
    rect->SetPivot(c.pivot);
    const glm::vec2 size = rect->sizeDelta();
    CoinMoveManager::PlaceOnScreen(*rect, c.pixel);
    EXPECT_NEAR(PivotOnScreen(*rect).x, c.pixel.x, 1e-3f);
    EXPECT_NEAR(PivotOnScreen(*rect).y, c.pixel.y, 1e-3f);
    EXPECT_EQ(rect->sizeDelta(), size);
  }
}

TEST_F(CoinMoveManagerTest, StartHidesEveryCoin) {
  Scene scene(tw, 4);
  for (const auto& coin : scene.manager->coinImages) EXPECT_FALSE(coin->activeSelf());
}

TEST_F(CoinMoveManagerTest, TheCounterStepsUpAsEachCoinLandsThenShowsTheTarget) {
  for (bool withMatch : {false, true}) {
    // The pause is the flight's own delay: a match controller in the World changes nothing.
    SCOPED_TRACE(withMatch ? "a match controller in the World" : "no match in the World");
    TestWorld world;
    LogCapture capture{world.world()};
    if (withMatch) world.Create("Game")->AddComponent<GameManager>();
    Scene scene(world, 10);
    const FlightLog flight = Fly(world, scene, 100, 600);
    // The first coin shows the start value again; the last one's 550 gives way to the target in
    // the frame it lands, so no frame ends on it.
    EXPECT_EQ(flight.shown, (std::vector<std::string>{"100", "150", "200", "250", "300", "350", "400", "450", "500",
                                                      "600"}));
    EXPECT_EQ(flight.done, 1);
    EXPECT_FALSE(scene.manager->flying());
    EXPECT_FALSE(scene.blocker->activeSelf());
    // Two legs of 1 / 1.5 s, the pause and a frame per coin: about 58 frames at 60 per second.
    EXPECT_NEAR(flight.frames, (2 / 1.5f + 0.15f) * 60 + 10, 6);
    for (size_t i = 0; i < scene.manager->coinImages.size(); ++i) {
      EXPECT_FALSE(scene.manager->coinImages[i]->activeSelf());
      EXPECT_NEAR(scene.CoinAt(i).x, kTarget.x, 1e-2f);
      EXPECT_NEAR(scene.CoinAt(i).y, kTarget.y, 1e-2f);
    }
    world.StepSeconds(2);
    EXPECT_EQ(flight.done, 1) << "the completion runs once";
    EXPECT_EQ(capture.CountAtLeast(LogLevel::Error), 0);
  }
}

TEST_F(CoinMoveManagerTest, LandingValuesAreTheWholePartOfTheirShareAndAnUnchangedBalanceStaysPut) {
  struct Case {
    int from, to, coins;
    std::vector<std::string> shown;
  };
  for (const Case& c : {Case{250, 250, 5, {"250"}}, Case{0, 100, 3, {"0", "33", "100"}},
                        Case{600, 100, 3, {"600", "433", "100"}}}) {
    SCOPED_TRACE(std::to_string(c.from) + " to " + std::to_string(c.to));
    TestWorld world;
    Scene scene(world, c.coins);
    const FlightLog flight = Fly(world, scene, c.from, c.to);
    EXPECT_EQ(flight.shown, c.shown);
    EXPECT_EQ(flight.done, 1);
    EXPECT_FALSE(scene.blocker->activeSelf());
  }
}

TEST_F(CoinMoveManagerTest, CoinsScatterWithinTheRadiusAndRestOnTheStartWithRadiusZero) {
  for (float radius : {0.0f, 120.0f}) {
    SCOPED_TRACE(radius);
    TestWorld world;
    Scene scene(world, 6, radius);
    scene.manager->MoveCoins(kStart, kTarget, nullptr, 0, 60, nullptr);
    // Through the scatter (40 frames at 1.5) into the pause, before any launch.
    for (int frame = 0; frame < 44; ++frame) {
      world.StepFrames(1);
      for (size_t i = 0; i < scene.manager->coinImages.size(); ++i) {
        ASSERT_TRUE(scene.manager->coinImages[i]->activeSelf());
        EXPECT_LE(std::fabs(scene.CoinAt(i).x - kStart.x), radius + 1e-2f);
        EXPECT_LE(std::fabs(scene.CoinAt(i).y - kStart.y), radius + 1e-2f);
      }
    }
    world.StepSeconds(3);
    EXPECT_FALSE(scene.manager->flying()) << "a flight without a text or a completion still ends";
    EXPECT_FALSE(scene.blocker->activeSelf());
  }
}

TEST_F(CoinMoveManagerTest, WithoutCoinImagesTheBalanceShowsAtOnceAndThePlayerIsNotLockedOut) {
  Scene scene(tw, 0);
  scene.text->SetText("100");
  scene.blocker->SetActive(true);
  int done = 0;
  scene.manager->MoveCoins(kStart, kTarget, scene.text, 100, 600, [&] { ++done; });
  EXPECT_EQ(done, 1);
  EXPECT_EQ(scene.text->text(), "600");
  EXPECT_FALSE(scene.blocker->activeSelf());
  EXPECT_FALSE(scene.manager->flying());
  EXPECT_EQ(log.Count(LogLevel::Error, "CoinMoveManager: no coin images to fly; the balance is shown at once"), 1);
}

}  // namespace
