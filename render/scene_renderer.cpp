#include "render/scene_renderer.hpp"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstring>
#include <glm/geometric.hpp>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/quaternion.hpp>
#include <string>
#include <string_view>

#include "engine/camera.hpp"
#include "engine/game_object.hpp"
#include "engine/light.hpp"
#include "engine/log.hpp"
#include "engine/particle_system.hpp"
#include "engine/transform.hpp"

namespace render {

namespace {

// Instance attribute locations: the shape's vertices take 0 and 1.
constexpr GLuint kModelLocation = 2;  // four columns: 2..5
constexpr GLuint kColorLocation = 6;
constexpr GLuint kSurfaceLocation = 7;

// Particle quad attribute locations.
constexpr GLuint kCornerLocation = 0;
constexpr GLuint kCentreLocation = 1;
constexpr GLuint kParticleColorLocation = 2;
constexpr GLuint kParticleShapeLocation = 3;

// Bounded so a runaway effect cannot flood a software rasteriser.
constexpr std::size_t kMaxParticles = 4096;
// Loops shorter than their particles' lifetime overlap; this many cycles back are drawn at most.
constexpr int kMaxCycles = 8;

constexpr float kPi = 3.14159265358979f;

// Radius of the sphere around each unit shape, in its own space, for culling.
constexpr float kBoundingRadius[PrimitiveMeshes::kCount] = {0.8661f, 0.5f, 1.0f, 1.1181f, 7.0711f, 0.5f};

const char* const kShapeVertex = R"(#version 300 es
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec4 aModel0;
layout(location = 3) in vec4 aModel1;
layout(location = 4) in vec4 aModel2;
layout(location = 5) in vec4 aModel3;
layout(location = 6) in vec4 aColor;
layout(location = 7) in float aSurface;
uniform mat4 uViewProjection;
out vec3 vWorld;
out vec3 vNormal;
out vec4 vColor;
flat out int vSurface;
void main() {
  mat4 model = mat4(aModel0, aModel1, aModel2, aModel3);
  vec4 world = model * vec4(aPosition, 1.0);
  // The inverse transpose of rotation * scale is rotation / scale: divide by the squared column
  // lengths instead of inverting a matrix per vertex.
  vec3 scale2 = vec3(dot(aModel0.xyz, aModel0.xyz), dot(aModel1.xyz, aModel1.xyz), dot(aModel2.xyz, aModel2.xyz));
  vNormal = mat3(model) * (aNormal / max(scale2, vec3(1e-8)));
  vWorld = world.xyz;
  vColor = aColor;
  vSurface = int(aSurface + 0.5);
  gl_Position = uViewProjection * world;
}
)";

// How each engine::Surface takes the light (Matte 0, Skin 1, Cloth 2, Glossy 3, Metal 4):
// - matte is the plain look every shape had before surfaces: a faint broad gloss and the rim;
// - skin wraps the light past the terminator with a warm tint there, as light scattered under the
//   skin would, and carries a soft, wide sheen;
// - cloth takes no highlight at all, only a soft velvet rim at grazing angles;
// - glossy (leather, vinyl) has a tight bright highlight and a Fresnel reflection of the hall;
// - metal's diffuse is mostly gone: it reflects the hall and the light, tinted by its own colour.
const char* const kShapeFragment = R"(#version 300 es
precision highp float;
in vec3 vWorld;
in vec3 vNormal;
in vec4 vColor;
flat in int vSurface;
uniform vec3 uCameraPosition;
uniform vec3 uLightDirection;
uniform vec3 uLightColor;
uniform vec3 uAmbient;
uniform vec3 uFogColor;
uniform vec3 uFog;        // start distance, end distance, strength at the end
uniform float uHighlights; // 1 for solid shapes; 0 keeps rim and gloss off translucent ones (shadows)
out vec4 fragColor;
vec3 srgb(vec3 c) {
  c = clamp(c, 0.0, 1.0);
  return mix(c * 12.92, 1.055 * pow(c, vec3(1.0 / 2.4)) - 0.055, step(vec3(0.0031308), c));
}
void main() {
  vec3 n = normalize(vNormal);
  vec3 v = normalize(uCameraPosition - vWorld);
  vec3 l = -uLightDirection;
  float ndl = dot(n, l);
  float diffuse = max(ndl, 0.0);
  // Sky above, floor bounce below: flat ambient makes the undersides of arms read as cut-outs.
  vec3 ambient = uAmbient * mix(0.55, 1.25, n.y * 0.5 + 0.5);
  vec3 h = normalize(l + v);
  float ndh = max(dot(n, h), 0.0);
  float ndv = max(dot(n, v), 0.0);
  float fresnel = pow(1.0 - ndv, 5.0);
  vec3 base = vColor.rgb;
  vec3 color;
  vec3 highlight;
  float rim;
  if (vSurface == 1) {
    float wrap = max((ndl + 0.35) / 1.35, 0.0);
    float scatter = wrap - diffuse;  // the band just past the terminator
    // A touch of warmth all over, and more where light scattered under the skin comes back out.
    color = base * (ambient + uLightColor * wrap) * vec3(1.05, 1.0, 0.94) +
            base * vec3(0.55, 0.16, 0.04) * scatter * uLightColor;
    highlight = uLightColor * (pow(ndh, 14.0) * 0.10 * wrap + fresnel * 0.10 * diffuse);
    rim = pow(1.0 - ndv, 3.0) * 0.30;
  } else if (vSurface == 2) {
    float wrap = max((ndl + 0.15) / 1.15, 0.0);
    color = base * (ambient + uLightColor * wrap * 0.95);
    highlight = vec3(0.0);
    rim = pow(1.0 - ndv, 2.0) * 0.25;
  } else if (vSurface == 3) {
    color = base * (ambient + uLightColor * diffuse * 0.9);
    vec3 hall = mix(uFogColor, uAmbient * 2.0, clamp(reflect(-v, n).y * 0.5 + 0.5, 0.0, 1.0));
    highlight = uLightColor * pow(ndh, 90.0) * 0.9 * step(0.0, ndl) + hall * (0.04 + 0.5 * fresnel);
    rim = pow(1.0 - ndv, 3.0) * 0.30;
  } else if (vSurface == 4) {
    vec3 r = reflect(-v, n);
    vec3 hall = mix(uFogColor * 0.6, uAmbient * 3.0 + uLightColor * 0.25, clamp(r.y * 0.5 + 0.5, 0.0, 1.0));
    vec3 tint = mix(base, vec3(1.0), fresnel);
    color = base * (ambient * 0.5 + uLightColor * diffuse * 0.3) + tint * hall * 0.6;
    highlight = tint * uLightColor * (pow(ndh, 48.0) * 1.1 + pow(ndh, 8.0) * 0.12) * step(0.0, ndl);
    rim = pow(1.0 - ndv, 3.0) * 0.20;
  } else {
    color = base * (ambient + uLightColor * diffuse);
    highlight = uLightColor * pow(ndh, 28.0) * 0.18 * diffuse;
    rim = pow(1.0 - ndv, 3.0) * 0.45;
  }
  color += uHighlights * (highlight + rim * (base * 0.8 + vec3(0.12)) * (uLightColor * 0.6 + uAmbient));
  float fog = clamp((length(uCameraPosition - vWorld) - uFog.x) / max(uFog.y - uFog.x, 0.001), 0.0, 1.0) * uFog.z;
  color = mix(color, uFogColor, fog);
  fragColor = vec4(srgb(color), vColor.a);
}
)";

const char* const kParticleVertex = R"(#version 300 es
layout(location = 0) in vec2 aCorner;
layout(location = 1) in vec4 aCentre;
layout(location = 2) in vec4 aColor;
layout(location = 3) in vec4 aShape;
uniform mat4 uViewProjection;
uniform vec3 uRight;
uniform vec3 uUp;
out vec2 vUv;
out vec4 vColor;
out float vKind;
void main() {
  float c = cos(aShape.x);
  float s = sin(aShape.x);
  vec2 p = vec2(aCorner.x * aShape.y, aCorner.y);
  p = vec2(c * p.x - s * p.y, s * p.x + c * p.y);
  vec3 world = aCentre.xyz + (uRight * p.x + uUp * p.y) * aCentre.w;
  vUv = aCorner * 2.0;
  vColor = aColor;
  vKind = aShape.z;
  gl_Position = uViewProjection * vec4(world, 1.0);
}
)";

const char* const kParticleFragment = R"(#version 300 es
precision mediump float;
in vec2 vUv;
in vec4 vColor;
in float vKind;
out vec4 fragColor;
vec3 srgb(vec3 c) {
  c = clamp(c, 0.0, 1.0);
  return mix(c * 12.92, 1.055 * pow(c, vec3(1.0 / 2.4)) - 0.055, step(vec3(0.0031308), c));
}
void main() {
  float r = clamp(1.0 - dot(vUv, vUv), 0.0, 1.0);
  float alpha = vKind > 0.5 ? 1.0 : r * r;
  fragColor = vec4(srgb(vColor.rgb), vColor.a * alpha);
}
)";

// Linear to sRGB, as the shaders write it, so the clear matches what a shape of that colour gives.
float SrgbEncode(float c) {
  c = std::clamp(c, 0.0f, 1.0f);
  return c <= 0.0031308f ? c * 12.92f : 1.055f * std::pow(c, 1.0f / 2.4f) - 0.055f;
}

glm::vec3 SrgbEncode(glm::vec3 c) { return {SrgbEncode(c.x), SrgbEncode(c.y), SrgbEncode(c.z)}; }

// Bits of a non-negative float, which sort as the floats do.
std::uint32_t DepthBits(float depth) {
  depth = std::max(depth, 0.0f);
  std::uint32_t bits;
  std::memcpy(&bits, &depth, sizeof bits);
  return bits & 0x7fffffffu;
}

// A well-mixed 32-bit hash, so each particle of each burst gets its own stable numbers.
std::uint32_t Hash(std::uint32_t x) {
  x ^= x >> 16;
  x *= 0x7feb352du;
  x ^= x >> 15;
  x *= 0x846ca68bu;
  x ^= x >> 16;
  return x;
}

// A number in [0, 1) for particle `index`, draw `k` of a burst seeded with `seed`.
float Unit(std::uint32_t seed, std::uint32_t index, std::uint32_t k) {
  return float(Hash(seed ^ Hash(index * 16u + k)) >> 8) * (1.0f / 16777216.0f);
}

glm::vec3 UnitDirection(std::uint32_t seed, std::uint32_t index) {
  float z = Unit(seed, index, 0) * 2.0f - 1.0f;
  float a = Unit(seed, index, 1) * 2.0f * kPi;
  float r = std::sqrt(std::max(0.0f, 1.0f - z * z));
  return {r * std::cos(a), r * std::sin(a), z};
}

// The local matrix of a transform, without building three matrices and multiplying them.
glm::mat4 LocalMatrix(const engine::Transform& t) {
  glm::mat4 m = glm::mat4_cast(t.localRotation());
  glm::vec3 s = t.localScale();
  m[0] *= s.x;
  m[1] *= s.y;
  m[2] *= s.z;
  m[3] = glm::vec4(t.localPosition(), 1.0f);
  return m;
}

// The six frustum planes (x, y, z, w with inside ≥ 0), normalised, from a GL-style projection.
std::array<glm::vec4, 6> FrustumPlanes(const glm::mat4& m) {
  glm::vec4 row[4];
  for (int i = 0; i < 4; ++i) row[i] = glm::vec4(m[0][i], m[1][i], m[2][i], m[3][i]);
  std::array<glm::vec4, 6> planes{row[3] + row[0], row[3] - row[0], row[3] + row[1],
                                  row[3] - row[1], row[3] + row[2], row[3] - row[2]};
  for (glm::vec4& p : planes) {
    float length = glm::length(glm::vec3(p));
    if (length > 0.0f) p /= length;
  }
  return planes;
}

bool SphereVisible(const std::array<glm::vec4, 6>& planes, glm::vec3 centre, float radius) {
  for (const glm::vec4& p : planes) {
    if (glm::dot(glm::vec3(p), centre) + p.w < -radius) return false;
  }
  return true;
}

void SetShapeInstanceAttributes(std::size_t firstInstance) {
  const std::size_t stride = sizeof(SceneRenderer::ShapeInstance);
  const std::size_t base = firstInstance * stride;
  for (GLuint c = 0; c < 4; ++c) {
    glVertexAttribPointer(kModelLocation + c, 4, GL_FLOAT, GL_FALSE, GLsizei(stride),
                          reinterpret_cast<const void*>(base + c * sizeof(glm::vec4)));
  }
  glVertexAttribPointer(kColorLocation, 4, GL_FLOAT, GL_FALSE, GLsizei(stride),
                        reinterpret_cast<const void*>(base + offsetof(SceneRenderer::ShapeInstance, color)));
  glVertexAttribPointer(kSurfaceLocation, 1, GL_FLOAT, GL_FALSE, GLsizei(stride),
                        reinterpret_cast<const void*>(base + offsetof(SceneRenderer::ShapeInstance, surface)));
}

// Uploads `bytes` into `buffer`, growing its storage only when the frame needs more than before.
void Upload(GLuint buffer, std::size_t& capacity, const void* data, std::size_t bytes) {
  glBindBuffer(GL_ARRAY_BUFFER, buffer);
  if (bytes > capacity) {
    capacity = std::max(bytes, capacity * 2);
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(capacity), nullptr, GL_STREAM_DRAW);
  }
  if (bytes > 0) glBufferSubData(GL_ARRAY_BUFFER, 0, GLsizeiptr(bytes), data);
}

}  // namespace

SceneRenderer::SceneRenderer() = default;

SceneRenderer::~SceneRenderer() {
  if (shapeBuffer_) glDeleteBuffers(1, &shapeBuffer_);
  if (particleBuffer_) glDeleteBuffers(1, &particleBuffer_);
}

bool SceneRenderer::Init() {
  ready_ = false;
  if (!shapeProgram_.Build(kShapeVertex, kShapeFragment, "scene") ||
      !particleProgram_.Build(kParticleVertex, kParticleFragment, "particles")) {
    engine::Log::Error("SceneRenderer: shaders unavailable; the scene will not be drawn");
    return false;
  }
  if (!meshes_.Init()) return false;

  if (!shapeBuffer_) glGenBuffers(1, &shapeBuffer_);
  if (!particleBuffer_) glGenBuffers(1, &particleBuffer_);

  // Each shape's VAO also reads the per-instance matrix and colour from the shared instance buffer;
  // the divisors are VAO state, set once here, and the offsets are set per batch.
  glBindBuffer(GL_ARRAY_BUFFER, shapeBuffer_);
  for (std::size_t i = 0; i < PrimitiveMeshes::kCount * PrimitiveMeshes::kLevels; ++i) {
    const auto type = engine::PrimitiveType(i / PrimitiveMeshes::kLevels);
    const int level = int(i % PrimitiveMeshes::kLevels);
    if (level > 0 && !PrimitiveMeshes::Round(type)) continue;
    meshes_.mesh(type, level).Bind();
    for (GLuint loc = kModelLocation; loc <= kSurfaceLocation; ++loc) {
      glEnableVertexAttribArray(loc);
      glVertexAttribDivisor(loc, 1);
    }
    SetShapeInstanceAttributes(0);
  }

  const float corners[8] = {-0.5f, -0.5f, 0.5f, -0.5f, 0.5f, 0.5f, -0.5f, 0.5f};
  const unsigned short quadIndices[6] = {0, 1, 2, 0, 2, 3};
  quad_.Create(corners, sizeof corners, 4, quadIndices, 6);
  gl::Mesh::Attribute(kCornerLocation, 2, 2 * sizeof(float), 0);
  glBindBuffer(GL_ARRAY_BUFFER, particleBuffer_);
  const GLsizei stride = sizeof(ParticleInstance);
  const GLuint locations[3] = {kCentreLocation, kParticleColorLocation, kParticleShapeLocation};
  for (GLuint i = 0; i < 3; ++i) {
    glEnableVertexAttribArray(locations[i]);
    glVertexAttribPointer(locations[i], 4, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<const void*>(std::size_t(i) * sizeof(glm::vec4)));
    glVertexAttribDivisor(locations[i], 1);
  }
  glBindVertexArray(0);
  glBindBuffer(GL_ARRAY_BUFFER, 0);

  // Particles come and go with every punch; holding room for the most a frame may have means the
  // first big knockout does not grow the lists mid-match.
  blendedParticles_.reserve(kMaxParticles);
  additiveParticles_.reserve(kMaxParticles);
  particleKeys_.reserve(kMaxParticles);
  particleInstances_.reserve(kMaxParticles);

  ready_ = gl::CheckError("SceneRenderer::Init");
  return ready_;
}

void SceneRenderer::Draw(engine::World& world, int width, int height) {
  auto start = std::chrono::steady_clock::now();
  bool drawable = BuildDrawLists(world, width, height);
  lastBuildMs_ = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();

  glViewport(0, 0, std::max(width, 1), std::max(height, 1));
  glm::vec3 clear = SrgbEncode(glm::vec3(view_.background));
  glClearColor(clear.x, clear.y, clear.z, 1.0f);
  glDepthMask(GL_TRUE);
  glClearDepthf(1.0f);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  if (drawable && ready_) {
    SubmitShapes();
    SubmitParticles();
  }
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_CULL_FACE);
  glDisable(GL_BLEND);
  glDepthMask(GL_TRUE);
  glBindVertexArray(0);
  glBindBuffer(GL_ARRAY_BUFFER, 0);
}

void SceneRenderer::Cull(engine::World& world, int width, int height) {
  BuildDrawLists(world, width, height, false);
}

bool SceneRenderer::BuildDrawLists(engine::World& world, int width, int height, bool particles) {
  view_ = FrameView{};
  staged_.clear();
  opaqueKeys_.clear();
  transparentKeys_.clear();
  shapeInstances_.clear();
  opaqueBatches_.clear();
  transparentBatches_.clear();
  blendedParticles_.clear();
  additiveParticles_.clear();
  particleKeys_.clear();
  particleInstances_.clear();
  blendedCount_ = 0;
  lastShapeCount_ = 0;
  lastParticleCount_ = 0;

  // The main camera, or a presentation's own camera over it.
  const engine::Camera* camera = engine::Camera::Showing(world);
  if (!camera) {
    view_.background = {0.05f, 0.05f, 0.06f, 1.0f};
    return false;
  }
  view_.hasCamera = true;
  view_.background = camera->backgroundColor;

  // The projection follows the framebuffer we draw into, so the picture is never stretched.
  const engine::Transform& eye = camera->transform();
  float aspect = height > 0 ? float(width) / float(height) : 1.0f;
  float fov = std::clamp(camera->fieldOfView, 1.0f, 179.0f);
  float nearPlane = std::max(camera->nearClipPlane, 0.01f);
  float farPlane = camera->farClipPlane > nearPlane ? camera->farClipPlane : nearPlane * 2.0f;
  glm::mat4 projection = glm::perspectiveLH_NO(glm::radians(fov), aspect, nearPlane, farPlane);
  view_.viewProjection = projection * camera->worldToCameraMatrix();
  glm::quat eyeRotation = eye.rotation();
  view_.cameraPosition = eye.position();
  view_.cameraForward = eyeRotation * glm::vec3(0, 0, 1);
  view_.cameraRight = eyeRotation * glm::vec3(1, 0, 0);
  view_.cameraUp = eyeRotation * glm::vec3(0, 1, 0);
  view_.farPlane = farPlane;
  view_.nearPlane = nearPlane;
  view_.pixelsPerUnit = 0.5f * float(std::max(height, 1)) / std::tan(0.5f * glm::radians(fov));

  const engine::Light* key = nullptr;
  for (const engine::Light* light : engine::Light::instances(world)) {
    if (light->type == engine::LightType::Directional && light->visible()) {
      key = light;
      break;
    }
  }
  if (key) {
    view_.lightDirection = glm::normalize(key->transform().forward());
    view_.lightColor = glm::vec3(key->color) * key->intensity;
  } else {
    view_.lightDirection = glm::normalize(glm::vec3(0.3f, -0.8f, 0.5f));
    view_.lightColor = glm::vec3(0.8f);
  }
  view_.ambient = AmbientFor(key);

  GatherShapes(world, FrustumPlanes(view_.viewProjection));
  if (particles) GatherParticles(world);
  return true;
}

void SceneRenderer::MatrixCache::Reset(std::size_t expected) {
  std::size_t needed = 64;
  while (needed < expected * 4) needed *= 2;
  if (slots.size() < needed) {
    slots.assign(needed, Slot{});
  } else {
    for (std::uint32_t i : used) slots[i].key = nullptr;
  }
  used.clear();
  if (used.capacity() < slots.size()) used.reserve(slots.size());
}

glm::mat4 SceneRenderer::MatrixCache::Get(const engine::Transform& t) {
  const std::size_t mask = slots.size() - 1;
  std::size_t i = (reinterpret_cast<std::uintptr_t>(&t) >> 4) * 0x9E3779B97F4A7C15ull >> 20 & mask;
  while (slots[i].key) {
    if (slots[i].key == &t) return slots[i].matrix;
    i = (i + 1) & mask;
  }
  glm::mat4 local = LocalMatrix(t);
  glm::mat4 world = t.parent() ? Get(*t.parent()) * local : local;
  // Past three quarters full the probes grow long; later transforms are simply not remembered.
  if (used.size() * 4 < slots.size() * 3) {
    // The recursive call may have filled slot i meanwhile; probe again from there.
    while (slots[i].key) i = (i + 1) & mask;
    slots[i].key = &t;
    slots[i].matrix = world;
    used.push_back(std::uint32_t(i));
  }
  return world;
}

void SceneRenderer::GatherShapes(engine::World& world, const std::array<glm::vec4, 6>& planes) {
  const std::vector<engine::MeshRenderer*>& renderers = engine::MeshRenderer::instances(world);
  matrices_.Reset(renderers.size());
  // Room for every renderer at once, so a frame that shows more of them does not allocate.
  if (staged_.capacity() < renderers.size()) {
    staged_.reserve(renderers.size());
    opaqueKeys_.reserve(renderers.size());
    transparentKeys_.reserve(renderers.size());
    shapeInstances_.reserve(renderers.size());
    transparentBatches_.reserve(renderers.size());
    opaqueBatches_.reserve(PrimitiveMeshes::kCount * PrimitiveMeshes::kLevels);
  }

  for (engine::MeshRenderer* r : renderers) {
    r->SetDrawn(false);  // until it passes the tests below (animators skip the poses of undrawn models)
    if (!r->visible() || r->color.w <= 0.0f) continue;
    glm::mat4 model = matrices_.Get(r->transform());
    auto type = std::size_t(r->primitive);
    if (type >= PrimitiveMeshes::kCount) continue;
    glm::vec3 centre(model[3]);
    float scale = std::sqrt(std::max({glm::dot(glm::vec3(model[0]), glm::vec3(model[0])),
                                      glm::dot(glm::vec3(model[1]), glm::vec3(model[1])),
                                      glm::dot(glm::vec3(model[2]), glm::vec3(model[2]))}));
    if (!SphereVisible(planes, centre, kBoundingRadius[type] * scale)) continue;
    r->SetDrawn(true);

    auto index = std::uint64_t(staged_.size());
    float depth = glm::dot(centre - view_.cameraPosition, view_.cameraForward);
    int level = 0;
    if (PrimitiveMeshes::Round(r->primitive)) {
      // The round cross-section spans x and z (a sphere's y too); its nearest point sets the size.
      const float across = r->primitive == engine::PrimitiveType::Sphere
                               ? scale
                               : std::sqrt(std::max(glm::dot(glm::vec3(model[0]), glm::vec3(model[0])),
                                                    glm::dot(glm::vec3(model[2]), glm::vec3(model[2]))));
      const float nearest = depth - kBoundingRadius[type] * scale;
      if (nearest > view_.nearPlane) {
        level = PrimitiveMeshes::LevelFor(r->primitive, 0.5f * across * view_.pixelsPerUnit / nearest);
      }
    }
    staged_.push_back(Staged{model, r->color, r->primitive, r->surface, std::uint8_t(level)});
    if (r->color.w < 1.0f) {
      // Translucent: far to near, over whatever shape it is.
      transparentKeys_.push_back(std::uint64_t(0x7fffffffu - DepthBits(depth)) << 29 | index);
    } else {
      // Opaque: grouped by shape, near to far inside a group so hidden pixels are rejected early.
      // The group (shape and level) takes the top five bits, the depth less its last bit the next 30.
      const std::uint64_t group = std::uint64_t(type) << 2 | std::uint64_t(level);
      opaqueKeys_.push_back(group << 59 | std::uint64_t(DepthBits(depth) >> 1) << 29 | index);
    }
  }
  std::sort(opaqueKeys_.begin(), opaqueKeys_.end());
  std::sort(transparentKeys_.begin(), transparentKeys_.end());

  // Consecutive instances of one shape become one instanced draw: a batch per shape for the
  // opaque list, a batch per run of equal shapes in the translucent one.
  constexpr std::uint64_t kIndexMask = (std::uint64_t(1) << 29) - 1;
  auto append = [this](const std::vector<std::uint64_t>& keys, std::vector<Batch>& batches) {
    for (std::uint64_t key : keys) {
      const Staged& s = staged_[std::size_t(key & kIndexMask)];
      if (batches.empty() || batches.back().type != s.type || batches.back().level != s.level) {
        batches.push_back(Batch{s.type, s.level, int(shapeInstances_.size()), 0});
      }
      shapeInstances_.push_back(ShapeInstance{s.model, s.color, float(s.surface), {}});
      ++batches.back().count;
    }
  };
  append(opaqueKeys_, opaqueBatches_);
  append(transparentKeys_, transparentBatches_);
  lastShapeCount_ = int(staged_.size());
}

glm::vec3 SceneRenderer::AmbientFor(const engine::Light* key) {
  if (!key) return {0.16f, 0.16f, 0.19f};
  // The authored ambient is what the shadowed side is lit by; on a phone-sized picture it needs
  // lifting so dark trunks and hair do not sink into the backdrop.
  return glm::max(key->ambient * 3.0f, glm::vec3(0.06f));
}

void SceneRenderer::GatherParticles(engine::World& world) {
  for (const engine::ParticleSystem* system : engine::ParticleSystem::instances(world)) {
    if (!system->isActiveAndEnabled() || !system->isPlaying()) continue;
    EmitParticles(*system);
  }
  // Alpha-blended particles far to near; additive ones add up in any order.
  for (std::size_t i = 0; i < blendedParticles_.size(); ++i) {
    float depth = glm::dot(glm::vec3(blendedParticles_[i].centre) - view_.cameraPosition, view_.cameraForward);
    particleKeys_.push_back(std::uint64_t(0x7fffffffu - DepthBits(depth)) << 32 | std::uint64_t(i));
  }
  std::sort(particleKeys_.begin(), particleKeys_.end());
  for (std::uint64_t key : particleKeys_) particleInstances_.push_back(blendedParticles_[std::size_t(key & 0xffffffffu)]);
  particleInstances_.insert(particleInstances_.end(), additiveParticles_.begin(), additiveParticles_.end());
  blendedCount_ = int(blendedParticles_.size());
  lastParticleCount_ = int(particleInstances_.size());
}

void SceneRenderer::EmitParticles(const engine::ParticleSystem& system) {
  using Motion = engine::ParticleLook::Motion;
  const engine::ParticleLook& look = system.look;
  const int count = std::max(look.count, 0);
  const bool burst = look.burst;

  const float t = system.time();
  const float delay = std::max(system.startDelay, 0.0f);
  const float duration = std::max(system.duration, 1e-3f);
  const float lifetime = std::max(system.startLifetime, 1e-3f);
  const float emitEnd = system.isEmitting() ? 1e30f : system.emissionEndTime();
  if (t < delay) return;

  int lastCycle = system.loop ? int(std::floor((t - delay) / duration)) : 0;
  int firstCycle = system.loop ? std::max(0, int(std::floor((t - delay - lifetime) / duration))) : 0;
  firstCycle = std::max(firstCycle, lastCycle - kMaxCycles + 1);

  const glm::vec3 origin = system.transform().position();
  const auto id = std::uint32_t(system.GetInstanceID() ^ (system.GetInstanceID() >> 32));
  const glm::vec3 gravity{0.0f, -look.gravity, 0.0f};

  for (int cycle = firstCycle; cycle <= lastCycle; ++cycle) {
    const std::uint32_t seed = Hash(id * 0x9E3779B9u + std::uint32_t(cycle));
    const float cycleStart = delay + float(cycle) * duration;
    for (int n = 0; n < count; ++n) {
      if (blendedParticles_.size() + additiveParticles_.size() >= kMaxParticles) return;
      const auto i = std::uint32_t(n);
      float slot = (float(n) + Unit(seed, i, 2)) / float(count);
      // Hits throw most of their sparks at once; the rest stream evenly.
      float emitted = cycleStart + duration * (burst ? slot * slot * slot : slot);
      if (emitted > t || emitted >= emitEnd) continue;
      float life = lifetime * (0.55f + 0.45f * Unit(seed, i, 3));
      float age = t - emitted;
      if (age >= life) continue;
      float k = age / life;  // 0 when born, 1 when gone

      ParticleInstance p{};
      switch (look.motion) {
        case Motion::Spray: {
          glm::vec3 dir = UnitDirection(seed, i);
          dir.y = std::abs(dir.y) * 0.8f + 0.2f;  // sprays lean upwards
          float speed = look.speed + look.speedSpread * Unit(seed, i, 4);
          glm::vec3 v = glm::normalize(dir) * speed;
          // Strong drag keeps the spray around the glove instead of across the hall.
          const float drag = 5.0f;
          float travelled = (1.0f - std::exp(-drag * age)) / drag;
          glm::vec3 at = origin + v * travelled + 0.5f * gravity * age * age;
          glm::vec3 now = v * std::exp(-drag * age) + gravity * age;
          float sx = glm::dot(now, view_.cameraRight);
          float sy = glm::dot(now, view_.cameraUp);
          glm::vec3 c = glm::mix(look.color, look.fadeColor, k);
          float size = look.size * (1.0f - k * 0.6f);
          p.centre = glm::vec4(at, size);
          p.color = glm::vec4(c, 1.0f - k * k);
          p.shape = glm::vec4(std::atan2(sy, sx), 1.0f + std::min(std::sqrt(sx * sx + sy * sy) * 0.7f, 4.0f), 0, 0);
          additiveParticles_.push_back(p);
          // The first particle of a hit also lights a brief flash where the glove lands.
          if (n == 0 && age < 0.18f && look.glowSize > 0.0f) {
            float f = 1.0f - age / 0.18f;
            ParticleInstance flash{};
            flash.centre = glm::vec4(origin, look.glowSize * (0.6f + 0.4f * f));
            flash.color = glm::vec4(look.glowColor, 0.8f * f);
            flash.shape = glm::vec4(0, 1, 0, 0);
            additiveParticles_.push_back(flash);
          }
          break;
        }
        case Motion::Dust: {
          float a = Unit(seed, i, 4) * 2.0f * kPi;
          float speed = look.speed + look.speedSpread * Unit(seed, i, 5);
          const float drag = 2.5f;
          float travelled = (1.0f - std::exp(-drag * age)) / drag;
          glm::vec3 at = origin + glm::vec3(std::cos(a), 0.0f, std::sin(a)) * speed * travelled +
                         glm::vec3(0.0f, 0.05f + 0.2f * age, 0.0f);
          float shade = 0.85f + 0.3f * Unit(seed, i, 6);
          p.centre = glm::vec4(at, look.size + 0.4f * k);
          p.color = glm::vec4(look.color * shade, 0.5f * (1.0f - k) * std::min(1.0f, k * 8.0f));
          p.shape = glm::vec4(Unit(seed, i, 7) * 2.0f * kPi, 1.0f, 0, 0);
          blendedParticles_.push_back(p);
          break;
        }
        case Motion::Confetti: {
          glm::vec3 start = origin + glm::vec3(Unit(seed, i, 4) * 2.6f - 1.3f, Unit(seed, i, 5) * 0.6f,
                                               Unit(seed, i, 6) * 1.2f - 0.6f);
          float fall = look.speed + look.speedSpread * Unit(seed, i, 7);
          float phase = Unit(seed, i, 8) * 2.0f * kPi;
          float sway = 0.12f * std::sin(age * 2.2f + phase);
          glm::vec3 at = start + glm::vec3(sway, -fall * age, 0.5f * sway);
          float spin = (Unit(seed, i, 9) - 0.5f) * 8.0f;
          float tumble = 3.0f + 5.0f * Unit(seed, i, 10);
          // Without a palette every flake takes the look's colour.
          glm::vec3 flake = look.color;
          if (!look.palette.empty()) {
            const std::size_t colours = look.palette.size();
            flake = look.palette[std::size_t(Unit(seed, i, 11) * float(colours)) % colours];
          }
          p.centre = glm::vec4(at, look.size);
          p.color = glm::vec4(flake, std::min(1.0f, (1.0f - k) * 6.0f));
          p.shape = glm::vec4(phase + spin * age, 0.1f + 0.6f * std::abs(std::cos(age * tumble + phase)), 1, 0);
          blendedParticles_.push_back(p);
          break;
        }
        case Motion::Glow: {
          float a = Unit(seed, i, 4) * 2.0f * kPi + age * 1.5f;
          float r = 0.25f + 0.35f * Unit(seed, i, 5);
          glm::vec3 at = origin + glm::vec3(std::cos(a) * r, 0.1f + 0.7f * age, std::sin(a) * r);
          p.centre = glm::vec4(at, look.size * std::sin(k * kPi) + 0.02f);
          p.color = glm::vec4(look.color, 0.8f * (1.0f - k));
          p.shape = glm::vec4(0, 1, 0, 0);
          additiveParticles_.push_back(p);
          if (n == 0 && look.glowSize > 0.0f) {
            ParticleInstance halo{};
            halo.centre = glm::vec4(origin + glm::vec3(0, 0.8f, 0), look.glowSize + 0.1f * std::sin(t * 6.0f));
            halo.color = glm::vec4(look.glowColor, 0.3f * (1.0f - k));
            halo.shape = glm::vec4(0, 1, 0, 0);
            additiveParticles_.push_back(halo);
          }
          break;
        }
      }
    }
  }
}

void SceneRenderer::SubmitShapes() {
  if (shapeInstances_.empty()) return;
  Upload(shapeBuffer_, shapeBufferBytes_, shapeInstances_.data(), shapeInstances_.size() * sizeof(ShapeInstance));

  shapeProgram_.Use();
  glUniformMatrix4fv(shapeProgram_.Uniform("uViewProjection"), 1, GL_FALSE, &view_.viewProjection[0][0]);
  glUniform3fv(shapeProgram_.Uniform("uCameraPosition"), 1, &view_.cameraPosition[0]);
  glUniform3fv(shapeProgram_.Uniform("uLightDirection"), 1, &view_.lightDirection[0]);
  glUniform3fv(shapeProgram_.Uniform("uLightColor"), 1, &view_.lightColor[0]);
  glUniform3fv(shapeProgram_.Uniform("uAmbient"), 1, &view_.ambient[0]);
  glUniform3fv(shapeProgram_.Uniform("uFogColor"), 1, &view_.background[0]);
  // Past the ring the stands and the backdrop fade towards the background, so the ring stands out.
  glUniform3f(shapeProgram_.Uniform("uFog"), 9.0f, std::min(24.0f, view_.farPlane), 0.55f);

  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LEQUAL);
  glDepthMask(GL_TRUE);
  glEnable(GL_CULL_FACE);
  glCullFace(GL_BACK);
  glFrontFace(GL_CW);  // see PrimitiveMeshes: outward triangles are clockwise in left-handed space
  glDisable(GL_BLEND);
  glUniform1f(shapeProgram_.Uniform("uHighlights"), 1.0f);
  DrawBatches(opaqueBatches_);

  if (!transparentBatches_.empty()) {
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glDepthMask(GL_FALSE);
    glUniform1f(shapeProgram_.Uniform("uHighlights"), 0.0f);
    DrawBatches(transparentBatches_);
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
  }
}

void SceneRenderer::DrawBatches(const std::vector<Batch>& batches) {
  for (const Batch& b : batches) {
    const gl::Mesh& mesh = meshes_.mesh(b.type, b.level);
    mesh.Bind();
    glBindBuffer(GL_ARRAY_BUFFER, shapeBuffer_);
    SetShapeInstanceAttributes(std::size_t(b.first));
    glDrawElementsInstanced(mesh.mode, mesh.indexCount, GL_UNSIGNED_SHORT, nullptr, b.count);
  }
}

void SceneRenderer::SubmitParticles() {
  if (particleInstances_.empty()) return;
  Upload(particleBuffer_, particleBufferBytes_, particleInstances_.data(),
         particleInstances_.size() * sizeof(ParticleInstance));

  particleProgram_.Use();
  glUniformMatrix4fv(particleProgram_.Uniform("uViewProjection"), 1, GL_FALSE, &view_.viewProjection[0][0]);
  glUniform3fv(particleProgram_.Uniform("uRight"), 1, &view_.cameraRight[0]);
  glUniform3fv(particleProgram_.Uniform("uUp"), 1, &view_.cameraUp[0]);

  glEnable(GL_DEPTH_TEST);
  glDepthMask(GL_FALSE);
  glDisable(GL_CULL_FACE);
  glEnable(GL_BLEND);
  quad_.Bind();
  glBindBuffer(GL_ARRAY_BUFFER, particleBuffer_);
  auto drawRange = [&](int first, int count) {
    if (count <= 0) return;
    const GLsizei stride = sizeof(ParticleInstance);
    const std::size_t base = std::size_t(first) * sizeof(ParticleInstance);
    const GLuint locations[3] = {kCentreLocation, kParticleColorLocation, kParticleShapeLocation};
    for (GLuint i = 0; i < 3; ++i) {
      glVertexAttribPointer(locations[i], 4, GL_FLOAT, GL_FALSE, stride,
                            reinterpret_cast<const void*>(base + std::size_t(i) * sizeof(glm::vec4)));
    }
    glDrawElementsInstanced(GL_TRIANGLES, quad_.indexCount, GL_UNSIGNED_SHORT, nullptr, count);
  };
  glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  drawRange(0, blendedCount_);
  glBlendFunc(GL_SRC_ALPHA, GL_ONE);
  drawRange(blendedCount_, int(particleInstances_.size()) - blendedCount_);
  glDepthMask(GL_TRUE);
}

}  // namespace render
