// PreloaderSlider: shows the preloader's overall progress as the fill of the image on its own
// object. It follows ServiceProvider::Preloader() from its creation; the preloader scene puts it
// on the loading screen's bar. An optional shine (a child rectangle anchored at the bar's left
// edge) sweeps along the filled part in real time, so a bar that waits still looks alive; the
// fill itself always shows the progress exactly.
#pragma once

#include "engine/component.hpp"
#include "engine/event.hpp"
#include "engine/image.hpp"
#include "engine/rect_transform.hpp"
#include "engine/ref.hpp"

namespace Pylon {

class PreloaderSlider : public engine::Component {
 public:
  using Component::Component;

  // The image whose fill shows the progress (the one on this object).
  engine::Ref<engine::Image> fillImage;
  // The sweeping highlight; none by default.
  engine::Ref<engine::RectTransform> shine;
  // Seconds of real time one sweep takes.
  float shineSeconds = 1.1f;

  // Takes the image and follows the preloader's progress.
  void Awake() override;
  // Stops following the preloader, if it still exists.
  void OnDestroy() override;
  // Sets the fill to `progress` (0 to 1).
  void OnProgressChanged(float progress);
  // Moves the shine along the filled part.
  void Update() override;

 private:
  engine::ScopedConnection _progressConnection;
};

}  // namespace Pylon
