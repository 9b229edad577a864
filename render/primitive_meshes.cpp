#include "render/primitive_meshes.hpp"

#include <algorithm>
#include <cmath>
#include <glm/geometric.hpp>
#include <glm/vec3.hpp>

#include "engine/log.hpp"

namespace render {

namespace {

constexpr float kPi = 3.14159265358979f;
// Segments around and latitude rings per hemisphere of each level of detail. The finest has enough
// segments that a head, a glove or a limb filling a quarter of the screen in a close-up keeps a round
// silhouette (at 16 the facets showed along every arm); shapes a few pixels across get the coarse
// ones, which the software GL driver bins in a fraction of the memory and time.
constexpr int kSegments[PrimitiveMeshes::kLevels] = {32, 16, 8};
constexpr int kRings[PrimitiveMeshes::kLevels] = {10, 5, 3};

struct Builder {
  PrimitiveMeshes::Geometry& g;
  int segments = kSegments[0];
  int halfRings = kRings[0];

  unsigned short Vertex(glm::vec3 p, glm::vec3 n) {
    unsigned short index = static_cast<unsigned short>(g.vertices.size() / 6);
    g.vertices.insert(g.vertices.end(), {p.x, p.y, p.z, n.x, n.y, n.z});
    return index;
  }
  glm::vec3 Position(unsigned short i) const {
    return {g.vertices[i * 6u], g.vertices[i * 6u + 1], g.vertices[i * 6u + 2]};
  }
  glm::vec3 Normal(unsigned short i) const {
    return {g.vertices[i * 6u + 3], g.vertices[i * 6u + 4], g.vertices[i * 6u + 5]};
  }
  // Adds a triangle wound so its edge cross product agrees with the vertex normals (outwards);
  // the pole triangles of a sphere collapse to nothing and are left out.
  void Triangle(unsigned short a, unsigned short b, unsigned short c) {
    glm::vec3 cross = glm::cross(Position(b) - Position(a), Position(c) - Position(a));
    if (glm::dot(cross, cross) < 1e-14f) return;
    if (glm::dot(cross, Normal(a) + Normal(b) + Normal(c)) < 0.0f) std::swap(b, c);
    g.indices.insert(g.indices.end(), {a, b, c});
  }
  void Quad(unsigned short a, unsigned short b, unsigned short c, unsigned short d) {
    Triangle(a, b, c);
    Triangle(a, c, d);
  }
  // Joins two rings of segments + 1 vertices each (the seam vertex is repeated).
  void Band(unsigned short ringA, unsigned short ringB) {
    for (int j = 0; j < segments; ++j) {
      Quad(static_cast<unsigned short>(ringA + j), static_cast<unsigned short>(ringA + j + 1),
           static_cast<unsigned short>(ringB + j + 1), static_cast<unsigned short>(ringB + j));
    }
  }
  // A latitude ring of a sphere of radius 0.5 at polar angle `theta`, centred at height `yOffset`.
  unsigned short SphereRing(float theta, float yOffset) {
    unsigned short first = static_cast<unsigned short>(g.vertices.size() / 6);
    for (int j = 0; j <= segments; ++j) {
      float phi = 2.0f * kPi * float(j) / float(segments);
      glm::vec3 n{std::sin(theta) * std::cos(phi), std::cos(theta), std::sin(theta) * std::sin(phi)};
      Vertex(0.5f * n + glm::vec3(0, yOffset, 0), n);
    }
    return first;
  }
};

void BuildBox(Builder& b) {
  const glm::vec3 normals[6] = {{1, 0, 0}, {-1, 0, 0}, {0, 1, 0}, {0, -1, 0}, {0, 0, 1}, {0, 0, -1}};
  for (const glm::vec3& n : normals) {
    // Two axes spanning the face.
    glm::vec3 u = std::abs(n.y) > 0.5f ? glm::vec3(1, 0, 0) : glm::vec3(0, 1, 0);
    glm::vec3 v = glm::cross(n, u);
    glm::vec3 c = 0.5f * n;
    unsigned short a = b.Vertex(c - 0.5f * u - 0.5f * v, n);
    unsigned short bb = b.Vertex(c + 0.5f * u - 0.5f * v, n);
    unsigned short cc = b.Vertex(c + 0.5f * u + 0.5f * v, n);
    unsigned short d = b.Vertex(c - 0.5f * u + 0.5f * v, n);
    b.Quad(a, bb, cc, d);
  }
}

void BuildSphere(Builder& b) {
  unsigned short previous = b.SphereRing(0.0f, 0.0f);
  for (int i = 1; i <= 2 * b.halfRings; ++i) {
    unsigned short ring = b.SphereRing(kPi * float(i) / float(2 * b.halfRings), 0.0f);
    b.Band(previous, ring);
    previous = ring;
  }
}

void BuildCapsule(Builder& b) {
  // Two hemispheres of radius 0.5 on a straight middle 1 long: 2 high in all.
  unsigned short previous = b.SphereRing(0.0f, 0.5f);
  for (int i = 1; i <= b.halfRings; ++i) {
    unsigned short ring = b.SphereRing(0.5f * kPi * float(i) / float(b.halfRings), 0.5f);
    b.Band(previous, ring);
    previous = ring;
  }
  for (int i = b.halfRings; i <= 2 * b.halfRings; ++i) {
    unsigned short ring = b.SphereRing(0.5f * kPi * float(i) / float(b.halfRings), -0.5f);
    b.Band(previous, ring);
    previous = ring;
  }
}

void BuildCylinder(Builder& b) {
  unsigned short top = 0, bottom = 0;
  for (int side = 0; side < 2; ++side) {
    float y = side == 0 ? 1.0f : -1.0f;
    unsigned short first = static_cast<unsigned short>(b.g.vertices.size() / 6);
    for (int j = 0; j <= b.segments; ++j) {
      float phi = 2.0f * kPi * float(j) / float(b.segments);
      glm::vec3 n{std::cos(phi), 0, std::sin(phi)};
      b.Vertex(0.5f * n + glm::vec3(0, y, 0), n);
    }
    (side == 0 ? top : bottom) = first;
  }
  b.Band(top, bottom);
  // Flat caps with their own vertices, so the edge stays sharp.
  for (int side = 0; side < 2; ++side) {
    float y = side == 0 ? 1.0f : -1.0f;
    glm::vec3 n{0, y, 0};
    unsigned short centre = b.Vertex({0, y, 0}, n);
    unsigned short first = static_cast<unsigned short>(centre + 1);
    for (int j = 0; j <= b.segments; ++j) {
      float phi = 2.0f * kPi * float(j) / float(b.segments);
      b.Vertex({0.5f * std::cos(phi), y, 0.5f * std::sin(phi)}, n);
    }
    for (int j = 0; j < b.segments; ++j) {
      b.Triangle(centre, static_cast<unsigned short>(first + j), static_cast<unsigned short>(first + j + 1));
    }
  }
}

void BuildPlane(Builder& b) {
  const glm::vec3 n{0, 1, 0};
  unsigned short a = b.Vertex({-5, 0, -5}, n);
  unsigned short bb = b.Vertex({5, 0, -5}, n);
  unsigned short c = b.Vertex({5, 0, 5}, n);
  unsigned short d = b.Vertex({-5, 0, 5}, n);
  b.Quad(a, bb, c, d);
}

void BuildDisc(Builder& b) {
  const glm::vec3 n{0, 1, 0};
  unsigned short centre = b.Vertex({0, 0, 0}, n);
  for (int j = 0; j <= 2 * b.segments; ++j) {
    float phi = kPi * float(j) / float(b.segments);
    b.Vertex({0.5f * std::cos(phi), 0, 0.5f * std::sin(phi)}, n);
  }
  for (int j = 0; j < 2 * b.segments; ++j) {
    b.Triangle(centre, static_cast<unsigned short>(centre + 1 + j), static_cast<unsigned short>(centre + 2 + j));
  }
}

}  // namespace

PrimitiveMeshes::Geometry PrimitiveMeshes::Build(engine::PrimitiveType type, int level) {
  Geometry g;
  const auto l = std::size_t(std::clamp(level, 0, int(kLevels) - 1));
  Builder b{g, kSegments[l], kRings[l]};
  switch (type) {
    case engine::PrimitiveType::Box: BuildBox(b); break;
    case engine::PrimitiveType::Sphere: BuildSphere(b); break;
    case engine::PrimitiveType::Capsule: BuildCapsule(b); break;
    case engine::PrimitiveType::Cylinder: BuildCylinder(b); break;
    case engine::PrimitiveType::Plane: BuildPlane(b); break;
    case engine::PrimitiveType::Disc: BuildDisc(b); break;
  }
  return g;
}

int PrimitiveMeshes::LevelFor(engine::PrimitiveType type, float radiusPixels) {
  if (!Round(type)) return 0;
  for (int level = int(kLevels) - 1; level > 0; --level) {
    if (radiusPixels <= kLevelRadiusPixels[std::size_t(level)]) return level;
  }
  return 0;
}

bool PrimitiveMeshes::Init() {
  for (std::size_t i = 0; i < kCount * kLevels; ++i) {
    const auto type = engine::PrimitiveType(i / kLevels);
    const int level = int(i % kLevels);
    // Flat-sided shapes have one level; the others name it.
    if (level > 0 && !Round(type)) continue;
    Geometry g = Build(type, level);
    gl::Mesh& m = meshes_[i];
    m.Create(g.vertices.data(), g.vertices.size() * sizeof(float), GLsizei(g.vertices.size() / 6), g.indices.data(),
             GLsizei(g.indices.size()));
    gl::Mesh::Attribute(kPositionLocation, 3, 6 * sizeof(float), 0);
    gl::Mesh::Attribute(kNormalLocation, 3, 6 * sizeof(float), 3 * sizeof(float));
  }
  glBindVertexArray(0);
  return gl::CheckError("PrimitiveMeshes::Init");
}

}  // namespace render
