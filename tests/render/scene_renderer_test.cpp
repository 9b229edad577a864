// The scene renderer on SDL's offscreen driver: a real GL ES 3 context, a tiny world, pixels read
// back. The geometry checks of the unit shapes need no GL.
#include "render/offscreen_context.hpp"
#include "render/scene_renderer.hpp"

#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>
#include <glm/geometric.hpp>
#include <string>

#include "engine/camera.hpp"
#include "engine/light.hpp"
#include "engine/mesh_renderer.hpp"
#include "engine/particle_system.hpp"
#include "engine/testing/test_world.hpp"
#include "engine/transform.hpp"

namespace {

using engine::PrimitiveType;

constexpr int kWidth = 540;
constexpr int kHeight = 960;
const glm::vec4 kBackground{0.1f, 0.2f, 0.3f, 1.0f};

struct Pixel {
  int r, g, b;
};


Pixel ReadPixel(int x, int y) {
  unsigned char rgba[4] = {0, 0, 0, 0};
  glReadPixels(x, y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
  return {rgba[0], rgba[1], rgba[2]};
}

// The background as the renderer writes it: sRGB-encoded, 0..255.
Pixel Encoded(glm::vec4 c) {
  auto e = [](float v) {
    float s = v <= 0.0031308f ? v * 12.92f : 1.055f * std::pow(v, 1.0f / 2.4f) - 0.055f;
    return int(std::lround(s * 255.0f));
  };
  return {e(c.x), e(c.y), e(c.z)};
}

void ExpectNear(Pixel actual, Pixel expected, const char* what) {
  EXPECT_NEAR(actual.r, expected.r, 2) << what;
  EXPECT_NEAR(actual.g, expected.g, 2) << what;
  EXPECT_NEAR(actual.b, expected.b, 2) << what;
}

// A world with a main camera at the origin looking along +z and a key light shining past it.
class SceneRendererTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(gl_.error(), "");
    ASSERT_TRUE(renderer_.Init());
    engine::GameObject* eye = tw_.Create("Main Camera");
    eye->SetTag("MainCamera");
    camera_ = eye->AddComponent<engine::Camera>();
    camera_->backgroundColor = kBackground;
    engine::GameObject* sun = tw_.Create("Sun");
    sun->transform().LookAt({0, -1, 2});  // from behind the camera, down onto what it sees
    light_ = sun->AddComponent<engine::Light>();
    light_->type = engine::LightType::Directional;
  }

  engine::MeshRenderer* Shape(PrimitiveType type, glm::vec3 at, glm::vec4 color, glm::vec3 scale = glm::vec3(1)) {
    engine::GameObject* go = tw_.Create("Shape");
    go->transform().SetPosition(at);
    go->transform().SetLocalScale(scale);
    auto* mesh = go->AddComponent<engine::MeshRenderer>();
    mesh->primitive = type;
    mesh->color = color;
    return mesh;
  }

  Pixel Centre() {
    renderer_.Draw(tw_.world(), kWidth, kHeight);
    return ReadPixel(kWidth / 2, kHeight / 2);
  }

  render::OffscreenContext gl_{kWidth, kHeight};
  engine::testing::TestWorld tw_;
  render::SceneRenderer renderer_;
  engine::Camera* camera_ = nullptr;
  engine::Light* light_ = nullptr;
};

TEST_F(SceneRendererTest, BoxInFrontIsRedAndLitOverTheBackground) {
  Shape(PrimitiveType::Box, {0, 0, 3}, {0.8f, 0.04f, 0.04f, 1});
  Pixel lit = Centre();
  EXPECT_GT(lit.r, 120);
  EXPECT_GT(lit.r, 2 * lit.g);
  EXPECT_GT(lit.r, 2 * lit.b);
  ExpectNear(ReadPixel(2, 2), Encoded(kBackground), "corner");
  ExpectNear(ReadPixel(kWidth - 3, kHeight - 3), Encoded(kBackground), "opposite corner");
  EXPECT_EQ(renderer_.lastShapeCount(), 1);

  // The face towards the camera is the one the light falls on; a box drawn inside out, or a light
  // taken the wrong way round, loses this.
  light_->intensity = 0.0f;
  Pixel dark = Centre();
  EXPECT_LT(dark.r + 30, lit.r);
}

TEST_F(SceneRendererTest, ShapesBehindTheCameraAreNotDrawn) {
  Shape(PrimitiveType::Box, {0, 0, -3}, {0.8f, 0.04f, 0.04f, 1}, glm::vec3(2));
  Shape(PrimitiveType::Sphere, {0, 0, -0.8f}, {0.9f, 0.9f, 0.9f, 1});
  ExpectNear(Centre(), Encoded(kBackground), "centre");
  EXPECT_EQ(renderer_.lastShapeCount(), 0);
}

TEST_F(SceneRendererTest, HiddenOrDisabledRenderersAreSkipped) {
  Shape(PrimitiveType::Box, {0, 0, 3}, {0.8f, 0.04f, 0.04f, 1})->SetEnabled(false);
  Shape(PrimitiveType::Box, {0, 0, 3}, {0.8f, 0.04f, 0.04f, 1})->gameObject().SetActive(false);
  ExpectNear(Centre(), Encoded(kBackground), "centre");
}

TEST_F(SceneRendererTest, TranslucentShapesBlendOverWhatIsBehindThem) {
  // A white pane in front of a red box, created first so only sorting puts it last: the red must
  // show through it, which fails if the pane is drawn first and hides the box in the depth buffer.
  Shape(PrimitiveType::Box, {0, 0, 2}, {1, 1, 1, 0.4f}, {1, 1, 0.05f});
  Shape(PrimitiveType::Box, {0, 0, 4}, {0.8f, 0.04f, 0.04f, 1});
  Pixel p = Centre();
  EXPECT_GT(p.r, p.g + 40);
  EXPECT_GT(p.g, Encoded(kBackground).g);  // and the pane is there
}

TEST_F(SceneRendererTest, WithoutAMainCameraOnlyClears) {
  Shape(PrimitiveType::Box, {0, 0, 3}, {0.8f, 0.04f, 0.04f, 1});
  camera_->gameObject().SetTag("Untagged");
  Pixel p = Centre();
  EXPECT_EQ(renderer_.lastShapeCount(), 0);
  EXPECT_NEAR(p.r, p.g, 4);  // a neutral clear, no red box
  EXPECT_NEAR(p.g, p.b, 8);
}

// A camera of higher depth that is up covers the main one; switched off, the main one shows again.
TEST_F(SceneRendererTest, ADeeperCameraThatIsUpDrawsOverTheMainOne) {
  const glm::vec4 stage{0.5f, 0.1f, 0.4f, 1};
  engine::GameObject* other = tw_.Create("Presentation Camera");
  other->transform().SetPosition({50, 0, 0});
  auto* presentation = other->AddComponent<engine::Camera>();
  presentation->backgroundColor = stage;
  presentation->depth = -1;
  ExpectNear(Centre(), Encoded(kBackground), "a shallower camera stays behind");
  presentation->depth = 5;
  ExpectNear(Centre(), Encoded(stage), "the deeper camera is what shows");
  other->SetActive(false);
  ExpectNear(Centre(), Encoded(kBackground), "switched off, the main camera shows");
}

// One look per motion, as a game would describe its effects.
engine::ParticleLook LookOf(engine::ParticleLook::Motion motion) {
  engine::ParticleLook look;
  look.motion = motion;
  look.count = 20;
  look.size = 0.1f;
  look.speed = 1.5f;
  look.speedSpread = 1.0f;
  look.gravity = 6.0f;
  look.glowSize = 0.6f;
  if (motion == engine::ParticleLook::Motion::Spray) look.burst = true;
  if (motion == engine::ParticleLook::Motion::Confetti) look.palette = {{1, 0, 0}, {0, 1, 0}};
  return look;
}

TEST_F(SceneRendererTest, ParticlesShowWhilePlayingAndVanishWhenDone) {
  using Motion = engine::ParticleLook::Motion;
  for (Motion motion : {Motion::Spray, Motion::Dust, Motion::Confetti, Motion::Glow}) {
    SCOPED_TRACE(int(motion));
    engine::GameObject* go = tw_.Create("Fx");
    go->transform().SetPosition({0, 0, 3});
    auto* fx = go->AddComponent<engine::ParticleSystem>();
    fx->look = LookOf(motion);
    fx->duration = 0.3f;
    fx->startLifetime = 0.6f;
    fx->loop = false;
    tw_.StepFrames(6);
    ASSERT_TRUE(fx->isPlaying());
    renderer_.Draw(tw_.world(), kWidth, kHeight);
    EXPECT_GT(renderer_.lastParticleCount(), 0);

    tw_.StepSeconds(1.0);
    EXPECT_FALSE(fx->isPlaying());
    renderer_.Draw(tw_.world(), kWidth, kHeight);
    EXPECT_EQ(renderer_.lastParticleCount(), 0);
    ExpectNear(ReadPixel(kWidth / 2, kHeight / 2), Encoded(kBackground), "after the burst");
  }
}

// The renderer draws what the look says: the count is the look's, and the sparks take its colour.
TEST_F(SceneRendererTest, ParticlesFollowTheirLook) {
  engine::GameObject* go = tw_.Create("Hit");
  go->transform().SetPosition({0, 0, 2});
  auto* fx = go->AddComponent<engine::ParticleSystem>();
  fx->look = LookOf(engine::ParticleLook::Motion::Spray);
  fx->look.glowSize = 0.0f;  // no flash: only the sparks count
  fx->look.color = fx->look.fadeColor = {0.0f, 1.0f, 0.0f};
  fx->duration = 0.01f;  // the whole cycle out at once
  fx->startLifetime = 2.0f;
  fx->loop = false;
  tw_.StepFrames(2);
  renderer_.Draw(tw_.world(), kWidth, kHeight);
  EXPECT_EQ(renderer_.lastParticleCount(), 20);

  fx->look.count = 5;
  renderer_.Draw(tw_.world(), kWidth, kHeight);
  EXPECT_EQ(renderer_.lastParticleCount(), 5);
  fx->look.glowSize = 0.9f;
  renderer_.Draw(tw_.world(), kWidth, kHeight);
  EXPECT_EQ(renderer_.lastParticleCount(), 6) << "the flash where the sparks start";
}

TEST_F(SceneRendererTest, SparksBrightenTheFrameWhereTheHitLands) {
  engine::GameObject* go = tw_.Create("Hit");
  go->transform().SetPosition({0, 0, 2});
  auto* fx = go->AddComponent<engine::ParticleSystem>();
  fx->look = LookOf(engine::ParticleLook::Motion::Spray);
  fx->look.color = {1.0f, 0.9f, 0.45f};
  fx->look.glowColor = fx->look.color;
  fx->look.glowSize = 0.9f;
  fx->duration = 0.2f;
  fx->startLifetime = 0.8f;
  fx->loop = false;
  tw_.StepFrames(2);
  Pixel p = Centre();
  Pixel bg = Encoded(kBackground);
  EXPECT_GT(p.r, bg.r + 60);  // additive yellow-white over the blue background
  EXPECT_GT(p.g, bg.g + 40);
}

// The ambient rides on the key light: a red ambient reddens a box the light does not reach.
TEST_F(SceneRendererTest, TheKeyLightsAmbientLightsTheShadowedSide) {
  Shape(PrimitiveType::Box, {0, 0, 3}, {0.8f, 0.8f, 0.8f, 1});
  light_->intensity = 0.0f;
  light_->ambient = {0.0f, 0.0f, 0.0f};
  Pixel dark = Centre();
  light_->ambient = {0.3f, 0.0f, 0.0f};
  Pixel red = Centre();
  EXPECT_GT(red.r, dark.r + 60);
  EXPECT_NEAR(red.g, dark.g, 3);
}

// Each surface takes the light its own way. A grey ball lit from behind the camera: its
// brightest pixel is the highlight, and the ring around the terminator shows warmth.
TEST_F(SceneRendererTest, SurfacesShapeTheHighlightAndTheWarmth) {
  using engine::Surface;
  light_->gameObject().transform().LookAt({0.3f, -0.5f, 2});
  struct Look {
    int peak = 0;        // the brightest channel sum on the ball
    double warmth = 0;   // mean red minus blue over the ball
  };
  const auto look = [&](Surface surface, glm::vec4 color) {
    engine::MeshRenderer* ball = Shape(PrimitiveType::Sphere, {0, 0, 2.2f}, color);
    ball->surface = surface;
    renderer_.Draw(tw_.world(), kWidth, kHeight);
    std::vector<unsigned char> rgba(std::size_t(kWidth) * kHeight * 4);
    glReadPixels(0, 0, kWidth, kHeight, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
    ball->gameObject().SetActive(false);
    const Pixel bg = Encoded(kBackground);
    Look l;
    long warm = 0, count = 0;
    for (std::size_t i = 0; i < rgba.size(); i += 4) {
      const int r = rgba[i], g = rgba[i + 1], b = rgba[i + 2];
      if (std::abs(r - bg.r) + std::abs(g - bg.g) + std::abs(b - bg.b) < 6) continue;
      l.peak = std::max(l.peak, r + g + b);
      warm += r - b;
      ++count;
    }
    l.warmth = count ? double(warm) / double(count) : 0.0;
    return l;
  };
  const glm::vec4 grey{0.35f, 0.35f, 0.35f, 1};
  const Look matte = look(Surface::Matte, grey);
  const Look cloth = look(Surface::Cloth, grey);
  const Look glossy = look(Surface::Glossy, grey);
  const Look skin = look(Surface::Skin, grey);
  EXPECT_GT(glossy.peak, matte.peak + 60) << "leather and vinyl carry a bright tight highlight";
  EXPECT_LT(cloth.peak, matte.peak) << "cloth has no gloss";
  EXPECT_GT(skin.warmth, matte.warmth + 3) << "skin is warmed where the light turns away";

  // Metal's highlight takes the metal's colour; a glossy surface's stays the light's.
  const glm::vec4 gold{0.8f, 0.55f, 0.1f, 1};
  engine::MeshRenderer* probe = Shape(PrimitiveType::Sphere, {0, 0, 2.2f}, gold);
  probe->gameObject().SetActive(false);
  const auto centreOf = [&](Surface surface) {
    probe->surface = surface;
    probe->gameObject().SetActive(true);
    renderer_.Draw(tw_.world(), kWidth, kHeight);
    // The brightest pixel of the ball, where the highlight sits.
    std::vector<unsigned char> rgba(std::size_t(kWidth) * kHeight * 4);
    glReadPixels(0, 0, kWidth, kHeight, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
    probe->gameObject().SetActive(false);
    Pixel best{0, 0, 0};
    for (std::size_t i = 0; i < rgba.size(); i += 4) {
      if (rgba[i] + rgba[i + 1] + rgba[i + 2] > best.r + best.g + best.b) best = {rgba[i], rgba[i + 1], rgba[i + 2]};
    }
    return best;
  };
  const Pixel metal = centreOf(Surface::Metal);
  const Pixel shiny = centreOf(Surface::Glossy);
  EXPECT_GT(metal.r - metal.b, shiny.r - shiny.b + 30) << "a gold highlight on metal, a white one on vinyl";
}

// Round shapes are round: every vertex of the curved part lies on the surface with the surface's
// own normal (smooth shading), and no edge cuts inside the surface by more than 1% of the radius at
// the finest level, which a silhouette of too few segments does. A coarser level, at the largest
// on-screen radius it is drawn at, strays from the outline by less than a pixel.
TEST(PrimitiveMeshesTest, RoundShapesAreSmooth) {
  struct Case {
    PrimitiveType type;
    float halfStraight;  // the straight middle part's half height (capsule); the axis length for cylinders
    bool cylinder;
  };
  for (const Case c : {Case{PrimitiveType::Sphere, 0.0f, false}, Case{PrimitiveType::Capsule, 0.5f, false},
                       Case{PrimitiveType::Cylinder, 1.0f, true}}) {
    for (int level = 0; level < int(render::PrimitiveMeshes::kLevels); ++level) {
      SCOPED_TRACE(testing::Message() << "shape " << int(c.type) << " level " << level);
      const render::PrimitiveMeshes::Geometry g = render::PrimitiveMeshes::Build(c.type, level);
      // How far inside an edge may cut: 1% at the finest level, a pixel at a coarser one's widest use.
      const float radiusPixels = render::PrimitiveMeshes::kLevelRadiusPixels[std::size_t(level)];
      const float innermost = level == 0 ? 0.495f : 0.5f * (1.0f - 1.0f / radiusPixels);
      const auto position = [&](unsigned short i) {
        return glm::vec3(g.vertices[i * 6u], g.vertices[i * 6u + 1], g.vertices[i * 6u + 2]);
      };
      const auto normal = [&](unsigned short i) {
        return glm::vec3(g.vertices[i * 6u + 3], g.vertices[i * 6u + 4], g.vertices[i * 6u + 5]);
      };
      // The nearest point of the shape's core: a point, a segment of the axis, or the axis itself.
      const auto core = [&](glm::vec3 p) {
        return glm::vec3(0, c.cylinder ? p.y : std::clamp(p.y, -c.halfStraight, c.halfStraight), 0);
      };
      const auto curved = [&](unsigned short i) { return !c.cylinder || std::abs(normal(i).y) < 1e-4f; };
      for (std::size_t v = 0; v < g.vertices.size() / 6; ++v) {
        const auto i = static_cast<unsigned short>(v);
        if (!curved(i)) continue;
        const glm::vec3 out = position(i) - core(position(i));
        ASSERT_NEAR(glm::length(out), 0.5f, 1e-4f);
        ASSERT_GT(glm::dot(glm::normalize(out), normal(i)), 0.9999f) << "vertex " << v;
      }
      for (std::size_t t = 0; t < g.indices.size(); t += 3) {
        for (int e = 0; e < 3; ++e) {
          const unsigned short a = g.indices[t + std::size_t(e)], b = g.indices[t + std::size_t((e + 1) % 3)];
          if (!curved(a) || !curved(b)) continue;
          const glm::vec3 mid = 0.5f * (position(a) + position(b));
          ASSERT_GT(glm::length(mid - core(mid)), innermost) << "triangle " << t / 3;
        }
      }
    }
  }
}

// A shape gets the coarsest level whose radius budget it fits, the next finer one just past it,
// the finest when it is large; flat-sided shapes always have their one level.
TEST(PrimitiveMeshesTest, LevelFollowsTheRadiusOnScreen) {
  using render::PrimitiveMeshes;
  for (const PrimitiveType type : {PrimitiveType::Sphere, PrimitiveType::Capsule, PrimitiveType::Cylinder,
                                   PrimitiveType::Disc}) {
    SCOPED_TRACE(int(type));
    EXPECT_EQ(PrimitiveMeshes::LevelFor(type, 0.5f), int(PrimitiveMeshes::kLevels) - 1);
    for (int level = 1; level < int(PrimitiveMeshes::kLevels); ++level) {
      const float budget = PrimitiveMeshes::kLevelRadiusPixels[std::size_t(level)];
      EXPECT_EQ(PrimitiveMeshes::LevelFor(type, budget), level);
      EXPECT_EQ(PrimitiveMeshes::LevelFor(type, budget + 0.01f), level - 1);
    }
    EXPECT_EQ(PrimitiveMeshes::LevelFor(type, 500.0f), 0);
  }
  EXPECT_EQ(PrimitiveMeshes::LevelFor(PrimitiveType::Box, 0.5f), 0);
  EXPECT_EQ(PrimitiveMeshes::LevelFor(PrimitiveType::Plane, 0.5f), 0);
}

// The unit shapes at every level: sizes as MeshRenderer documents them, and every triangle facing
// outwards, which is what back-face culling relies on.
TEST(PrimitiveMeshesTest, ShapesHaveTheirUnitSizeAndFaceOutwards) {
  struct Case {
    PrimitiveType type;
    glm::vec3 extent;  // half size along x, y, z
    bool flat;
  };
  const Case cases[] = {
      {PrimitiveType::Box, {0.5f, 0.5f, 0.5f}, false},     {PrimitiveType::Sphere, {0.5f, 0.5f, 0.5f}, false},
      {PrimitiveType::Capsule, {0.5f, 1.0f, 0.5f}, false}, {PrimitiveType::Cylinder, {0.5f, 1.0f, 0.5f}, false},
      {PrimitiveType::Plane, {5.0f, 0.0f, 5.0f}, true},    {PrimitiveType::Disc, {0.5f, 0.0f, 0.5f}, true},
  };
  for (const Case& c : cases) {
    for (int level = 0; level < int(render::PrimitiveMeshes::kLevels); ++level) {
      SCOPED_TRACE(testing::Message() << "shape " << int(c.type) << " level " << level);
      render::PrimitiveMeshes::Geometry g = render::PrimitiveMeshes::Build(c.type, level);
      ASSERT_FALSE(g.indices.empty());
      ASSERT_EQ(g.indices.size() % 3, 0u);
      glm::vec3 lo(1e9f), hi(-1e9f);
      auto vertex = [&](unsigned short i) { return glm::vec3(g.vertices[i * 6u], g.vertices[i * 6u + 1], g.vertices[i * 6u + 2]); };
      for (std::size_t v = 0; v < g.vertices.size() / 6; ++v) {
        lo = glm::min(lo, vertex(static_cast<unsigned short>(v)));
        hi = glm::max(hi, vertex(static_cast<unsigned short>(v)));
        glm::vec3 n(g.vertices[v * 6 + 3], g.vertices[v * 6 + 4], g.vertices[v * 6 + 5]);
        EXPECT_NEAR(glm::length(n), 1.0f, 1e-4f);
      }
      for (int axis = 0; axis < 3; ++axis) {
        EXPECT_NEAR(hi[axis], c.extent[axis], 1e-4f) << "axis " << axis;
        EXPECT_NEAR(lo[axis], -c.extent[axis], 1e-4f) << "axis " << axis;
      }
      for (std::size_t t = 0; t < g.indices.size(); t += 3) {
        ASSERT_LT(g.indices[t + 2], g.vertices.size() / 6);
        glm::vec3 a = vertex(g.indices[t]), b = vertex(g.indices[t + 1]), d = vertex(g.indices[t + 2]);
        glm::vec3 outward = c.flat ? glm::vec3(0, 1, 0) : (a + b + d) / 3.0f;
        ASSERT_GT(glm::dot(glm::cross(b - a, d - a), outward), 0.0f) << "triangle " << t / 3;
      }
    }
  }
}

}  // namespace
