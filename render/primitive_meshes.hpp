// PrimitiveMeshes: the six unit shapes MeshRenderer names — box, sphere, capsule, cylinder, plane
// and disc — as GL meshes with positions and normals, sized as MeshRenderer says (a 1×1×1 box, a
// sphere of diameter 1, a capsule and cylinder 2 high and 1 across, a 10×10 plane, a disc of
// diameter 1, both flat ones in the x/z plane facing +y). The scene renderer builds them once at
// start-up and draws every MeshRenderer with one of them.
//
// The round shapes (sphere, capsule, cylinder, disc) come in levels of detail: level 0 is the
// finest, and a shape a few pixels across on screen is drawn with a coarser level whose facets
// stray from the true outline by well under a pixel at that size (LevelFor picks it).
//
// Vertices are six floats (position, normal) at attribute locations 0 and 1. Triangles wind so
// that the cross product of their edges points out of the shape; in the engine's left-handed
// space that is clockwise on screen, so front faces are GL_CW.
#pragma once

#include <array>
#include <cstddef>
#include <vector>

#include "engine/mesh_renderer.hpp"
#include "render/gl_util.hpp"

namespace render {

class PrimitiveMeshes {
 public:
  static constexpr std::size_t kCount = 6;  // one per engine::PrimitiveType
  static constexpr std::size_t kLevels = 3;  // levels of detail of the round shapes
  // The largest on-screen radius (pixels) each level draws; level 0 draws anything larger.
  static constexpr float kLevelRadiusPixels[kLevels] = {0.0f, 32.0f, 9.0f};
  static constexpr GLuint kPositionLocation = 0;
  static constexpr GLuint kNormalLocation = 1;

  // The CPU side of one shape: interleaved position + normal, and 16-bit triangle indices.
  struct Geometry {
    std::vector<float> vertices;
    std::vector<unsigned short> indices;
  };

  // The geometry of one shape at a level of detail (no GL needed); the tests and Init use it.
  static Geometry Build(engine::PrimitiveType type, int level = 0);
  // Whether the shape has coarser levels (box and plane have only level 0).
  static constexpr bool Round(engine::PrimitiveType type) {
    return type != engine::PrimitiveType::Box && type != engine::PrimitiveType::Plane;
  }
  // The level to draw a shape with whose round cross-section is `radiusPixels` on screen.
  static int LevelFor(engine::PrimitiveType type, float radiusPixels);

  // Uploads all six shapes; needs a current GL context. False (and a log line) if GL failed.
  bool Init();
  // The mesh for a shape; its VAO has the vertex attributes set up and nothing else.
  const gl::Mesh& mesh(engine::PrimitiveType type, int level = 0) const { return meshes_[Slot(type, level)]; }
  gl::Mesh& mesh(engine::PrimitiveType type, int level = 0) { return meshes_[Slot(type, level)]; }

 private:
  static std::size_t Slot(engine::PrimitiveType type, int level) {
    return std::size_t(type) * kLevels + (Round(type) ? std::size_t(level) : 0);
  }
  std::array<gl::Mesh, kCount * kLevels> meshes_;  // kLevels slots per shape; flat-sided ones use the first
};

}  // namespace render
