// Screenshots of the game as `ringside --screenshot` takes them: the main scene rendered on SDL's
// offscreen driver is a real picture, with the ring's canvas where the ring stands.
#include <gtest/gtest.h>

#include "tests/render/png_picture.hpp"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include <glm/geometric.hpp>

#include "app/desktop_runner.hpp"
#include "game/arena/fighter_looks.hpp"

namespace {

using testing_png::Load;
using testing_png::Picture;

// A linear colour as the renderer writes it (gamma-encoded, about sRGB).
glm::vec3 Encoded(glm::vec4 linear) {
  return {std::pow(linear.x, 1 / 2.2f), std::pow(linear.y, 1 / 2.2f), std::pow(linear.z, 1 / 2.2f)};
}

// Distance between two colours once brightness is taken out, so lighting changes little of it.
float ChromaDistance(glm::vec3 a, glm::vec3 b) {
  const float sa = a.x + a.y + a.z, sb = b.x + b.y + b.z;
  if (sa <= 0 || sb <= 0) return 1;
  return glm::length(a / sa - b / sb);
}

// One render of the main scene for the whole suite: it takes seconds on a software GL.
class MainSceneScreenshot : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    char pattern[] = "/tmp/ringside-shot-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    dir_ = pattern;
    runner::DesktopOptions options;
    options.screenshot = dir_ + "/main.png";
    // Screenshots drain the services' answers between fixed steps, so the preloader has handed over
    // to the match well before frame 60.
    options.frames = 60;
    options.seed = 7;
    options.dataPath = dir_ + "/data";  // a fresh player: level 0 and its environment
    exitCode_ = runner::RunDesktop(options);
    picture_ = new Picture(Load(options.screenshot));
  }
  static void TearDownTestSuite() {
    delete picture_;
    picture_ = nullptr;
    std::filesystem::remove_all(dir_);
  }

  static inline std::string dir_;
  static inline int exitCode_ = -1;
  static inline Picture* picture_ = nullptr;
};

TEST_F(MainSceneScreenshot, IsAPortraitPictureWithManyColours) {
  ASSERT_EQ(exitCode_, 0);
  const Picture& p = *picture_;
  ASSERT_EQ(p.width, 540);
  ASSERT_EQ(p.height, 960);
  std::set<unsigned> colours;
  for (std::size_t i = 0; i < p.rgba.size(); i += 4) {
    colours.insert(unsigned(p.rgba[i]) << 16 | unsigned(p.rgba[i + 1]) << 8 | p.rgba[i + 2]);
  }
  EXPECT_GT(colours.size(), 200u) << "a blank or flat picture";
}

// The canvas of the shown environment (level 0's) fills the area below the screen centre, where the
// camera looks down on the ring between the fighters: the median colour there must be the canvas
// lit, nearer to it than to any other environment's canvas, and brighter than the backdrop.
TEST_F(MainSceneScreenshot, ShowsTheRingCanvasBelowTheCentre) {
  ASSERT_EQ(exitCode_, 0);
  const Picture& p = *picture_;
  ASSERT_FALSE(p.rgba.empty());
  FighterLooks looks = FighterLooks::Load();
  ASSERT_FALSE(looks.environments.empty());
  const ArenaEnvironment& shown = looks.environments[0];

  std::vector<glm::vec3> samples;
  for (int y = p.height * 60 / 100; y < p.height * 72 / 100; y += 4) {
    for (int x = p.width * 20 / 100; x < p.width * 80 / 100; x += 4) samples.push_back(p.At(x, y));
  }
  auto median = [&](int channel) {
    std::vector<float> v;
    for (const glm::vec3& s : samples) v.push_back(s[channel]);
    std::nth_element(v.begin(), v.begin() + long(v.size() / 2), v.end());
    return v[v.size() / 2];
  };
  const glm::vec3 seen{median(0), median(1), median(2)};
  const glm::vec3 canvas = Encoded(shown.floor);
  SCOPED_TRACE(::testing::Message() << "seen " << seen.x << " " << seen.y << " " << seen.z << ", canvas "
                                    << canvas.x << " " << canvas.y << " " << canvas.z);

  const float brightness = (seen.x + seen.y + seen.z) / (canvas.x + canvas.y + canvas.z);
  EXPECT_GT(brightness, 0.35f);
  EXPECT_LT(brightness, 1.6f);
  EXPECT_LT(ChromaDistance(seen, canvas), 0.08f);
  // Lighting shifts the hue a little towards the key light's, so the other canvases are told apart
  // by the whole colour, brightness included.
  for (std::size_t i = 1; i < looks.environments.size(); ++i) {
    SCOPED_TRACE(looks.environments[i].name);
    EXPECT_LT(glm::length(seen - canvas), glm::length(seen - Encoded(looks.environments[i].floor)));
  }
  EXPECT_GT(glm::length(seen), glm::length(Encoded(shown.background)) + 0.2f);
}

}  // namespace

// `--shots-at` pictures earlier frames of the same run: each is the frame a run of that many frames
// ends on, written beside the last picture as NAME-fN.png.
TEST(ScreenshotSeries, AnEarlierShotIsTheFrameARunOfThatLengthShows) {
  char pattern[] = "/tmp/ringside-series-XXXXXX";
  ASSERT_NE(mkdtemp(pattern), nullptr);
  const std::string dir = pattern;
  runner::DesktopOptions series;
  series.screenshot = dir + "/series.png";
  series.frames = 40;
  series.shotsAt = {25};
  series.seed = 7;
  series.dataPath = dir + "/a";
  ASSERT_EQ(runner::RunDesktop(series), 0);
  runner::DesktopOptions single = series;
  single.screenshot = dir + "/single.png";
  single.frames = 25;
  single.shotsAt.clear();
  single.dataPath = dir + "/b";
  ASSERT_EQ(runner::RunDesktop(single), 0);
  const Picture early = Load(dir + "/series-f25.png");
  const Picture last = Load(dir + "/series.png");
  const Picture alone = Load(dir + "/single.png");
  ASSERT_FALSE(early.rgba.empty());
  EXPECT_TRUE(early.rgba == alone.rgba) << "frame 25 of the series differs from a 25-frame run";
  EXPECT_FALSE(early.rgba == last.rgba);
  std::filesystem::remove_all(dir);
}
