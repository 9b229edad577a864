// Light: a light source on its game object — the sun over the arena (directional), the ring
// lamps (spot), the glow of a special move (point). Game code sets the fields; the desktop
// renderer reads them each frame, taking the direction from the object's forward (+z) axis and
// the place from its position. The key light of a scene (its first visible directional light)
// also carries the scene's ambient: the arena builder sets it from the environment's looks, so
// the renderer needs to know nothing about arenas.
#pragma once

#include <glm/vec3.hpp>
#include <glm/vec4.hpp>
#include <vector>

#include "engine/component.hpp"

namespace engine {

enum class LightType { Directional, Point, Spot };

class Light final : public Component {
 public:
  Light();
  ~Light() override;

  LightType type = LightType::Point;
  glm::vec4 color{1.0f, 1.0f, 1.0f, 1.0f};  // linear RGBA, 0..1
  float intensity = 1.0f;   // multiplier on color
  float range = 10.0f;      // world units a point or spot light reaches
  float spotAngle = 30.0f;  // full cone angle of a spot light, degrees
  bool shadows = false;     // casts shadows
  // Linear RGB, 0..1: the light the scene's shadowed sides get from everywhere at once, as the
  // environment authors it. Read from the key light only. The renderer lifts it for a phone-sized
  // picture; the default is a dim blue-grey hall.
  glm::vec3 ambient{0.055f, 0.055f, 0.065f};

  // Enabled and on an object active in the hierarchy.
  bool visible() const;

  // Every Light of `world`, enabled or not, in creation order (for the renderer).
  static const std::vector<Light*>& instances(World& world);

 private:
  int32_t instanceIndex_ = -1;  // place in the World's list of every Light
};

}  // namespace engine
