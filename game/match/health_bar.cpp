#include "game/match/health_bar.hpp"

#include <algorithm>
#include <cmath>

#include "engine/log.hpp"
#include "engine/time.hpp"

std::string HealthBar::HealthText(float health) {
  if (!std::isfinite(health)) return "0";
  return std::to_string(static_cast<long long>(std::ceil(std::max(0.0f, health))));
}

void HealthBar::ResetHealth(float health) {
  if (!(health > 0)) engine::Log::Error("HealthBar: health " + std::to_string(health) + " is not above 0", this);
  maxHeath = health;
  currentHealth = health;
  SetValue(maxHeath > 0 ? 1.0f : 0.0f, true);
}

void HealthBar::ChangeHealth(float change, bool immadiate) {
  currentHealth += change;
  // A bar without a maximum has nothing left to lose: it reads as empty instead of dividing by 0.
  SetValue(maxHeath > 0 ? currentHealth / maxHeath : 0.0f, immadiate);
}

void HealthBar::SetValue(float val, bool immadiate) {
  value = val;
  if (immadiate) {
    fill_ = val;
    Show();
    return;
  }
  ease_.Stop();
  if (!gameObject().activeInHierarchy()) {
    // A hidden bar cannot run its easing; it shows the end state the moment it is shown again.
    fill_ = val;
    Show();
    return;
  }
  ease_ = StartRoutine(EaseRoutine());
}

void HealthBar::SetPortrait(std::string sprite) {
  if (engine::Image* image = portrait.Get()) image->SetSprite(std::move(sprite));
}

void HealthBar::Show() {
  if (engine::Image* bar = progressBar.Get()) bar->SetFillAmount(fill_);
  if (engine::Text* text = ratioText.Get()) text->SetText(HealthText(currentHealth));
}

engine::Routine HealthBar::EaseRoutine() {
  while (std::fabs(fill_ - value) > 0.01f) {
    fill_ += (value - fill_) * std::min(1.0f, 2.0f * engine::Time::deltaTime());
    Show();
    co_await engine::NextFrame{};
  }
}
