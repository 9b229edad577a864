#include "render/primitive_meshes.hpp"

#include <cmath>
#include <glm/geometric.hpp>
#include <glm/vec3.hpp>

#include "engine/log.hpp"

namespace render {

namespace {

constexpr float kPi = 3.14159265358979f;
// Enough segments that a head, a glove or a limb filling a quarter of the screen in a close-up keeps
// a round silhouette: at 16 the facets showed along every arm. The draws are instanced, so the cost
// is vertex work per shape, which the scene benchmark keeps in check.
constexpr int kRoundSegments = 32;
constexpr int kHalfRings = 10;  // latitude rings per hemisphere

struct Builder {
  PrimitiveMeshes::Geometry& g;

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
  // Joins two rings of kRoundSegments + 1 vertices each (the seam vertex is repeated).
  void Band(unsigned short ringA, unsigned short ringB) {
    for (int j = 0; j < kRoundSegments; ++j) {
      Quad(static_cast<unsigned short>(ringA + j), static_cast<unsigned short>(ringA + j + 1),
           static_cast<unsigned short>(ringB + j + 1), static_cast<unsigned short>(ringB + j));
    }
  }
  // A latitude ring of a sphere of radius 0.5 at polar angle `theta`, centred at height `yOffset`.
  unsigned short SphereRing(float theta, float yOffset) {
    unsigned short first = static_cast<unsigned short>(g.vertices.size() / 6);
    for (int j = 0; j <= kRoundSegments; ++j) {
      float phi = 2.0f * kPi * float(j) / float(kRoundSegments);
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
  for (int i = 1; i <= 2 * kHalfRings; ++i) {
    unsigned short ring = b.SphereRing(kPi * float(i) / float(2 * kHalfRings), 0.0f);
    b.Band(previous, ring);
    previous = ring;
  }
}

void BuildCapsule(Builder& b) {
  // Two hemispheres of radius 0.5 on a straight middle 1 long: 2 high in all.
  unsigned short previous = b.SphereRing(0.0f, 0.5f);
  for (int i = 1; i <= kHalfRings; ++i) {
    unsigned short ring = b.SphereRing(0.5f * kPi * float(i) / float(kHalfRings), 0.5f);
    b.Band(previous, ring);
    previous = ring;
  }
  for (int i = kHalfRings; i <= 2 * kHalfRings; ++i) {
    unsigned short ring = b.SphereRing(0.5f * kPi * float(i) / float(kHalfRings), -0.5f);
    b.Band(previous, ring);
    previous = ring;
  }
}

void BuildCylinder(Builder& b) {
  unsigned short top = 0, bottom = 0;
  for (int side = 0; side < 2; ++side) {
    float y = side == 0 ? 1.0f : -1.0f;
    unsigned short first = static_cast<unsigned short>(b.g.vertices.size() / 6);
    for (int j = 0; j <= kRoundSegments; ++j) {
      float phi = 2.0f * kPi * float(j) / float(kRoundSegments);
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
    for (int j = 0; j <= kRoundSegments; ++j) {
      float phi = 2.0f * kPi * float(j) / float(kRoundSegments);
      b.Vertex({0.5f * std::cos(phi), y, 0.5f * std::sin(phi)}, n);
    }
    for (int j = 0; j < kRoundSegments; ++j) {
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
  for (int j = 0; j <= 2 * kRoundSegments; ++j) {
    float phi = kPi * float(j) / float(kRoundSegments);
    b.Vertex({0.5f * std::cos(phi), 0, 0.5f * std::sin(phi)}, n);
  }
  for (int j = 0; j < 2 * kRoundSegments; ++j) {
    b.Triangle(centre, static_cast<unsigned short>(centre + 1 + j), static_cast<unsigned short>(centre + 2 + j));
  }
}

}  // namespace

PrimitiveMeshes::Geometry PrimitiveMeshes::Build(engine::PrimitiveType type) {
  Geometry g;
  Builder b{g};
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

bool PrimitiveMeshes::Init() {
  for (std::size_t i = 0; i < kCount; ++i) {
    Geometry g = Build(engine::PrimitiveType(i));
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
