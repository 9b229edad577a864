/*
 * Keeps one started state over the layers, the video, the banner and the sound. Layers and sound
 * handed over before Start are only stored and get their Init there; later ones get it on arrival.
 * A layer that fails is dropped and a sound that fails stays silent, while the rest carries on.
 */
#include "render/host_presentation.hpp"

#include "engine/log.hpp"

namespace render {

HostPresentation::HostPresentation(std::string_view hostName) : name_(hostName) {}

HostPresentation::~HostPresentation() { Shutdown(); }

void HostPresentation::AddLayer(std::unique_ptr<HostLayer> layer) {
  if (!layer) return;
  if (started_ && !layer->Init()) {
    engine::Log::Error(name_ + ": a draw layer failed to start and is left out");
    return;
  }
  layers_.push_back(std::move(layer));
}

void HostPresentation::SetSound(std::unique_ptr<HostSound> sound) {
  sound_ = std::move(sound);
  soundReady_ = sound_ && started_ && sound_->Init();
}

void HostPresentation::Start() {
  if (started_ || shutDown_) return;
  started_ = true;
  std::vector<std::unique_ptr<HostLayer>> layers;
  // Emptying layers_ first lets only the layers that start go back in, in their old order: with A,
  // B and C where B fails, it ends as A, C.
  layers.swap(layers_);
  for (auto& layer : layers) {
    if (layer->Init()) {
      layers_.push_back(std::move(layer));
    } else {
      engine::Log::Error(name_ + ": a draw layer failed to start and is left out");
    }
  }
  if (!adVideo_.Init(uiAtlases_)) engine::Log::Error(name_ + ": the rewarded video overlay could not start; it is not drawn");
  if (!notice_.Init(uiAtlases_)) engine::Log::Error(name_ + ": the notice banner could not start; notices are not drawn");
  if (sound_) soundReady_ = sound_->Init();
}

void HostPresentation::Shutdown() {
  // The destructor calls this again after a host's own call; that second pass stops here.
  if (shutDown_) return;
  shutDown_ = true;
  // Layers, the overlay and sound hold GL and AL objects: they go while the context exists.
  layers_.clear();
  adVideo_.Shutdown();
  notice_.Shutdown();
  uiAtlases_.reset();
  sound_.reset();
  soundReady_ = false;
}

void HostPresentation::Advance(double realSeconds, bool playsAdVideo) {
  // The game's clock stands still while an ad is open; the video runs on the real one.
  if (playsAdVideo) adVideo_.Advance(realSeconds);
  notice_.Advance(realSeconds);
}

void HostPresentation::Draw(engine::World& world, int width, int height) {
  for (auto& layer : layers_) layer->Draw(world, width, height);
  adVideo_.Draw(width, height);
  notice_.Draw(width, height);
}

void HostPresentation::Skip(engine::World& world, int width, int height) {
  for (auto& layer : layers_) layer->Skip(world, width, height);
  // The banner needs nothing here, since its time runs down in Advance and not in Draw.
  adVideo_.Skip();
}

void HostPresentation::UpdateSound(engine::World& world) {
  // soundReady_ is true only after Init succeeded on the sound now held, so this test also covers
  // a null sound_.
  if (soundReady_) sound_->Update(world);
}

void HostPresentation::PlaySound(std::string_view clip, float volume) {
  if (soundReady_) sound_->PlaySound(clip, volume);
}

void HostPresentation::SetSoundPaused(bool paused) {
  if (soundReady_) sound_->SetPaused(paused);
}

}  // namespace render
