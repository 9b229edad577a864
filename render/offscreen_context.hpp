// OffscreenContext: a hidden window with an OpenGL ES 3.0 context, current while it lives — what
// renderer tests, benchmarks and tools draw into without a display (SDL's offscreen driver is
// chosen when no video driver is named).
#pragma once

#include <string>

struct SDL_Window;

namespace render {

class OffscreenContext {
 public:
  OffscreenContext(int width, int height);
  ~OffscreenContext();
  OffscreenContext(const OffscreenContext&) = delete;
  OffscreenContext& operator=(const OffscreenContext&) = delete;

  // Empty when the context is ready, else why it is not.
  const std::string& error() const { return error_; }
  bool ok() const { return error_.empty(); }
  SDL_Window* window() const { return window_; }

 private:
  SDL_Window* window_ = nullptr;
  void* context_ = nullptr;
  std::string error_;
};

}  // namespace render
