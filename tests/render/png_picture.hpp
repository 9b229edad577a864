// PngPicture: a PNG read back into RGBA bytes, for the tests that check what a screenshot shows.
// An unreadable file answers an empty picture (width 0), which the tests' own checks then fail on.
#pragma once

#include <stb/stb_image.h>

#include <cstddef>
#include <string>
#include <vector>

#include <glm/vec3.hpp>

namespace testing_png {

struct Picture {
  int width = 0, height = 0;
  std::vector<unsigned char> rgba;
  // The colour at (x, y), 0 to 1 per channel, y down from the top row.
  glm::vec3 At(int x, int y) const {
    const unsigned char* p = &rgba[(static_cast<std::size_t>(y) * width + x) * 4];
    return {p[0] / 255.0f, p[1] / 255.0f, p[2] / 255.0f};
  }
};

inline Picture Load(const std::string& path) {
  Picture picture;
  int channels = 0;
  unsigned char* data = stbi_load(path.c_str(), &picture.width, &picture.height, &channels, 4);
  if (!data) return picture;
  picture.rgba.assign(data, data + static_cast<std::size_t>(picture.width) * picture.height * 4);
  stbi_image_free(data);
  return picture;
}

}  // namespace testing_png
