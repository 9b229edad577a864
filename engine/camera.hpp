// Camera: the view the desktop renderer draws the world from — a perspective projection with a
// vertical field of view, looking along its object's +z (left-handed: x right, y up, z forward).
// Game code asks the main camera where a world point lands on screen (health bars over heads) and
// which ray a screen point casts (taps). Screen points are pixels from the bottom left, with the
// size Screen reports; z of a screen point is the distance in front of the camera in world units.
#pragma once

#include <glm/mat4x4.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>
#include <vector>

#include "engine/component.hpp"

namespace engine {

// A half-line: origin and unit direction, in world space.
struct Ray {
  glm::vec3 origin{0.0f};
  glm::vec3 direction{0.0f, 0.0f, 1.0f};

  // The point `distance` world units along the ray.
  glm::vec3 GetPoint(float distance) const { return origin + direction * distance; }
};

class Camera final : public Component {
 public:
  Camera();
  ~Camera() override;

  float fieldOfView = 60.0f;    // vertical, degrees
  float nearClipPlane = 0.3f;   // world units in front of the camera
  float farClipPlane = 1000.0f;  // world units
  glm::vec4 backgroundColor{0.19f, 0.30f, 0.47f, 1.0f};  // linear RGBA the view is cleared to
  float depth = 0.0f;           // cameras draw in increasing depth; higher draws on top

  // The first enabled camera on an active object tagged "MainCamera" in the current World, in
  // creation order; null when there is none (or no World).
  static Camera* main();
  // The camera whose picture is on screen in `world`: the main camera (first enabled "MainCamera"
  // on an active object), or the deepest enabled camera on an active object that is deeper than it
  // (every camera clears the whole screen, so the deepest is all that shows). Null without a main
  // camera. The renderers draw the scene and the world captions with it.
  static Camera* Showing(World& world);
  // Every Camera of `world`, enabled or not, in creation order (for the renderer).
  static const std::vector<Camera*>& instances(World& world);

  // Screen width over height (1 when the screen reports no size).
  float aspect() const;
  // Camera space to clip space: left-handed perspective, +z forward, depth to -1..1 (GL style).
  glm::mat4 projectionMatrix() const;
  // World space to camera space: the inverse of the object's position and rotation (scale is
  // ignored, so a scaled parent does not distort the view). Camera space keeps +z forward.
  glm::mat4 worldToCameraMatrix() const;

  // Where a world point lands: x, y in pixels from the bottom left; z its distance in front of
  // the camera in world units (negative behind it, where x and y are mirrored).
  glm::vec3 WorldToScreenPoint(glm::vec3 position) const;
  // As WorldToScreenPoint, with x and y from 0 (left, bottom) to 1 (right, top).
  glm::vec3 WorldToViewportPoint(glm::vec3 position) const;
  // The ray from the near plane through a screen point (pixels from the bottom left; z ignored).
  Ray ScreenPointToRay(glm::vec3 screenPoint) const;

 private:
  int32_t instanceIndex_ = -1;  // place in the World's list of every Camera
  glm::vec2 screenSize() const;
};

}  // namespace engine
