// The Screenshot writer round-trips pixels top row first and refuses what it cannot write.
#include "render/screenshot.hpp"

#include <gtest/gtest.h>

#include "tests/render/png_picture.hpp"

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include <glm/vec3.hpp>

namespace {

using testing_png::Load;
using testing_png::Picture;

TEST(Screenshot, WritesPixelsTopRowFirst) {
  char pattern[] = "/tmp/ringside-png-XXXXXX";
  // mkdtemp replaces the XXXXXX in place, so pattern must be a writable array; afterwards it names
  // the real directory, which the cleanup at the end removes.
  ASSERT_NE(mkdtemp(pattern), nullptr);
  const std::string path = std::string(pattern) + "/two.png";
  // 2×2: red, green on top; blue, white below.
  const std::vector<std::uint8_t> rgba = {255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255, 255, 255, 255, 255};
  ASSERT_TRUE(render::Screenshot::WritePng(path, 2, 2, rgba));
  // Load answers an empty picture for an unreadable file, so a failed read shows up here as
  // sixteen expected bytes against none.
  Picture back = Load(path);
  EXPECT_EQ(back.rgba, std::vector<unsigned char>(rgba.begin(), rgba.end()));
  std::filesystem::remove_all(pattern);
}

TEST(Screenshot, RefusesAMismatchedBufferOrAnUnwritablePath) {
  // Three pixels make 12 bytes where a 2×2 picture needs 16; the second buffer has the right size,
  // so there the path alone is the reason to refuse.
  const std::vector<std::uint8_t> three(3 * 4, 0);
  EXPECT_FALSE(render::Screenshot::WritePng("/tmp/never.png", 2, 2, three));
  const std::vector<std::uint8_t> four(4 * 4, 0);
  EXPECT_FALSE(render::Screenshot::WritePng("/nonexistent-dir/x.png", 2, 2, four));
  EXPECT_FALSE(std::filesystem::exists("/tmp/never.png"));
}

}  // namespace
