// ParticleLook: how the renderer draws the particles of a ParticleSystem — the motion they follow
// and the counts, colours, sizes and speeds it is tuned with. The game fills one for each effect
// it registers (sparks of a hit, the dust of a fall, confetti); the renderer draws what it says
// and knows no effect by name. A plain value: copied with the system's other fields.
//
// Units: world units, seconds and linear RGB (0..1). Fields a motion does not use are ignored.
#pragma once

#include <glm/vec3.hpp>
#include <vector>

namespace engine {

struct ParticleLook {
  enum class Motion {
    Glow,      // motes circling up from the origin under a soft halo (`glowColor`, `glowSize`)
    Spray,     // sparks thrown out and up from the origin, held back by drag, pulled by gravity,
               // cooling from `color` to `fadeColor`; a brief flash of `glowSize` where they start
    Dust,      // puffs rolling out along the ground and rising, growing as they fade
    Confetti,  // flakes of the `palette` falling and swaying from a box around the origin
  };
  Motion motion = Motion::Glow;
  int count = 14;              // particles per emission cycle
  bool burst = false;          // most of a cycle's particles at its start, the rest after; else evenly
  glm::vec3 color{1.0f, 0.85f, 0.35f};      // a particle's colour when born
  glm::vec3 fadeColor{1.0f, 0.85f, 0.35f};  // Spray: its colour when it dies
  glm::vec3 glowColor{1.0f, 0.8f, 0.3f};    // the flash (Spray) or halo (Glow) at the origin
  float glowSize = 1.1f;       // across, world units; 0: none
  float size = 0.16f;          // a particle across when born, world units
  float speed = 0.0f;          // launch speed, world units per second ...
  float speedSpread = 0.0f;    // ... plus up to this much more, different for each particle
  float gravity = 0.0f;        // pull downwards, world units per second squared
  std::vector<glm::vec3> palette;  // Confetti: the colours a flake is picked from
};

}  // namespace engine
