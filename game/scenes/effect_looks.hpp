// EffectLooks: how each of the game's particle effects looks on screen — the hit sparks, the
// blocked blow, the dust of a fall, confetti — as engine::ParticleLook values the renderer draws.
// The scene builders call For when they make an effect's ParticleSystem (the pooled hit effects,
// the victory confetti, the upgrade bursts), so the effect's name in the content chooses its look.
#pragma once

#include <string_view>

#include "engine/particle_look.hpp"

class EffectLooks {
 public:
  // The look of the effect `preset` ("HitFx", "BigHitFx", "DefendFx", "DustFx", "confetti"); any
  // other name gets a warm glow.
  static engine::ParticleLook For(std::string_view preset);
};
