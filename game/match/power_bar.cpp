#include "game/match/power_bar.hpp"

#include <cmath>

#include "base/number_text.hpp"
#include "engine/objects.hpp"
#include "game/progression/upgrade_manager.hpp"

namespace {

// The player's power multiplier the readout shows; a World without the upgrade screen plays with
// the starting power.
float PlayerPower() {
  constexpr float kStartingPower = 35.0f;
  UpgradeManager* upgrades = UpgradeManager::Existing();
  return upgrades ? upgrades->playerPower : kStartingPower;
}

}  // namespace

void PowerBar::Awake() { ListenToUpgrades(); }

// The upgrades may be made after the bar woke (a World built in another order).
void PowerBar::Start() { ListenToUpgrades(); }

void PowerBar::ListenToUpgrades() {
  if (_powerUpgraded.IsConnected()) return;
  if (UpgradeManager* upgrades = UpgradeManager::Existing()) {
    _powerUpgraded = upgrades->PowerUpgraded.Connect([this] { DamageTextChange(); });
  }
}

float PowerBar::Power() const {
  const engine::Transform* needle = indicator.Get();
  if (!needle || !(minMaxAngle > 0)) return 0.0f;
  float angle = needle->localEulerAngles().x;
  if (angle > 180.0f) angle -= 360.0f;
  return 1.0f - std::fabs(angle / minMaxAngle);
}

void PowerBar::SetSpeed(float speed) {
  if (engine::Animator* anim = animator.Get()) anim->SetFloat("speed", speed);
  DamageTextChange();
}

void PowerBar::DamageTextChange() {
  if (engine::TextMesh* text = maxDamageText.Get()) text->text = PowerText(PlayerPower());
}

void PowerBar::SetCurrentDamage(int /*howManyHit*/, float powerValue) {
  // The whole attack's damage before it is shared out over the moves that land.
  if (engine::TextMesh* text = maxDamageText.Get()) text->text = PowerText(std::trunc(PlayerPower() * powerValue));
}

void PowerBar::ResetAnimaion() {
  if (engine::Animator* anim = animator.Get()) anim->SetTrigger("reset");
}

void PowerBar::SetText(const std::string& text, glm::vec4 color) {
  engine::TextMesh* caption = barText.Get();
  if (!caption) return;
  caption->text = text;
  caption->color = color;
}

std::string PowerBar::PowerText(float value) {
  // The shortest text that reads back as the same float: 35 shows as "35", 35.5 as "35.5".
  if (value == 0.0f) return "0";  // also -0
  return base::ShortestGeneralText(value);
}
