// What a host draws and sounds with, shared by the desktop host and the browser host: the runner
// adds the layers (the scene, then the UI) and one sound output; the host brings them up once its
// GL context exists, calls them every frame and presents the result.
#pragma once

#include <string_view>

namespace engine {
class World;
}

namespace render {

// Something that draws part of every frame into the default framebuffer.
class HostLayer {
 public:
  virtual ~HostLayer() = default;
  // Prepares GL objects; the context is current. False leaves the layer out.
  virtual bool Init() = 0;
  // Draws `world` into a framebuffer of `width` × `height` pixels.
  virtual void Draw(engine::World& world, int width, int height) = 0;
  // The frame is not drawn: does without GL what the World relies on the drawing for (what is
  // on screen, where links were laid out). Nothing by default.
  virtual void Skip(engine::World& world, int width, int height) {
    (void)world;
    (void)width;
    (void)height;
  }
};

// The sound output: brought up with the host's context, updated once per frame.
class HostSound {
 public:
  virtual ~HostSound() = default;
  // Opens the device; false leaves the game silent.
  virtual bool Init() = 0;
  // Follows the World's audio sources and listener.
  virtual void Update(engine::World& world) = 0;
  // Plays a one-shot clip by name at `volume` (0 to 1).
  virtual void PlaySound(std::string_view clip, float volume) = 0;
  // Holds every voice while the application is paused (minimised, hidden or in the background).
  virtual void SetPaused(bool paused) = 0;
};

}  // namespace render
