#include "game/scenes/effect_looks.hpp"

namespace {

using Motion = engine::ParticleLook::Motion;

// Sparks off a glove: hot white-yellow cooling to orange, thrown out and falling back.
engine::ParticleLook Sparks(int count, float size, float speed, float spread, float flash) {
  engine::ParticleLook look;
  look.motion = Motion::Spray;
  look.count = count;
  look.burst = true;
  look.color = {1.0f, 0.9f, 0.45f};
  look.fadeColor = {1.0f, 0.5f, 0.12f};
  look.glowColor = look.color;
  look.glowSize = flash;
  look.size = size;
  look.speed = speed;
  look.speedSpread = spread;
  look.gravity = 6.0f;
  return look;
}

}  // namespace

engine::ParticleLook EffectLooks::For(std::string_view preset) {
  if (preset == "HitFx") return Sparks(18, 0.075f, 1.6f, 2.0f, 0.55f);
  if (preset == "BigHitFx") return Sparks(34, 0.1f, 2.5f, 3.0f, 0.9f);
  if (preset == "DefendFx") {
    // A blocked blow: fewer, slower sparks in a cold blue, so it never reads as a landed hit.
    engine::ParticleLook look = Sparks(14, 0.075f, 1.2f, 2.0f, 0.55f);
    look.color = {0.8f, 0.9f, 1.0f};
    look.fadeColor = {0.3f, 0.55f, 1.0f};
    look.glowColor = look.color;
    return look;
  }
  engine::ParticleLook look;
  if (preset == "DustFx") {
    look.motion = Motion::Dust;
    look.count = 10;
    look.color = {0.42f, 0.36f, 0.29f};
    look.size = 0.14f;
    look.speed = 0.3f;
    look.speedSpread = 0.5f;
  } else if (preset == "confetti") {
    look.motion = Motion::Confetti;
    look.count = 140;
    look.size = 0.055f;
    look.speed = 0.55f;  // falling
    look.speedSpread = 0.6f;
    look.palette = {{0.9f, 0.1f, 0.12f}, {1.0f, 0.8f, 0.1f},  {0.15f, 0.7f, 0.25f}, {0.15f, 0.4f, 0.95f},
                    {0.95f, 0.35f, 0.7f}, {1.0f, 1.0f, 1.0f}, {1.0f, 0.5f, 0.1f}};
  }
  // Anything else keeps the default: the warm glow.
  return look;
}
