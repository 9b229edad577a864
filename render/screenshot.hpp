// Screenshot: reads the default framebuffer back and writes it as a PNG. The desktop host calls it
// between drawing a frame and presenting it (the back buffer is undefined after a swap), for
// `--screenshot` and for the render tests.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace render {

class Screenshot {
 public:
  // Reads `width` × `height` pixels of the current GL context's default framebuffer as RGBA, top row
  // first (GL hands them bottom row first). Empty when the size is not positive or GL fails.
  static std::vector<std::uint8_t> ReadPixels(int width, int height);
  // Writes RGBA pixels, top row first, as a PNG at `path`; false (with an error line) on failure.
  static bool WritePng(const std::string& path, int width, int height, const std::vector<std::uint8_t>& rgba);
  // ReadPixels then WritePng; false (with an error line) on failure.
  static bool Capture(const std::string& path, int width, int height);
};

}  // namespace render
