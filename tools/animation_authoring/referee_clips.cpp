#include "tools/animation_authoring/referee_clips.hpp"

#include <cmath>
#include <glm/gtc/constants.hpp>
#include <string>

#include "tools/animation_authoring/pose_library.hpp"

namespace {

using namespace edit;
using glm::vec3;

// A side step to the right at the referee's pace (0.8 m/s, 0.48 m per cycle): the right foot
// steps out, then the left closes up. Adds "WalkRight.0" to "WalkRight.6", a tenth of a second
// apart; stepping left plays them in reverse.
void AddSideStep(PoseLibrary& poses) {
  const float step = 0.24f;
  auto foot = [&](float ph, float inner, float side) {
    // ph 0..0.5 swinging outwards (lifted), 0.5..1 planted and sliding back under the body.
    if (ph <= 0.5f) {
      const float s = ph / 0.5f;
      return vec3(side * (inner + step * s), 0.05f + 0.06f * std::sin(s * glm::pi<float>()), 0);
    }
    return vec3(side * (inner + step * (1 - (ph - 0.5f) / 0.5f)), 0.05f, 0);
  };
  for (int i = 0; i <= 6; ++i) {
    const float phase = float(i) / 6;
    Body b = *poses.Find("stand");
    b.hips.y = 0.955f + 0.01f * std::cos(phase * 4 * glm::pi<float>());
    b.footR = foot(phase, 0.01f, 1);
    // The left foot plants while the right swings: it slides from the centre outwards to the
    // left, then swings back in.
    const float lp = std::fmod(phase + 0.5f, 1.0f);
    b.footL = lp <= 0.5f ? vec3(-(0.01f + step * (1 - lp / 0.5f)), 0.05f + 0.06f * std::sin(lp / 0.5f * glm::pi<float>()), 0)
                         : vec3(-(0.01f + step * ((lp - 0.5f) / 0.5f)), 0.05f, 0);
    poses.Add("WalkRight." + std::to_string(i), b);
  }
}

const ClipTable kReferee{
    .poses =
        {
            {"stand", "standing",
             {Set(WristL, -0.22f, 1.0f, 0.12f), Set(WristR, 0.22f, 1.0f, 0.12f), Set(FootL, -0.14f, 0.05f, 0),
              Set(FootR, 0.14f, 0.05f, 0)}},
            {"Idle.lean", "stand", {SetX(Spine, 6), Set(Look, 8, 0, 0)}},
        },
    .computed = AddSideStep,
    .clips =
        {
            {"Idle", 2.0f, true, {{0, "stand"}, {1.0f, "Idle.lean"}, {2.0f, "stand"}}},
            {"WalkRight", 0.6f, true,
             {{0, "WalkRight.0"}, {0.1f, "WalkRight.1"}, {0.2f, "WalkRight.2"}, {0.3f, "WalkRight.3"},
              {0.4f, "WalkRight.4"}, {0.5f, "WalkRight.5"}, {0.6f, "WalkRight.6"}}},
            {"WalkLeft", 0.6f, true,
             {{0, "WalkRight.6"}, {0.1f, "WalkRight.5"}, {0.2f, "WalkRight.4"}, {0.3f, "WalkRight.3"},
              {0.4f, "WalkRight.2"}, {0.5f, "WalkRight.1"}, {0.6f, "WalkRight.0"}}},
        },
};

}  // namespace

const ClipTable& RefereeClips::Table() { return kReferee; }
