#include "game/match/power_bar.hpp"

// --- to be filled in ---
float PowerBar::Power() const { return 0; }
void PowerBar::SetSpeed(float) {}
void PowerBar::DamageTextChange() {}
void PowerBar::SetCurrentDamage(int, float) {}
void PowerBar::ResetAnimaion() {}
void PowerBar::SetText(const std::string&, glm::vec4) {}
std::string PowerBar::PowerText(float) { return {}; }
