/*
 * Copies the finished frame from OpenGL into memory, turns it upright and opaque, and encodes it
 * with stb as a PNG. An empty vector is how a failed read reaches the capture step.
 */
#include "render/screenshot.hpp"

#include <GLES3/gl3.h>
#include <stb/stb_image_write.h>

#include <cstring>

#include "engine/log.hpp"

namespace render {

std::vector<std::uint8_t> Screenshot::ReadPixels(int width, int height) {
  if (width <= 0 || height <= 0) return {};
  const std::size_t row = static_cast<std::size_t>(width) * 4;
  std::vector<std::uint8_t> pixels(row * static_cast<std::size_t>(height));
  // Whatever a renderer left bound, the picture is the default framebuffer's back buffer.
  glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
  glReadBuffer(GL_BACK);
  // Rows must be packed tightly to fit the buffer: at an alignment of 8, a 3-pixel row of 12 bytes
  // would take 16.
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  // Drops errors left by earlier calls, so the check below doesn't blame the read for them.
  while (glGetError() != GL_NO_ERROR) {
  }
  glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
  if (GLenum error = glGetError(); error != GL_NO_ERROR) {
    engine::Log::Error("Screenshot: glReadPixels failed with GL error " + std::to_string(error));
    return {};
  }
  std::vector<std::uint8_t> flipped(row);
  // Swaps rows from the outside in; with height 5, rows 0 and 4 then 1 and 3 trade places, and row
  // 2 stays.
  for (int y = 0; y < height / 2; ++y) {
    std::uint8_t* top = pixels.data() + row * static_cast<std::size_t>(y);
    std::uint8_t* bottom = pixels.data() + row * static_cast<std::size_t>(height - 1 - y);
    std::memcpy(flipped.data(), top, row);
    std::memcpy(top, bottom, row);
    std::memcpy(bottom, flipped.data(), row);
  }
  // A PNG viewer shows alpha; the window does not, so the picture is made opaque like the window.
  for (std::size_t i = 3; i < pixels.size(); i += 4) pixels[i] = 255;
  return pixels;
}

bool Screenshot::WritePng(const std::string& path, int width, int height, const std::vector<std::uint8_t>& rgba) {
  // stb gets only a pointer, so a short buffer would be read past its end.
  if (width <= 0 || height <= 0 || rgba.size() != static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4) {
    engine::Log::Error("Screenshot: no picture to write to " + path);
    return false;
  }
  if (!stbi_write_png(path.c_str(), width, height, 4, rgba.data(), width * 4)) {
    engine::Log::Error("Screenshot: could not write " + path);
    return false;
  }
  return true;
}

bool Screenshot::Capture(const std::string& path, int width, int height) {
  std::vector<std::uint8_t> pixels = ReadPixels(width, height);
  // A non-positive size is logged only here, since ReadPixels returns silently for it.
  if (pixels.empty()) {
    engine::Log::Error("Screenshot: nothing was read back for " + path);
    return false;
  }
  return WritePng(path, width, height, pixels);
}

}  // namespace render
