#include "framework/services/preloader.hpp"

#include <algorithm>

#include "engine/game_object.hpp"
#include "engine/time.hpp"
#include "framework/services/analytics_provider.hpp"
#include "framework/services/launch_options.hpp"
#include "framework/services/base_remote_config_provider.hpp"
#include "framework/services/math_helpers.hpp"
#include "framework/services/service_provider.hpp"

namespace Pylon {

namespace {
constexpr int kMainSceneIndex = 1;
// Scene loading reports 0.9 when the scene is ready and only held back from activation.
constexpr float kLoadReadyProgress = 0.9f;
// Shares of the bar: services 45 %, scene loading 50 %, the unblocked activation 5 %.
constexpr float kServicesShare = 0.45f;
constexpr float kLoadingShare = 0.5f;
constexpr float kUnblockShare = 0.05f;
}  // namespace

void Preloader::AddServicesLoadingProgress(float value) {
  _servicesLoadingProgress += value;
  UpdateProgress();
}

void Preloader::UnblockSceneActivation() {
  _sceneActivationUnlocked = true;
  UpdateProgress();
}

void Preloader::LoadMainScene() {
  _asyncOperation = engine::SceneManager::LoadSceneAsync(kMainSceneIndex);
  if (!_asyncOperation) {
    engine::Log::Error("Preloader: the main scene could not be loaded", this);
    return;
  }
  _asyncOperation->allowSceneActivation = false;
  StartRoutine(LoadingSequence());
}

void Preloader::Hide() { gameObject().SetActive(false); }

void Preloader::Show() {
  // Active first: a hidden preloader recomputes nothing, and the bar must not show a stale value.
  gameObject().SetActive(true);
  UpdateProgress();
}

void Preloader::UpdateProgress() {
  if (!gameObject().activeInHierarchy() || !enabled()) return;
  const float services = MathHelpers::RescaleValue(_servicesLoadingProgress, 0.0f, 1.0f, 0.0f, kServicesShare);
  const float loading =
      _asyncOperation ? MathHelpers::RescaleValue(_asyncOperation->progress(), 0.0f, kLoadReadyProgress, 0.0f,
                                                  kLoadingShare)
                      : 0.0f;
  const float unblock = _sceneActivationUnlocked ? kUnblockShare : 0.0f;
  // The three parts add up to 1 at most; the clamp keeps float rounding from showing 1.0000001.
  _progress = std::min(1.0f, services + loading + unblock);
  ProgressChanged.Invoke(_progress);
}

engine::Routine Preloader::LoadingSequence() {
  // The operation is kept here too: the routine must not lose it if the field is replaced.
  std::shared_ptr<engine::AsyncOperation> operation = _asyncOperation;
  const float shownAt = engine::Time::realtimeSinceStartup();
  while (!operation->isDone()) {
    UpdateProgress();
    const bool shownLongEnough =
        engine::Time::realtimeSinceStartup() - shownAt >= LaunchOptions::Current().minimumLoadingScreenSeconds;
    if (_sceneActivationUnlocked && shownLongEnough && operation->progress() >= kLoadReadyProgress) {
      operation->allowSceneActivation = true;
    }
    if (engine::Image* image = progress.Get()) image->SetFillAmount(operation->progress());
    co_await engine::NextFrame{};
  }
  if (AnalyticsProvider* analytics = ServiceProvider::Analytics()) {
    const BaseRemoteConfigProvider* remote = ServiceProvider::RemoteConfig();
    AnalyticsPayload payload;
    payload.Set("seconds", static_cast<double>(engine::Time::realtimeSinceStartup()));
    payload.Set("remote_config_fetch_completed", remote != nullptr && remote->FetchCompleted());
    analytics->SendEvent("loading_finished", payload);
  }
  Hide();
}

}  // namespace Pylon
