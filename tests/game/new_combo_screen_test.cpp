// The new-move presentation in the main scene: a stored "NewCombo" ahead of "NewComboDisplay"
// holds the match in IDLE behind a panel with the move's name, its own camera and a demonstration
// fighter; the close button, pressed through the UI, hands the match back. The autoplayer watches
// it, says so and closes it.
#include <gtest/gtest.h>

#include <string>

#include "engine/camera.hpp"
#include "engine/canvas.hpp"
#include "engine/canvas_group.hpp"
#include "engine/objects.hpp"
#include "engine/prefs.hpp"
#include "engine/rect_transform.hpp"
#include "engine/scenes.hpp"
#include "engine/testing/test_world.hpp"
#include "engine/text.hpp"
#include "game/match/attack_type1.hpp"
#include "game/match/game_manager.hpp"
#include "game/match/unit_animator.hpp"
#include "game/scenes/autoplayer.hpp"
#include "game/scenes/main_scene.hpp"
#include "game/scenes/new_combo_screen.hpp"

namespace {

using engine::testing::TestWorld;

// Loads the main scene in `tw` with the two stored values and runs its first frames.
GameManager* LoadMain(TestWorld& tw, int newCombo, int shown) {
  tw.host().SetScreen({540, 960, 160});
  engine::Prefs::SetInt("NewCombo", newCombo);
  engine::Prefs::SetInt("NewComboDisplay", shown);
  MainScene::Register(tw.world());
  tw.world().scenes().LoadScene(MainScene::kMainIndex);
  tw.StepFrames(2);
  return GameManager::Instance();
}

class NewComboScreenTest : public ::testing::Test {
 protected:
  void Load(int newCombo, int shown) { game = LoadMain(tw, newCombo, shown); }
  glm::vec2 CloseButtonCentre() {
    engine::GameObject* close = NewComboScreen::CloseButton(game->newComboPanel.Get());
    return close ? close->GetComponent<engine::RectTransform>()->screenRect().center() : glm::vec2(-1);
  }
  static glm::vec2 Ring() { return {270, 530}; }

  TestWorld tw;
  GameManager* game = nullptr;
};

TEST_F(NewComboScreenTest, AnUnseenMoveHoldsTheMatchUntilTheCloseButtonIsPressed) {
  Load(1, 0);
  ASSERT_TRUE(game->newComboPanel && game->newComboCamera && game->newComboCharacter);
  EXPECT_TRUE(game->newComboPanel->activeInHierarchy());
  EXPECT_TRUE(game->newComboCamera->activeInHierarchy());
  EXPECT_TRUE(game->newComboCharacter->activeInHierarchy());
  EXPECT_EQ(engine::Prefs::GetInt("NewComboDisplay"), 1);
  const auto* name = game->newComboPanel->transform().Find("TitleCard")->Find("MoveName")->gameObject()
                         .GetComponent<engine::Text>();
  EXPECT_EQ(name->text(), "HIGH KICK");
  // The presentation's camera draws over the ring's.
  const engine::Camera* main = engine::Camera::main();
  ASSERT_NE(main, nullptr);
  EXPECT_GT(game->newComboCamera->GetComponent<engine::Camera>()->depth, main->depth);
  EXPECT_NE(game->newComboCharacter->GetComponentInChildren<UnitAnimator>(), nullptr);
  // The match's own screen is hidden under the panel and takes no taps.
  const engine::CanvasGroup* cover = nullptr;
  for (engine::Canvas* canvas : engine::Objects::FindObjectsOfType<engine::Canvas>()) {
    if (canvas->gameObject().name() == "MatchCanvas") cover = canvas->gameObject().GetComponent<engine::CanvasGroup>();
  }
  ASSERT_NE(cover, nullptr);
  EXPECT_EQ(cover->alpha(), 0.0f);
  EXPECT_FALSE(cover->blocksRaycasts());

  // Seconds later, a tap on the ring still starts nothing: the panel takes it.
  tw.StepSeconds(4);
  AttackType1* duel = AttackType1::Existing();
  ASSERT_NE(duel, nullptr);
  tw.Tap(Ring());
  tw.StepFrames(5);
  EXPECT_EQ(game->status, GameStatus::IDLE);
  EXPECT_EQ(duel->playerPresses, 0);

  tw.Tap(CloseButtonCentre());
  EXPECT_EQ(game->status, GameStatus::WAIT);
  EXPECT_FALSE(game->newComboPanel->activeInHierarchy());
  EXPECT_FALSE(game->newComboCamera->activeInHierarchy());
  EXPECT_FALSE(game->newComboCharacter->activeInHierarchy());
  EXPECT_EQ(cover->alpha(), 1.0f);
  EXPECT_TRUE(cover->blocksRaycasts());

  // Then the match plays: the next press on the ring is the player's first attack.
  ASSERT_TRUE(tw.StepUntil([&] { return duel->PlayerMayAttack(); }, 600));
  tw.Tap(Ring());
  tw.StepFrames(3);
  EXPECT_EQ(duel->playerPresses, 1);
}

TEST(NewComboScreen, AMoveAlreadyShownOrNoneLeavesThePanelHidden) {
  struct Case {
    int newCombo, shown;
  };
  for (Case c : {Case{1, 1}, Case{0, 0}, Case{2, 3}}) {
    SCOPED_TRACE(std::to_string(c.newCombo) + " over " + std::to_string(c.shown));
    TestWorld tw;
    GameManager* game = LoadMain(tw, c.newCombo, c.shown);
    EXPECT_FALSE(game->newComboPanel->activeInHierarchy());
    EXPECT_FALSE(game->newComboCamera->activeInHierarchy());
    EXPECT_EQ(game->status, GameStatus::WAIT);
  }
}

TEST(NewComboScreen, NamesTheSixMovesAndNothingElse) {
  EXPECT_EQ(NewComboScreen::MoveName(2), "UPPERCUT");
  EXPECT_EQ(NewComboScreen::MoveName(4), "JUMP KICK");
  EXPECT_EQ(NewComboScreen::MoveName(6), "GROUND KICK");
  for (int combo : {1, 2, 3, 4, 5, 6}) EXPECT_FALSE(NewComboScreen::MoveName(combo).empty()) << combo;
  for (int combo : {-1, 0, 7}) EXPECT_EQ(NewComboScreen::MoveName(combo), "") << combo;
}

TEST_F(NewComboScreenTest, TheAutoplayerWatchesTheMoveThenClosesItAndPlays) {
  Load(4, 0);
  Autoplayer::Options options;
  options.matches = 0;
  Autoplayer* player = Autoplayer::Start(tw.world(), options);
  std::string said;
  player->print = [&](const std::string& line) { said += line + "\n"; };
  ASSERT_TRUE(tw.StepUntil([&] { return player->summary().presses > 0; }, 60 * 30));
  EXPECT_NE(said.find("  A new move is shown: JUMP KICK\n"), std::string::npos) << said;
  EXPECT_FALSE(game->newComboPanel->activeInHierarchy());
  EXPECT_LT(said.find("A new move is shown"), said.find("— Level")) << said;
}

}  // namespace
