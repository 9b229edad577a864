#include "game/progression/coin_move_manager.hpp"

#include <cmath>
#include <string>
#include <utility>

#include <glm/common.hpp>

#include "engine/log.hpp"
#include "engine/objects.hpp"
#include "engine/random.hpp"
#include "engine/rect_transform.hpp"
#include "engine/time.hpp"
#include "engine/transform.hpp"

namespace {

// Pause between the scatter and the launch, game seconds.
constexpr float kScatterPause = 0.15f;
// Wait between two launches, game seconds: one frame in practice.
constexpr float kLaunchGap = 0.002f;

// Puts a coin at a screen position: through its RectTransform when it is a UI object, as the
// interface's positions are screen pixels; through its Transform otherwise.
void Place(const engine::Ref<engine::GameObject>& coin, glm::vec3 position) {
  if (!coin) return;
  if (auto* rect = coin->GetComponent<engine::RectTransform>()) {
    CoinMoveManager::PlaceOnScreen(*rect, glm::vec2(position));
  } else {
    coin->transform().SetPosition(position);
  }
}

}  // namespace

void CoinMoveManager::PlaceOnScreen(engine::RectTransform& rect, glm::vec2 pixel) {
  // The pivot lands at parent origin + parent scale × (anchor reference + anchoredPosition), so
  // moving it by a pixel offset moves anchoredPosition by that offset in the parent's units.
  glm::vec2 parentScale(1.0f);
  if (const engine::Transform* parent = rect.gameObject().transform().parent()) {
    if (const auto* parentRect = parent->gameObject().GetComponent<engine::RectTransform>()) {
      parentScale = parentRect->Resolve().scale;
    }
  }
  if (parentScale.x == 0 || parentScale.y == 0) return;  // a collapsed parent has no place to move to
  const glm::vec2 origin = rect.Resolve().origin;
  rect.SetAnchoredPosition(rect.anchoredPosition() + (pixel - origin) / parentScale);
}

void CoinMoveManager::Start() {
  for (const auto& coin : coinImages) {
    if (coin) coin->SetActive(false);
  }
}

void CoinMoveManager::MoveCoins(glm::vec3 globalStartPos, glm::vec3 globalTargetPos,
                                engine::Ref<engine::Text> coinText, int startValue, int targetValue,
                                std::function<void()> moveDoneAction) {
  if (coinImages.empty()) {
    // Without a coin no landing would ever finish the flight and the blocker would keep the
    // player locked out; show the result at once instead.
    engine::Log::Error("CoinMoveManager: no coin images to fly; the balance is shown at once");
    if (coinText) coinText->SetText(std::to_string(targetValue));
    if (blocker) blocker->SetActive(false);
    _flying = false;
    if (moveDoneAction) moveDoneAction();
    return;
  }

  _flying = true;
  if (blocker) blocker->SetActive(true);
  for (const auto& coin : coinImages) {
    if (coin) coin->SetActive(true);
  }

  _starts.clear();
  _scatter.clear();
  _targets.clear();
  for (const auto& coin : coinImages) {
    Place(coin, globalStartPos);
    _starts.push_back(globalStartPos);
    const float u = engine::PresentationRandom::Get().Range(-1.0f, 1.0f);
    const float v = engine::PresentationRandom::Get().Range(-1.0f, 1.0f);
    _scatter.push_back(globalStartPos + glm::vec3(u, v, 0.0f) * radius);
    _targets.push_back(globalTargetPos);
  }
  StartRoutine(Flight(globalStartPos, globalTargetPos, std::move(coinText), startValue, targetValue,
                      std::move(moveDoneAction)));
}

engine::Routine CoinMoveManager::Flight(glm::vec3, glm::vec3, engine::Ref<engine::Text> coinText, int startValue,
                                        int targetValue, std::function<void()> done) {
  // Scatter: every coin from the start point to its own point around it.
  float timer = 0;
  while (timer < 1) {
    timer += engine::Time::deltaTime() * moveSpeed;
    const float t = glm::min(timer, 1.0f);
    for (size_t i = 0; i < _scatter.size() && i < coinImages.size(); ++i) {
      Place(coinImages[i], glm::mix(_starts[i], _scatter[i], t));
    }
    co_await engine::NextFrame{};
  }

  // A delay of this component, so it ends with the scene the flight belongs to.
  Delay(kScatterPause, [this, coinText, startValue, targetValue, done = std::move(done)] {
    StartRoutine(Launch(coinText, startValue, targetValue, done));
  });
}

engine::Routine CoinMoveManager::Launch(engine::Ref<engine::Text> coinText, int startValue, int targetValue,
                                        std::function<void()> done) {
  const int count = static_cast<int>(_targets.size());
  for (int i = 0; i < count; ++i) {
    StartRoutine(CoinFlight(i, coinText, startValue, targetValue, done));
    co_await engine::WaitSeconds{kLaunchGap};
  }
}

engine::Routine CoinMoveManager::CoinFlight(int i, engine::Ref<engine::Text> coinText, int startValue,
                                            int targetValue, std::function<void()> lastLanded) {
  const size_t index = static_cast<size_t>(i);
  float timer = 0;
  while (timer < 1) {
    timer += engine::Time::deltaTime() * moveSpeed;
    const float t = glm::min(timer, 1.0f);
    if (index < _targets.size() && index < coinImages.size()) Place(coinImages[index], glm::mix(_scatter[index], _targets[index], t));
    co_await engine::NextFrame{};
  }

  const int count = static_cast<int>(_targets.size());
  const double shown = std::floor(startValue + double(targetValue - double(startValue)) * i / count);
  if (coinText) coinText->SetText(std::to_string(static_cast<long long>(shown)));
  if (i != count - 1) co_return;

  if (coinText) coinText->SetText(std::to_string(targetValue));
  if (blocker) blocker->SetActive(false);
  for (const auto& coin : coinImages) {
    if (coin) coin->SetActive(false);
  }
  _flying = false;
  if (lastLanded) lastLanded();
}
