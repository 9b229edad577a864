/*
 * Keeps a list of cameras per World, picks one from it by tag and depth, and converts points
 * between world, viewport and screen space. A camera joins the list in its constructor and leaves
 * it in its destructor, whether enabled or not, so the lookups test isActiveAndEnabled themselves.
 * World points pass through the view matrix, the projection and the divide by w. ScreenPointToRay
 * goes the other way by trigonometry rather than by inverting those matrices, so both directions
 * must keep the same limits on field of view and near distance.
 */
#include "engine/camera.hpp"

#include <algorithm>
#include <cmath>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/vec2.hpp>

#include "engine/game_object.hpp"
#include "engine/log.hpp"
#include "engine/instance_list.hpp"
#include "engine/world.hpp"

namespace engine {

namespace {
struct Cameras {
  InstanceList<Camera> items;
};

// Keeps a degenerate setting (zero field of view, near plane at 0) from turning into inf / NaN.
constexpr float kMinFieldOfView = 0.01f;  // degrees
constexpr float kMinNear = 1e-4f;         // world units
// Smallest magnitude of clip w that a point is divided by.
constexpr float kMinW = 1e-6f;
}  // namespace

Camera::Camera() { world().Statics<Cameras>().items.Add(this, instanceIndex_); }

Camera::~Camera() { world().Statics<Cameras>().items.Remove(instanceIndex_); }

Camera* Camera::main() {
  World* world = World::Current();
  if (!world) return nullptr;
  for (Camera* camera : world->Statics<Cameras>().items.items()) {
    if (camera->isActiveAndEnabled() && camera->gameObject().CompareTag("MainCamera")) return camera;
  }
  return nullptr;
}

const std::vector<Camera*>& Camera::instances(World& world) { return world.Statics<Cameras>().items.items(); }

// Only a strictly deeper camera replaces the current choice, so ties keep the earlier one: with
// the main camera at depth 0 and two others at 1, the first of those two in the list is returned.
Camera* Camera::Showing(World& world) {
  Camera* shown = nullptr;
  for (Camera* camera : instances(world)) {
    if (camera->isActiveAndEnabled() && camera->gameObject().CompareTag("MainCamera")) {
      shown = camera;
      break;
    }
  }
  if (!shown) return nullptr;
  for (Camera* camera : instances(world)) {
    if (camera->isActiveAndEnabled() && camera->depth > shown->depth) shown = camera;
  }
  return shown;
}

glm::vec2 Camera::screenSize() const {
  ScreenInfo screen = world().host().screen();
  return {float(screen.width), float(screen.height)};
}

float Camera::aspect() const {
  glm::vec2 size = screenSize();
  return (size.x > 0 && size.y > 0) ? size.x / size.y : 1.0f;
}

glm::mat4 Camera::projectionMatrix() const {
  float fov = std::clamp(fieldOfView, kMinFieldOfView, 179.0f);
  float nearPlane = std::max(nearClipPlane, kMinNear);
  // Equal planes would divide by zero in the projection. A near plane of 0.3 with a far plane of
  // 0.2 uses 0.6 instead.
  float farPlane = farClipPlane > nearPlane ? farClipPlane : nearPlane * 2.0f;
  return glm::perspectiveLH_NO(glm::radians(fov), aspect(), nearPlane, farPlane);
}

glm::mat4 Camera::worldToCameraMatrix() const {
  const Transform& t = transform();
  glm::mat4 cameraToWorld = glm::translate(glm::mat4(1.0f), t.position()) * glm::mat4_cast(t.rotation());
  return glm::inverse(cameraToWorld);
}

glm::vec3 Camera::WorldToViewportPoint(glm::vec3 position) const {
  glm::vec4 view = worldToCameraMatrix() * glm::vec4(position, 1.0f);
  glm::vec4 clip = projectionMatrix() * view;
  float w = clip.w;
  // w is 0 for a point level with the camera. Keeping its sign leaves points just behind mirrored
  // like those further back.
  if (std::fabs(w) < kMinW) w = w < 0 ? -kMinW : kMinW;
  // Maps -1..1 to 0..1, so 0.5 becomes 0.75. z comes from camera space because clip z is not a
  // distance.
  return {clip.x / w * 0.5f + 0.5f, clip.y / w * 0.5f + 0.5f, view.z};
}

glm::vec3 Camera::WorldToScreenPoint(glm::vec3 position) const {
  glm::vec3 viewport = WorldToViewportPoint(position);
  glm::vec2 size = screenSize();
  return {viewport.x * size.x, viewport.y * size.y, viewport.z};
}

Ray Camera::ScreenPointToRay(glm::vec3 screenPoint) const {
  glm::vec2 size = screenSize();
  if (size.x <= 0 || size.y <= 0) {
    Log::Error("Camera::ScreenPointToRay: the screen has no size", this);
    return Ray{transform().position(), transform().forward()};
  }
  // Pixels to -1..1: x = 1440 on a 1920 wide screen gives 0.5.
  float ndcX = screenPoint.x / size.x * 2.0f - 1.0f;
  float ndcY = screenPoint.y / size.y * 2.0f - 1.0f;
  float tanHalf = std::tan(glm::radians(std::clamp(fieldOfView, kMinFieldOfView, 179.0f)) * 0.5f);
  // The direction in camera space reaching z = 1; scaled by the near distance it is the point on
  // the near plane the ray starts from.
  glm::vec3 local(ndcX * tanHalf * aspect(), ndcY * tanHalf, 1.0f);
  const Transform& t = transform();
  glm::quat rotation = t.rotation();
  glm::vec3 origin = t.position() + rotation * (local * std::max(nearClipPlane, kMinNear));
  return Ray{origin, glm::normalize(rotation * local)};
}

}  // namespace engine
