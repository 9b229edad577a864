// SceneRenderer: draws the 3D scene of a World from its main camera with OpenGL ES 3 — every
// visible MeshRenderer (the ring, the fighters' bones, the referee, the crowd, the blob shadows)
// lit by the first directional light, an ambient term and a rim term, each shape as its Surface
// takes light (matte, skin, cloth, glossy, metal), with a little fog so depth reads, and every playing ParticleSystem as a small procedural burst of camera-facing quads. The
// desktop host calls Draw once a frame, before the UI goes on top.
//
// A frame clears to the camera's background, then draws opaque shapes front to back in one
// instanced draw per shape, then translucent shapes back to front, then particles (alpha-blended
// ones back to front, additive ones last). Colours are linear; the picture is written sRGB-encoded
// (the same curve the UI uses), so a clear colour reads back as its sRGB value. The draw lists live in
// vectors kept from frame to frame, so a warm frame allocates nothing. Without a GL program
// (Init failed or was not called) Draw only clears.
#pragma once

#include <array>
#include <cstdint>
#include <glm/mat4x4.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>
#include <vector>

#include "engine/mesh_renderer.hpp"
#include "engine/world.hpp"
#include "render/gl_util.hpp"
#include "render/primitive_meshes.hpp"

namespace engine {
class Light;
class ParticleSystem;
class Transform;
}  // namespace engine

namespace render {

class SceneRenderer {
 public:
  SceneRenderer();
  ~SceneRenderer();
  SceneRenderer(const SceneRenderer&) = delete;
  SceneRenderer& operator=(const SceneRenderer&) = delete;

  // Compiles the shaders and uploads the shapes; needs a current GL ES 3 context. False (and log
  // lines) when something failed; Draw then only clears.
  bool Init();
  // Draws `world` from its main camera into the current framebuffer, `width`×`height` pixels.
  // Leaves depth test, culling and blending off and no vertex array bound.
  void Draw(engine::World& world, int width, int height);
  // Gathers and culls the shapes as Draw does, without GL and without particles: a frame that is
  // not drawn (a screenshot run between its pictures) still tells every MeshRenderer whether it
  // would have been on screen, so what plays only where seen (the crowd) goes on the same.
  void Cull(engine::World& world, int width, int height);
  // CPU milliseconds spent building this frame's draw lists (gathering, culling, sorting,
  // particles), without the GL calls.
  double lastBuildMs() const { return lastBuildMs_; }
  // Shapes and particles submitted in the last frame (after culling).
  int lastShapeCount() const { return lastShapeCount_; }
  int lastParticleCount() const { return lastParticleCount_; }

  // Per-instance data of a shape, as the vertex shader reads it.
  struct ShapeInstance {
    glm::mat4 model;
    glm::vec4 color;
    float surface;  // engine::Surface as a number, which the fragment shader branches on
    float padding[3];
  };
  // Per-instance data of a particle quad.
  struct ParticleInstance {
    glm::vec4 centre;  // world position, size in world units
    glm::vec4 color;   // linear RGBA
    glm::vec4 shape;   // rotation (radians), width stretch, kind (0 soft round, 1 hard quad), unused
  };

 private:
  // One instanced draw: `count` instances of `type` at level of detail `level` from `first` in the
  // instance buffer.
  struct Batch {
    engine::PrimitiveType type;
    std::uint8_t level;
    int first;
    int count;
  };
  // A shape gathered this frame, before sorting.
  struct Staged {
    glm::mat4 model;
    glm::vec4 color;
    engine::PrimitiveType type;
    engine::Surface surface;
    std::uint8_t level;  // PrimitiveMeshes' level of detail for its size on screen
  };
  // World matrices of the transforms seen this frame, so shared bones are walked once.
  struct MatrixCache {
    struct Slot {
      const engine::Transform* key = nullptr;
      glm::mat4 matrix{1.0f};
    };
    std::vector<Slot> slots;
    std::vector<std::uint32_t> used;
    void Reset(std::size_t expected);
    glm::mat4 Get(const engine::Transform& t);
  };

  // The frame's view, light and ambient, filled by BuildDrawLists.
  struct FrameView {
    glm::mat4 viewProjection{1.0f};
    glm::vec3 cameraPosition{0.0f};
    glm::vec3 cameraForward{0, 0, 1};
    glm::vec3 cameraRight{1, 0, 0};
    glm::vec3 cameraUp{0, 1, 0};
    glm::vec4 background{0, 0, 0, 1};
    glm::vec3 lightDirection{0.3f, -0.8f, 0.5f};  // the way the light travels
    glm::vec3 lightColor{1.0f};
    glm::vec3 ambient{0.2f};
    float nearPlane = 0.01f;
    float farPlane = 100.0f;
    float pixelsPerUnit = 1.0f;  // on-screen pixels of a unit length one unit in front of the camera
    bool hasCamera = false;
  };

  // Gathers, culls and sorts (the particles too unless told not to); false when there is no
  // camera to draw from.
  bool BuildDrawLists(engine::World& world, int width, int height, bool particles = true);
  void GatherShapes(engine::World& world, const std::array<glm::vec4, 6>& planes);
  void GatherParticles(engine::World& world);
  void EmitParticles(const engine::ParticleSystem& system);
  // The ambient the key light carries, lifted for the screen; a fixed dim one without a key light.
  static glm::vec3 AmbientFor(const engine::Light* key);
  void SubmitShapes();
  void SubmitParticles();
  void DrawBatches(const std::vector<Batch>& batches);

  bool ready_ = false;
  PrimitiveMeshes meshes_;
  gl::Program shapeProgram_;
  gl::Program particleProgram_;
  gl::Mesh quad_;
  GLuint shapeBuffer_ = 0;
  GLuint particleBuffer_ = 0;
  std::size_t shapeBufferBytes_ = 0;
  std::size_t particleBufferBytes_ = 0;

  FrameView view_;
  MatrixCache matrices_;
  std::vector<Staged> staged_;
  std::vector<std::uint64_t> opaqueKeys_;
  std::vector<std::uint64_t> transparentKeys_;
  std::vector<ShapeInstance> shapeInstances_;
  std::vector<Batch> opaqueBatches_;
  std::vector<Batch> transparentBatches_;
  std::vector<ParticleInstance> blendedParticles_;
  std::vector<ParticleInstance> additiveParticles_;
  std::vector<std::uint64_t> particleKeys_;
  std::vector<ParticleInstance> particleInstances_;  // blended (sorted) then additive, as uploaded
  int blendedCount_ = 0;

  double lastBuildMs_ = 0.0;
  int lastShapeCount_ = 0;
  int lastParticleCount_ = 0;
};

}  // namespace render
