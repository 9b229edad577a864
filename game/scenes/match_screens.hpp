// MatchScreens: the main scene's interface around the ring — the start panel's upgrade buttons
// (price, coin or video icon, the count in the caption) and balance, the victory screen (the
// multiplier button with its x5…x2 faces and video icon, the no-thanks button), the defeat screen
// (one more hit, then "No, Thanks" or "RETRY"), the coin images and the blocker of the coin flight.
// It wires the widgets into GameManager, UpgradeManager and CoinMoveManager and the buttons to
// their handlers.
//
// Layout, in canvas units of the 1080 × 1920 reference screen, bottom to top of the draw order:
// the upgrade buttons (health left, power right) above "TAP TO FIGHT", the balance under the bot's
// health bar, the victory and the defeat screens (hidden; GameManager opens them), the coin-flight
// layer, its full-screen blocker and, last of all, the "Quit?" question (QuitPrompt). The result
// screens keep to a band at the top (title, reward, balance) and one at the bottom (their
// buttons), so the fighters stay in view between them. The retry button of the defeat screen
// carries its background Image on its own object and its caption as its only Text child, which
// also takes the taps while GameManager has the background switched off.
#pragma once

#include "engine/animator.hpp"
#include "engine/component.hpp"
#include "engine/game_object.hpp"
#include "engine/ref.hpp"

class AttackType1;
class CoinMoveManager;
class GameManager;
class UpgradeManager;

namespace MatchScreens {

// The coin flight's canvas: over the match canvas and the store, under the presentations.
inline constexpr int kCoinFlightSortingOrder = 3;

// The upgrade icons' pulse, as content: one looping clip.
inline constexpr const char* kIconPulseController = "animation/upgrade_icon.json";

// Builds the screens under the match canvas `screen` (whose start panel GameManager already holds).
void Build(engine::World& world, engine::GameObject& screen, GameManager* gameManager, UpgradeManager* upgrades,
           CoinMoveManager* coins, AttackType1* duel);

}  // namespace MatchScreens

// IconPulse: shows an upgrade icon's pulse. UI layout ignores a rectangle's local position, and
// clips key positions and rotations only, so the pulse clip keys the icon's local depth (z) and
// this turns it into the icon's scale, 1 + z, after the animators have run. While the icon's
// Animator is switched off (the upgrade cannot be had) the icon rests at its own size.
class IconPulse : public engine::Component {
 public:
  using Component::Component;
  void LateUpdate() override;

 private:
  engine::Ref<engine::Animator> animator_;
  bool lookedUp_ = false;
};
