#include "game/match/match_payouts.hpp"

#include <cstdint>
#include <functional>
#include <string>
#include <utility>

#include <glm/vec3.hpp>

#include "engine/prefs.hpp"
#include "engine/rect_transform.hpp"
#include "engine/ref.hpp"
#include "engine/scenes.hpp"
#include "engine/text.hpp"
#include "game/match/level_manager.hpp"
#include "game/progression/coin_math.hpp"
#include "game/progression/coin_move_manager.hpp"
#include "game/progression/upgrade_manager.hpp"
#include "game/services/ads_manager.hpp"

namespace {

// The seconds a coin flight's end waits before the level changes, so the last coin is seen landing.
constexpr float kAfterFlightDelay = 0.35f;

// Screen-pixel centre of a flight anchor; the origin when the anchor is missing.
glm::vec3 ScreenCentre(const engine::Ref<engine::RectTransform>& rect) {
  if (!rect) return glm::vec3(0.0f);
  glm::vec2 centre = rect->screenRect().center();
  return glm::vec3(centre.x, centre.y, 0.0f);
}

// Plays a coin flight, or, in a scene without the flight (tools, tests), shows the end value and
// goes straight on: the balance and the level change must not depend on the animation.
void FlyCoins(const engine::Ref<engine::RectTransform>& from, const engine::Ref<engine::RectTransform>& to,
              const engine::Ref<engine::Text>& coinText, int startValue, int targetValue,
              std::function<void()> done) {
  if (CoinMoveManager* coins = CoinMoveManager::Existing()) {
    coins->MoveCoins(ScreenCentre(from), ScreenCentre(to), coinText, startValue, targetValue, std::move(done));
    return;
  }
  if (coinText) coinText->SetText(std::to_string(targetValue));
  if (done) done();
}

// The level-change hook, then the reload.
void LeaveLevel() {
  if (AdsManager* ads = AdsManager::Instance()) {
    ads->ShowInter([] { MatchPayouts::ReloadActiveScene(); });
  } else {
    MatchPayouts::ReloadActiveScene();
  }
}

}  // namespace

int MatchPayouts::LevelReward() {
  LevelManager* levels = LevelManager::Existing();
  return levels && levels->current ? levels->current->coin : 0;
}

void MatchPayouts::ReloadActiveScene() {
  engine::SceneManager::LoadScene(engine::SceneManager::GetActiveScene().buildIndex);
}

void MatchPayouts::PayVictory(int multiplier) {
  const int start = engine::Prefs::GetInt("Coin");
  const int64_t reward = static_cast<int64_t>(LevelReward()) * multiplier;
  engine::Ref<engine::Component> self(&host_);
  // The reward is credited only once its flight has landed.
  FlyCoins(parts_.successCoinStartTransform, parts_.successCoinTargetTransform, parts_.successPlayerCoinText, start,
           CoinMath::Credit(start, reward), [self, multiplier] {
             if (!self) return;
             self->Delay(kAfterFlightDelay, [multiplier] {
               if (UpgradeManager* upgrades = UpgradeManager::Existing()) {
                 upgrades->NextLevel(multiplier);
               }
               if (LevelManager* levels = LevelManager::Existing()) {
                 levels->NextLevel(multiplier);
               }
               LeaveLevel();
             });
           });
}

void MatchPayouts::PayDefeat() {
  const int start = engine::Prefs::GetInt("Coin");
  const int target = CoinMath::Credit(start, parts_.failCoin);
  engine::Prefs::SetInt("Coin", target);
  engine::Prefs::SetInt("TotalCoin", CoinMath::Credit(engine::Prefs::GetInt("TotalCoin"), parts_.failCoin));
  engine::Ref<engine::Component> self(&host_);
  FlyCoins(parts_.failCoinStartTransform, parts_.failCoinTargetTransform, parts_.failPlayerCoinText, start, target,
           [self] {
             if (!self) return;
             self->Delay(kAfterFlightDelay, [] { LeaveLevel(); });
           });
}
