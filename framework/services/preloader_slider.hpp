// PreloaderSlider: shows the preloader's overall progress as the fill of the image on its own
// object. It follows ServiceProvider::Preloader() from its creation; the preloader scene puts it
// on the loading screen's bar.
#pragma once

#include "engine/component.hpp"
#include "engine/event.hpp"
#include "engine/image.hpp"
#include "engine/ref.hpp"

namespace Pylon {

class PreloaderSlider : public engine::Component {
 public:
  using Component::Component;

  // The image whose fill shows the progress (the one on this object).
  engine::Ref<engine::Image> fillImage;

  // Takes the image and follows the preloader's progress.
  void Awake() override;
  // Stops following the preloader, if it still exists.
  void OnDestroy() override;
  // Sets the fill to `progress` (0 to 1).
  void OnProgressChanged(float progress);

 private:
  engine::ScopedConnection _progressConnection;
};

}  // namespace Pylon
