// The Screenshot writer round-trips pixels top row first and refuses what it cannot write.
#include "render/screenshot.hpp"

#include <gtest/gtest.h>
#include <stb/stb_image.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include <glm/vec3.hpp>

namespace {

struct Picture {
  int width = 0, height = 0;
  std::vector<unsigned char> rgba;
  glm::vec3 At(int x, int y) const {
    const unsigned char* p = &rgba[(static_cast<std::size_t>(y) * width + x) * 4];
    return {p[0] / 255.0f, p[1] / 255.0f, p[2] / 255.0f};
  }
};

Picture Load(const std::string& path) {
  Picture picture;
  int channels = 0;
  unsigned char* data = stbi_load(path.c_str(), &picture.width, &picture.height, &channels, 4);
  if (!data) return picture;
  picture.rgba.assign(data, data + static_cast<std::size_t>(picture.width) * picture.height * 4);
  stbi_image_free(data);
  return picture;
}

TEST(Screenshot, WritesPixelsTopRowFirst) {
  char pattern[] = "/tmp/ringside-png-XXXXXX";
  ASSERT_NE(mkdtemp(pattern), nullptr);
  const std::string path = std::string(pattern) + "/two.png";
  // 2×2: red, green on top; blue, white below.
  const std::vector<std::uint8_t> rgba = {255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255, 255, 255, 255, 255};
  ASSERT_TRUE(render::Screenshot::WritePng(path, 2, 2, rgba));
  Picture back = Load(path);
  EXPECT_EQ(back.rgba, std::vector<unsigned char>(rgba.begin(), rgba.end()));
  std::filesystem::remove_all(pattern);
}

TEST(Screenshot, RefusesAMismatchedBufferOrAnUnwritablePath) {
  const std::vector<std::uint8_t> three(3 * 4, 0);
  EXPECT_FALSE(render::Screenshot::WritePng("/tmp/never.png", 2, 2, three));
  const std::vector<std::uint8_t> four(4 * 4, 0);
  EXPECT_FALSE(render::Screenshot::WritePng("/nonexistent-dir/x.png", 2, 2, four));
  EXPECT_FALSE(std::filesystem::exists("/tmp/never.png"));
}

}  // namespace
