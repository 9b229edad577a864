// Preloader: the loading screen of the preloader scene. It adds up the overall start-up progress
// (the services' share, the main scene's loading and the unblocked activation) and tells
// ProgressChanged of each change; it loads the main scene in the background and lets it become
// active only once the service root has unblocked it (the remote configuration answered, or the
// wait for it ran out). Its object is kept across the scene switch and hidden when the load is
// done. The service root drives it; PreloaderSlider shows its progress.
#pragma once

#include <memory>

#include "engine/component.hpp"
#include "engine/event.hpp"
#include "engine/image.hpp"
#include "engine/ref.hpp"
#include "engine/routine.hpp"
#include "engine/scenes.hpp"

namespace Pylon {

class Preloader : public engine::Component {
 public:
  using Component::Component;

  // Called with the overall progress, 0 to 1, each time it is recomputed.
  engine::Event<void(float), Preloader> ProgressChanged;
  // Shows the raw scene-loading progress, 0 to 0.9 while held, 1 once active (scene setting).
  engine::Ref<engine::Image> progress;

  // Adds to the services' share (1 or more fills the services part) and recomputes the progress.
  void AddServicesLoadingProgress(float value);
  // Lets the main scene become active once loaded; recomputes the progress. Later calls change nothing.
  void UnblockSceneActivation();
  // Starts loading the main scene (build index 1) in place of this one, held back from activation,
  // and follows the load every frame.
  void LoadMainScene();
  // Deactivates the preloader's object.
  void Hide();
  // Activates the preloader's object and recomputes the progress.
  void Show();
  // The last overall progress, 0 to 1.
  float Progress() const { return _progress; }
  // Whether the main scene may become active once loaded.
  bool sceneActivationUnlocked() const { return _sceneActivationUnlocked; }

 private:
  // Sums the three parts into _progress and calls ProgressChanged; skipped while inactive.
  void UpdateProgress();
  // Once per frame until the load is done; then reports "loading_finished" and hides.
  engine::Routine LoadingSequence();

  float _progress = 0.0f;
  float _servicesLoadingProgress = 0.0f;
  std::shared_ptr<engine::AsyncOperation> _asyncOperation;
  bool _sceneActivationUnlocked = false;
};

}  // namespace Pylon
