// MatchPayouts: what leaving a level pays, and the leaving itself. A victory's reward (the level's
// coins × the multiplier) is credited only after its coin flight has landed and a short pause; a
// defeat's consolation is written before its flight, so leaving during it loses nothing. Then the
// level-change hook runs and the main scene reloads (every level is one load of it). The flights
// use the anchors and balance texts the scene builder set (PayoutWidgets, which GameManager
// carries); GameManager owns it and hosts its delays.
#pragma once

#include "engine/component.hpp"
#include "engine/rect_transform.hpp"
#include "engine/ref.hpp"
#include "engine/text.hpp"

// What the payouts fly and pay: the coin flights' start points, end points and balance texts for
// the victory and the defeat, and the defeat reward.
struct PayoutWidgets {
  engine::Ref<engine::RectTransform> successCoinStartTransform, successCoinTargetTransform;
  engine::Ref<engine::Text> successPlayerCoinText;
  engine::Ref<engine::RectTransform> failCoinStartTransform, failCoinTargetTransform;
  engine::Ref<engine::Text> failPlayerCoinText;
  int failCoin = 0;  // the defeat reward of this scene load
};

class MatchPayouts {
 public:
  // `host` hosts the pause after each flight, so a pending one ends with the scene.
  MatchPayouts(engine::Component& host, PayoutWidgets& widgets) : host_(host), parts_(widgets) {}

  // Flies and then credits the victory reward × `multiplier`, advances the level and leaves.
  void PayVictory(int multiplier);
  // Credits the defeat reward, flies it and leaves for a replay of the level.
  void PayDefeat();

  // The reward of the level being played; 0 without a level table.
  static int LevelReward();
  // Reloads the main scene (the active one) at once, unpaid.
  static void ReloadActiveScene();

 private:
  engine::Component& host_;
  PayoutWidgets& parts_;
};
