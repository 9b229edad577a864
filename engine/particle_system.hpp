// ParticleSystem: a timed effect on its game object — sweat spray on a hit, the confetti of a
// knockout. The engine keeps only its timing; the desktop renderer draws what `look` describes,
// emitting for the emission window and letting each particle live `startLifetime`.
//
// Timing, in game seconds (the time scale slows it; 0 freezes it), advanced in Update:
//   - Play() starts at time 0; emission runs from startDelay for `duration` seconds, or for ever
//     when `loop` is set;
//   - once emission ends (by itself or through Stop()) the system keeps playing until its last
//     particles die, startLifetime later; a non-looping system therefore plays for
//     startDelay + duration + startLifetime and then stops by itself;
//   - Clear() removes the living particles at once (a stopped system then stops playing).
// playOnAwake takes effect at the first Update after the system is enabled, so fields set right
// after AddComponent (playOnAwake = false, the duration) count.
#pragma once

#include <string>
#include <vector>

#include "engine/component.hpp"
#include "engine/particle_look.hpp"

namespace engine {

class ParticleSystem final : public Component {
 public:
  ParticleSystem();
  ~ParticleSystem() override;

  std::string preset;          // the effect's name in the game's content ("HitFx")
  ParticleLook look;           // how its particles move and look; the game fills it per effect
  float duration = 5.0f;       // seconds of emission per cycle
  bool loop = true;            // emit cycle after cycle until stopped
  bool playOnAwake = true;     // play when enabled
  float startDelay = 0.0f;     // seconds from Play to the first emission
  float startLifetime = 5.0f;  // seconds each particle lives

  // Starts from time 0; does nothing while the system is already emitting.
  void Play();
  // Stops emitting; the system plays on until the particles already out have died.
  void Stop();
  // Removes every living particle; emission, if running, goes on.
  void Clear();

  // Emitting, or with particles still alive.
  bool isPlaying() const { return playing_; }
  // Inside the emission window (the start delay counts as part of it).
  bool isEmitting() const { return playing_ && emitting_; }
  // Game seconds since Play.
  float time() const { return float(time_); }
  // Game seconds since Play at which emission ended (meaningful once isEmitting is false).
  float emissionEndTime() const { return float(emitEnd_); }

  // Every ParticleSystem of `world`, enabled or not, in creation order (for the renderer).
  static const std::vector<ParticleSystem*>& instances(World& world);

  void OnEnable() override;
  void Update() override;

 private:
  int32_t instanceIndex_ = -1;  // place in the World's list of every ParticleSystem
  // Ends emission at time `at` (seconds since Play) and stops playing if no particle is left.
  void EndEmission(double at);
  // Stops playing once the last particle emitted has died (or none was emitted).
  void CheckEnd();

  double time_ = 0;
  double emitEnd_ = 0;        // when emission ended
  double clearedAt_ = -1;     // when Clear() last ran since Play; negative: never
  bool playing_ = false;
  bool emitting_ = false;
  bool autoPlayPending_ = false;
};

}  // namespace engine
