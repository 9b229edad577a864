// The game's presentation on a host: the scene renderer, the UI over it with the game's own
// sprites, the sound output and the ad network's video over everything. The desktop's window runner
// and the browser runner put the same layers on their hosts.
#pragma once

#include <memory>
#include <string_view>

#include "app/gma_video_overlay.hpp"
#include "game/arena/looks_sprite_source.hpp"
#include "render/audio_output.hpp"
#include "render/host_layers.hpp"
#include "render/scene_renderer.hpp"
#include "render/ui_atlases.hpp"
#include "render/ui_renderer.hpp"

namespace runner {

// A renderer with Init() and Draw(world, width, height) as a host layer.
template <class Renderer>
class RendererLayer final : public render::HostLayer {
 public:
  bool Init() override { return renderer_.Init(); }
  void Draw(engine::World& world, int width, int height) override { renderer_.Draw(world, width, height); }
  void Skip(engine::World& world, int width, int height) override {
    if constexpr (requires(Renderer& r) { r.Cull(world, width, height); }) renderer_.Cull(world, width, height);
  }

 private:
  Renderer renderer_;
};

// An output with Init() and Update(world) as the host's sound; one-shots go to it when it takes them.
template <class Output>
class OutputSound final : public render::HostSound {
 public:
  ~OutputSound() override {
    if constexpr (requires(Output& o) { o.Shutdown(); }) output_.Shutdown();
  }
  bool Init() override { return output_.Init(); }
  void Update(engine::World& world) override { output_.Update(world); }
  void PlaySound(std::string_view clip, float volume) override {
    if constexpr (requires(Output& o) { o.PlaySound(clip, volume); }) output_.PlaySound(clip, volume);
  }
  void SetPaused(bool paused) override {
    if constexpr (requires(Output& o) { o.SetPaused(paused); }) output_.SetPaused(paused);
  }

 private:
  Output output_;
};

// The UI with the game's own sprites painted into the window's atlases, which the host's overlays
// draw from too.
class UiLayer final : public render::HostLayer {
 public:
  explicit UiLayer(const std::shared_ptr<render::UiAtlases>& atlases) {
    atlases->SetSpriteSource(&sprites_);
    renderer_.Share(atlases);
  }
  bool Init() override { return renderer_.Init(); }
  void Draw(engine::World& world, int width, int height) override { renderer_.Draw(world, width, height); }
  // Laid out all the same: the texts' links are hit where they would have been drawn.
  void Skip(engine::World& world, int width, int height) override { renderer_.Build(world, width, height); }

 private:
  LooksSpriteSource sprites_;
  render::UiRenderer renderer_;
};

// The scene first, the interface over it, the sound, and the ad network's video over all of it.
template <class Host>
void AddPresentation(Host& host, GmaVideoOverlay& video) {
  host.AddLayer(std::make_unique<RendererLayer<render::SceneRenderer>>());
  host.AddLayer(std::make_unique<UiLayer>(host.uiAtlases()));
  host.SetSound(std::make_unique<OutputSound<render::AudioOutput>>());
  host.SetOverlay(&video);
}

}  // namespace runner
