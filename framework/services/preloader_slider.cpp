#include "framework/services/preloader_slider.hpp"

#include "engine/game_object.hpp"
#include "framework/services/preloader.hpp"
#include "framework/services/service_provider.hpp"

namespace Pylon {

void PreloaderSlider::Awake() {
  fillImage = gameObject().GetComponent<engine::Image>();
  Pylon::Preloader* preloader = ServiceProvider::Preloader();
  if (!preloader) {
    engine::Log::Warning("PreloaderSlider: no preloader to follow", this);
    return;
  }
  _progressConnection = preloader->ProgressChanged.Connect([this](float progress) { OnProgressChanged(progress); });
  // Start-up may have moved the bar before this slider woke.
  OnProgressChanged(preloader->Progress());
}

void PreloaderSlider::OnDestroy() { _progressConnection.Disconnect(); }

void PreloaderSlider::OnProgressChanged(float progress) {
  if (engine::Image* image = fillImage.Get()) image->SetFillAmount(progress);
}

}  // namespace Pylon
