/*
 * Keeps the number of the chosen star and switches the panel's objects to match. Start ties each
 * button to ChooseStar with its index, and Reset clears the choice before the next offer.
 */
#include "game/services/rate_me_stars.hpp"

#include <string>

#include "engine/log.hpp"

namespace {

void Show(const engine::Ref<engine::GameObject>& go, bool shown) {
  if (go) go->SetActive(shown);
}

}  // namespace

void RateMeStars::Start() {
  // Dropping earlier connections keeps a repeated Start from handling one press twice.
  _clicks.clear();
  for (int i = 0; i < static_cast<int>(stars.size()); ++i) {
    if (!stars[i].starButton) continue;
    _clicks.push_back(stars[i].starButton->onClick.Connect([this, i] { ChooseStar(i); }));
  }
}

void RateMeStars::Reset() {
  _starsCount = 0;
  // A panel opened again must not show the last offer's choice.
  for (const ButtonClass& star : stars) Show(star.activeStar, false);
  for (const auto& number : _starNumbers) Show(number, true);
}

void RateMeStars::ChooseStar(int index) {
  if (index < 0 || index >= static_cast<int>(stars.size())) {
    engine::Log::Error("RateMeStars: there is no star " + std::to_string(index), this);
    return;
  }
  _starsCount = index + 1;
  for (const auto& number : _starNumbers) Show(number, false);
  // Index 2 lights stars 0 to 2 and darkens the rest, so a lower second choice also takes effect.
  for (int i = 0; i < static_cast<int>(stars.size()); ++i) Show(stars[i].activeStar, i <= index);
  Show(_blockerSubmit, false);
  Show(_enjoy, false);
  Show(_rateUs, false);
  Show(_thankYou, true);
}
