// The main scene as the game loads it with a sequence duel mode chosen ("Attack Type" 1 or 2),
// for the sequence duel tests: the duel, its strip and the fighters at hand, and the strip's icons
// scored by taps at a chosen offset from the centre.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "engine/objects.hpp"
#include "engine/prefs.hpp"
#include "engine/scenes.hpp"
#include "engine/testing/log_capture.hpp"
#include "engine/testing/test_world.hpp"
#include "game/match/attack_item.hpp"
#include "game/match/attack_sequance.hpp"
#include "game/match/attack_type2.hpp"
#include "game/match/character_move.hpp"
#include "game/match/game_manager.hpp"
#include "game/match/level.hpp"
#include "game/match/level_manager.hpp"
#include "game/scenes/main_scene.hpp"
#include "tests/framework/ad_network_rig.hpp"

struct StripScene {
  // `attackType` is stored as "Attack Type"; `edit` changes the level before the duel reads it.
  // `withAds` adds the ads service of a run, with its videos filled at once.
  explicit StripScene(int attackType, bool rotateCamera = false, const std::function<void(Level&)>& edit = {},
                      bool withAds = false) {
    engine::Prefs::SetString("ZorvDebugger_0", std::to_string(attackType));
    if (rotateCamera) engine::Prefs::SetString("ZorvDebugger_1", "1");
    if (withAds) {
      gma::NetworkSettings settings;
      settings.loadLatencyMs = 0;
      rig = std::make_unique<AdNetworkRig>(tw, settings, true);
      engine::Objects::DontDestroyOnLoad(&rig->provider->gameObject());
    }
    MainScene::Register(tw.world());
    // The level is edited as the scene has loaded, before any first-frame step reads it.
    engine::ScopedConnection loaded;
    if (edit) {
      loaded = engine::SceneManager::sceneLoaded().Connect([&edit](const engine::Scene&) {
        LevelManager* levels = LevelManager::Existing();
        if (levels && levels->current) edit(*levels->current);
      });
    }
    tw.world().scenes().LoadScene(MainScene::kMainIndex);
    if (rig) {
      rig->Pump(4);
    } else {
      tw.StepFrames(3);
    }
    game = GameManager::Existing();
    duel = SequenceDuel::Active();
    strip = duel ? duel->attackSequance.Get() : nullptr;
    player = MainScene::Player();
    bot = MainScene::Bot();
  }

  bool Ready() const { return game && duel && strip && player && bot; }

  int Icons() const { return strip->view ? strip->view->transform().childCount() : 0; }
  int Results() const { return strip->attackList ? strip->attackList->transform().childCount() : 0; }

  // Taps every icon of the strip as its centre passes `offset` icon widths from the screen's
  // centre (score 1 − |offset|), until the strip is exhausted; false if it never was.
  bool ScoreAll(float offset) {
    return tw.StepUntil(
        [&] {
          AttackItem* icon = strip->active.Get();
          if (!icon) return true;
          const auto* rect = icon->gameObject().GetComponent<engine::RectTransform>();
          const float x = rect ? rect->Resolve().origin.x : icon->transform().position().x;
          const float u = (x - strip->screenWidth * 0.5f) / strip->imageWidth;
          if (!icon->done && u <= offset) strip->TapActive();
          return strip->active.Get() == nullptr;
        },
        60 * 60);
  }

  engine::testing::TestWorld tw;
  engine::testing::LogCapture log{tw.world()};
  std::unique_ptr<AdNetworkRig> rig;
  GameManager* game = nullptr;
  SequenceDuel* duel = nullptr;
  AttackSequance* strip = nullptr;
  CharacterMove* player = nullptr;
  CharacterMove* bot = nullptr;
};
