#include "game/match/result_screens.hpp"

#include <string>

#include <glm/vec4.hpp>

#include "engine/button.hpp"
#include "engine/image.hpp"
#include "engine/log.hpp"
#include "engine/rect_transform.hpp"
#include "engine/ref.hpp"
#include "engine/text.hpp"
#include "game/services/ads_manager.hpp"
#include "game/services/event_manager.hpp"

namespace {

bool RewardedVideoAvailable() {
  AdsManager* ads = AdsManager::Instance();
  return ads && ads->isAvailabilityRV;
}

}  // namespace

void ResultScreens::HideAllPanel() {
  if (ui_.startPanel) ui_.startPanel->SetActive(false);
  if (ui_.failPanel) ui_.failPanel->SetActive(false);
  if (ui_.successPanel) ui_.successPanel->SetActive(false);
}

void ResultScreens::OpenSuccess() {
  HideAllPanel();
  if (ui_.successPanel) ui_.successPanel->SetActive(true);
  host_.StartRoutine(SuccessPanelRoutine());
}

void ResultScreens::OpenFail() {
  HideAllPanel();
  if (ui_.failPanel) ui_.failPanel->SetActive(true);
  host_.StartRoutine(FailCorutine());
}

bool ResultScreens::BeginExit(const char* exit) {
  // Both result screens offer two ways out, and the coin flight and the wait after it leave the
  // screen live for a moment: a second press would pay the reward again and skip a level.
  if (leaving_) {
    engine::Log::Warning(std::string("GameManager: ") + exit + " ignored, the level is already being left", &host_);
    return false;
  }
  leaving_ = true;
  return true;
}

int ResultScreens::ShownMultiplier() const {
  const std::string shown = ui_.multiplierText ? ui_.multiplierText->text() : std::string();
  // Only "x" and a digit from 1 to 9 pays more than once; anything else pays the plain reward
  // rather than a wrong one (0 or a character code).
  if (shown.size() == 2 && shown[0] == 'x' && shown[1] >= '1' && shown[1] <= '9') return shown[1] - '0';
  engine::Log::Error("GameManager: multiplier text \"" + shown + "\" is not x and a digit; paying x1", &host_);
  return 1;
}

void ResultScreens::MultiplierButtonPressed() {
  // Fixed now: the countdown goes on behind the video.
  const int multiplier = ShownMultiplier();
  if (!RewardedVideoAvailable()) return;
  // The no-thanks exit already began: a video now could not be paid.
  if (leaving_) return;
  // The face stays at the value the press took: a badge that went on counting down behind the
  // video would show a smaller reward than the one paid.
  multiplierHeld_ = true;
  // The screens live as long as their host, so `this` is safe while the host is.
  engine::Ref<engine::Component> self(&host_);
  AdsManager::Instance()->ShowRewarded(
      [self, this, multiplier] {
        if (!self) return;
        nextLevel_(multiplier);
        EventManager::DescRV();
      },
      [self, this] {
        if (self) nextLevel_(1);
      });
}

engine::Routine ResultScreens::SuccessPanelRoutine() {
  ResultScreenWidgets& ui = ui_;
  multiplierHeld_ = false;
  auto show = [this, &ui](const char* text, const std::string& sprite) {
    if (multiplierHeld_) return;
    if (ui.multiplierText) ui.multiplierText->SetText(text);
    if (ui.coinMultiplierImage) ui.coinMultiplierImage->SetSprite(sprite);
  };
  if (RewardedVideoAvailable()) {
    if (ui.adImage) ui.adImage->SetColor(glm::vec4(1.0f));
    show("x5", ui.x5Image);
    co_await engine::WaitSeconds{1.0f};
    show("x4", ui.x4Image);
    co_await engine::WaitSeconds{1.0f};
    show("x3", ui.x3Image);
    co_await engine::WaitSeconds{1.0f};
    show("x2", ui.x2Image);
  } else {
    if (ui.adImage) ui.adImage->SetColor(glm::vec4(1.0f, 1.0f, 1.0f, 0.75f));
    show("x2", ui.x2Image);
    if (ui.coinMultiplierImage) {
      if (engine::Button* button = ui.coinMultiplierImage->gameObject().GetComponent<engine::Button>()) {
        button->SetInteractable(false);
      }
    }
  }
  if (ui.noThanksButtonObject) ui.noThanksButtonObject->SetActive(true);
}

engine::Routine ResultScreens::FailCorutine() {
  ResultScreenWidgets& ui = ui_;
  engine::Image* retryBackground = ui.retryButton ? ui.retryButton->GetComponent<engine::Image>() : nullptr;
  engine::Ref<engine::Image> background(retryBackground);
  engine::Ref<engine::Text> retryText(ui.retryButton ? ui.retryButton->GetComponentInChildren<engine::Text>(true)
                                                       : nullptr);

  if (!ui.oneMoreHit) {
    ui.oneMoreHit = true;
    if (ui.oneMoreHitButton) {
      ui.oneMoreHitButton->SetActive(true);
      if (engine::Button* button = ui.oneMoreHitButton->GetComponent<engine::Button>()) {
        button->SetInteractable(RewardedVideoAvailable());
      }
    }
    if (ui.retryButton) ui.retryButton->SetActive(false);
    co_await engine::WaitSeconds{ui.rvNoThanksDelay};
    if (ui.retryButton) ui.retryButton->SetActive(true);
    if (background) background->SetEnabled(false);
    if (retryText) retryText->SetText("No, Thanks");
  } else {
    if (ui.retryButton) ui.retryButton->SetActive(true);
    if (background) background->SetEnabled(true);
    if (ui.retryButton && ui.oneMoreHitButton) {
      engine::RectTransform* from = ui.oneMoreHitButton->GetComponent<engine::RectTransform>();
      engine::RectTransform* to = ui.retryButton->GetComponent<engine::RectTransform>();
      if (from && to) {
        to->SetAnchorMin(from->anchorMin());
        to->SetAnchorMax(from->anchorMax());
        to->SetAnchoredPosition(from->anchoredPosition());
      }
    }
    if (retryText) retryText->SetText("RETRY");
    if (ui.oneMoreHitButton) ui.oneMoreHitButton->SetActive(false);
  }
}
