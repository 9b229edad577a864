/*
 * Brings up SDL video, a hidden window and a GL context in turn, stopping at the first failure
 * with SDL's reason in error_.
 */
#include "render/offscreen_context.hpp"

#include <SDL.h>

#include <cstdlib>

namespace render {

OffscreenContext::OffscreenContext(int width, int height) {
  setenv("SDL_VIDEODRIVER", "offscreen", 0);  // keep a driver the caller named
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
    error_ = std::string("SDL video: ") + SDL_GetError();
    return;
  }
  // SDL reads these attributes when it creates the window and the context, so they are set before
  // both.
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
  window_ = SDL_CreateWindow("offscreen", 0, 0, width, height, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
  if (!window_) {
    error_ = std::string("window: ") + SDL_GetError();
    return;
  }
  context_ = SDL_GL_CreateContext(window_);
  if (!context_) error_ = std::string("GL context: ") + SDL_GetError();
}

OffscreenContext::~OffscreenContext() {
  // The context goes before its window, and both before the video subsystem they depend on.
  if (context_) SDL_GL_DeleteContext(context_);
  if (window_) SDL_DestroyWindow(window_);
  SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

}  // namespace render
