#include "game/match/result_screens.hpp"

#include <string>

#include <glm/vec4.hpp>

#include "engine/button.hpp"
#include "engine/image.hpp"
#include "engine/log.hpp"
#include "engine/rect_transform.hpp"
#include "engine/ref.hpp"
#include "engine/text.hpp"
#include "game/match/game_manager.hpp"
#include "game/services/ads_manager.hpp"
#include "game/services/event_manager.hpp"

namespace {

bool RewardedVideoAvailable() {
  AdsManager* ads = AdsManager::Instance();
  return ads && ads->isAvailabilityRV;
}

}  // namespace

void ResultScreens::HideAllPanel() {
  if (game_.startPanel) game_.startPanel->SetActive(false);
  if (game_.failPanel) game_.failPanel->SetActive(false);
  if (game_.successPanel) game_.successPanel->SetActive(false);
}

void ResultScreens::OpenSuccess() {
  HideAllPanel();
  if (game_.successPanel) game_.successPanel->SetActive(true);
  game_.StartRoutine(SuccessPanelRoutine());
}

void ResultScreens::OpenFail() {
  HideAllPanel();
  if (game_.failPanel) game_.failPanel->SetActive(true);
  game_.StartRoutine(FailCorutine());
}

bool ResultScreens::BeginExit(const char* exit) {
  // Both result screens offer two ways out, and the coin flight and the wait after it leave the
  // screen live for a moment: a second press would pay the reward again and skip a level.
  if (leaving_) {
    engine::Log::Warning(std::string("GameManager: ") + exit + " ignored, the level is already being left", &game_);
    return false;
  }
  leaving_ = true;
  return true;
}

int ResultScreens::ShownMultiplier() const {
  const std::string shown = game_.multiplierText ? game_.multiplierText->text() : std::string();
  // Only "x" and a digit from 1 to 9 pays more than once; anything else pays the plain reward
  // rather than a wrong one (0 or a character code).
  if (shown.size() == 2 && shown[0] == 'x' && shown[1] >= '1' && shown[1] <= '9') return shown[1] - '0';
  engine::Log::Error("GameManager: multiplier text \"" + shown + "\" is not x and a digit; paying x1", &game_);
  return 1;
}

void ResultScreens::MultiplierButtonPressed() {
  // Fixed now: the countdown goes on behind the video.
  const int multiplier = ShownMultiplier();
  if (!RewardedVideoAvailable()) return;
  // The no-thanks exit already began: a video now could not be paid.
  if (leaving_) return;
  engine::Ref<GameManager> self(&game_);
  AdsManager::Instance()->ShowRewarded(
      [self, multiplier] {
        if (!self) return;
        self->NextLevel(multiplier);
        EventManager::DescRV();
      },
      [self] {
        if (self) self->NextLevel(1);
      });
}

engine::Routine ResultScreens::SuccessPanelRoutine() {
  GameManager& game = game_;
  auto show = [&game](const char* text, const std::string& sprite) {
    if (game.multiplierText) game.multiplierText->SetText(text);
    if (game.coinMultiplierImage) game.coinMultiplierImage->SetSprite(sprite);
  };
  if (RewardedVideoAvailable()) {
    if (game.adImage) game.adImage->SetColor(glm::vec4(1.0f));
    show("x5", game.x5Image);
    co_await engine::WaitSeconds{1.0f};
    show("x4", game.x4Image);
    co_await engine::WaitSeconds{1.0f};
    show("x3", game.x3Image);
    co_await engine::WaitSeconds{1.0f};
    show("x2", game.x2Image);
  } else {
    if (game.adImage) game.adImage->SetColor(glm::vec4(1.0f, 1.0f, 1.0f, 0.75f));
    show("x2", game.x2Image);
    if (game.coinMultiplierImage) {
      if (engine::Button* button = game.coinMultiplierImage->gameObject().GetComponent<engine::Button>()) {
        button->SetInteractable(false);
      }
    }
  }
  if (game.noThanksButtonObject) game.noThanksButtonObject->SetActive(true);
}

engine::Routine ResultScreens::FailCorutine() {
  GameManager& game = game_;
  engine::Image* retryBackground = game.retryButton ? game.retryButton->GetComponent<engine::Image>() : nullptr;
  engine::Ref<engine::Image> background(retryBackground);
  engine::Ref<engine::Text> retryText(game.retryButton ? game.retryButton->GetComponentInChildren<engine::Text>(true)
                                                       : nullptr);

  if (!game.oneMoreHit) {
    game.oneMoreHit = true;
    if (game.oneMoreHitButton) {
      game.oneMoreHitButton->SetActive(true);
      if (engine::Button* button = game.oneMoreHitButton->GetComponent<engine::Button>()) {
        button->SetInteractable(RewardedVideoAvailable());
      }
    }
    if (game.retryButton) game.retryButton->SetActive(false);
    co_await engine::WaitSeconds{game.rvNoThanksDelay};
    if (game.retryButton) game.retryButton->SetActive(true);
    if (background) background->SetEnabled(false);
    if (retryText) retryText->SetText("No, Thanks");
  } else {
    if (game.retryButton) game.retryButton->SetActive(true);
    if (background) background->SetEnabled(true);
    if (game.retryButton && game.oneMoreHitButton) {
      engine::RectTransform* from = game.oneMoreHitButton->GetComponent<engine::RectTransform>();
      engine::RectTransform* to = game.retryButton->GetComponent<engine::RectTransform>();
      if (from && to) {
        to->SetAnchorMin(from->anchorMin());
        to->SetAnchorMax(from->anchorMax());
        to->SetAnchoredPosition(from->anchoredPosition());
      }
    }
    if (retryText) retryText->SetText("RETRY");
    if (game.oneMoreHitButton) game.oneMoreHitButton->SetActive(false);
  }
}
