/*
 * Shows the preloader's progress as an image's fill and sweeps a highlight over the filled part.
 * Progress changes write the fill. Update reads it back from the image to set how far the
 * highlight travels.
 */
#include "framework/services/preloader_slider.hpp"

#include <cmath>

#include "engine/game_object.hpp"
#include "engine/time.hpp"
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

// The handler captures this, so it must not be called once the slider is gone.
void PreloaderSlider::OnDestroy() { _progressConnection.Disconnect(); }

void PreloaderSlider::OnProgressChanged(float progress) {
  if (engine::Image* image = fillImage.Get()) image->SetFillAmount(progress);
}

void PreloaderSlider::Update() {
  engine::RectTransform* highlight = shine.Get();
  engine::Image* image = fillImage.Get();
  // The negated comparison refuses nan as well as zero and negative durations, ahead of the
  // division below.
  if (!highlight || !image || !(shineSeconds > 0.0f)) return;
  const float filled = image->rectTransform().rect().width * image->fillAmount();
  // Hidden on an empty bar: a shine on nothing reads as a glitch.
  highlight->gameObject().SetActive(filled > 1.0f);
  // With shineSeconds 1.1 at time 2.75, the remainder 0.55 gives phase 0.5, so 200 filled units
  // put the shine at x 100.
  const float phase = std::fmod(engine::Time::unscaledTime(), shineSeconds) / shineSeconds;
  highlight->SetAnchoredPosition({phase * filled, highlight->anchoredPosition().y});
}

}  // namespace Pylon
