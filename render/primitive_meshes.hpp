// PrimitiveMeshes: the six unit shapes MeshRenderer names — box, sphere, capsule, cylinder, plane
// and disc — as GL meshes with positions and normals, sized as MeshRenderer says (a 1×1×1 box, a
// sphere of diameter 1, a capsule and cylinder 2 high and 1 across, a 10×10 plane, a disc of
// diameter 1, both flat ones in the x/z plane facing +y). The scene renderer builds them once at
// start-up and draws every MeshRenderer with one of them.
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
  static constexpr GLuint kPositionLocation = 0;
  static constexpr GLuint kNormalLocation = 1;

  // The CPU side of one shape: interleaved position + normal, and 16-bit triangle indices.
  struct Geometry {
    std::vector<float> vertices;
    std::vector<unsigned short> indices;
  };

  // The geometry of one shape (no GL needed); the tests and Init use it.
  static Geometry Build(engine::PrimitiveType type);

  // Uploads all six shapes; needs a current GL context. False (and a log line) if GL failed.
  bool Init();
  // The mesh for a shape; its VAO has the vertex attributes set up and nothing else.
  const gl::Mesh& mesh(engine::PrimitiveType type) const { return meshes_[std::size_t(type)]; }
  gl::Mesh& mesh(engine::PrimitiveType type) { return meshes_[std::size_t(type)]; }

 private:
  std::array<gl::Mesh, kCount> meshes_;
};

}  // namespace render
