// The UI renderer on the game's own match screen, with the game's sprites: the sprite source made
// from the fighter looks paints a portrait per look in the look's colours, and the main scene
// draws its health bars, portraits and level text. On SDL's offscreen driver.
#include <SDL.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <vector>

#include "engine/scenes.hpp"
#include "engine/testing/test_world.hpp"
#include "game/arena/fighter_looks.hpp"
#include "game/arena/looks_sprite_source.hpp"
#include "game/scenes/main_scene.hpp"
#include "render/offscreen_context.hpp"
#include "render/sprite_painter.hpp"
#include "render/ui_renderer.hpp"

namespace {

using engine::testing::TestWorld;

constexpr int kWidth = 540;
constexpr int kHeight = 960;

TEST(LooksSpriteSource, PaintsAPortraitPerLookInItsSkin) {
  TestWorld tw;
  const FighterLooks looks = FighterLooks::Load();
  const LooksSpriteSource source(looks);
  render::SpritePainter painter;
  painter.Init(&source);
  // Every GL ES 3 device takes a texture of 2048 texels a side.
  EXPECT_LE(painter.width(), 2048);
  EXPECT_LE(painter.height(), 2048);
  for (int i = 0; i < 75; ++i) {
    char name[32];
    std::snprintf(name, sizeof(name), "portrait_fighter_%02d", i);
    EXPECT_TRUE(painter.Has(name)) << name;
  }
  for (int i = 0; i < 10; ++i) {
    char name[32];
    std::snprintf(name, sizeof(name), "portrait_bot_%02d", i);
    EXPECT_TRUE(painter.Has(name)) << name;
  }

  // A cheek of each portrait shows its look's skin, as the screen shows it.
  const auto encode = [](float c) {
    return int(std::lround((c <= 0.0031308f ? c * 12.92f : 1.055f * std::pow(c, 1.0f / 2.4f) - 0.055f) * 255));
  };
  for (const FighterLook& look : looks.storeFighters) {
    SCOPED_TRACE(look.name);
    const render::SpriteFrame& frame = painter.Find(look.portrait);
    const int x = int(frame.u0 * float(painter.width())) + 42;
    const int y = int(frame.v0 * float(painter.height())) + 128 - 60;
    const uint8_t* p = &painter.pixels()[(std::size_t(y) * std::size_t(painter.width()) + std::size_t(x)) * 4];
    EXPECT_NEAR(p[0], encode(look.skin.x), 2);
    EXPECT_NEAR(p[1], encode(look.skin.y), 2);
    EXPECT_NEAR(p[2], encode(look.skin.z), 2);
    EXPECT_EQ(p[3], 255);
  }
}

TEST(MainSceneUi, ShowsHealthBarsPortraitsAndLevel) {
  render::OffscreenContext gl(kWidth, kHeight);
  ASSERT_EQ(gl.error(), "");
  TestWorld tw;
  tw.host().SetScreen({kWidth, kHeight, 420});
  const LooksSpriteSource sprites;
  render::UiRenderer renderer;  // goes before the context it draws with
  renderer.SetSpriteSource(&sprites);
  ASSERT_TRUE(renderer.Init());
  MainScene::Register(tw.world());
  tw.world().scenes().LoadScene(MainScene::kMainIndex);
  tw.StepFrames(2);

  constexpr unsigned char kClear[3] = {20, 30, 40};
  std::vector<unsigned char> rgba(std::size_t(kWidth) * kHeight * 4);
  const auto draw = [&] {
    glClearColor(kClear[0] / 255.0f, kClear[1] / 255.0f, kClear[2] / 255.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    renderer.Draw(tw.world(), kWidth, kHeight);
    glReadPixels(0, 0, kWidth, kHeight, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
  };
  const auto at = [&](int x, int y) { return &rgba[(std::size_t(y) * kWidth + std::size_t(x)) * 4]; };
  const auto background = [&](int x, int y) {
    const unsigned char* p = at(x, y);
    return p[0] == kClear[0] && p[1] == kClear[1] && p[2] == kClear[2];
  };
  draw();
  // At this size the match canvas is half a reference pixel to a screen pixel: the player's bar
  // fill spans x 102..258 around y 887, the bot's mirrors it.
  const unsigned char* player = at(180, 887);
  const unsigned char* bot = at(kWidth - 180, 887);
  EXPECT_GT(player[1], player[0] + 100) << "player's bar is green";
  EXPECT_GT(bot[0], bot[1] + 100) << "bot's bar is red";
  EXPECT_FALSE(background(55, 892)) << "player's portrait";
  EXPECT_FALSE(background(kWidth - 55, 892)) << "bot's portrait";
  int inside = 0;
  for (int y = 790; y < 835; ++y) {
    for (int x = 120; x < 420; ++x) inside += background(x, y) ? 0 : 1;
  }
  EXPECT_GT(inside, 200) << "level text";
  // Drawing the same frame again allocates nothing and builds the same list.
  const std::size_t vertices = renderer.vertexCount();
  draw();
  EXPECT_EQ(renderer.vertexCount(), vertices);
}

}  // namespace
