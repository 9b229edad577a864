/*
 * Runs the clock that decides when an effect stops emitting and when it stops playing. Update
 * advances the time, closes the window of a non-looping system and then waits for the last
 * particles to die. Stop and the window's own end share EndEmission, whose recorded time CheckEnd
 * measures from.
 */
#include "engine/particle_system.hpp"

#include <algorithm>

#include "engine/game_object.hpp"
#include "engine/instance_list.hpp"
#include "engine/world.hpp"

namespace engine {

namespace {
struct ParticleSystems {
  InstanceList<ParticleSystem> items;
};
}  // namespace

ParticleSystem::ParticleSystem() { world().Statics<ParticleSystems>().items.Add(this, instanceIndex_); }

ParticleSystem::~ParticleSystem() { world().Statics<ParticleSystems>().items.Remove(instanceIndex_); }

const std::vector<ParticleSystem*>& ParticleSystem::instances(World& world) {
  return world.Statics<ParticleSystems>().items.items();
}

void ParticleSystem::Play() {
  autoPlayPending_ = false;
  // A system that is only waiting for its last particles restarts from zero.
  if (playing_ && emitting_) return;
  time_ = 0;
  emitEnd_ = 0;
  clearedAt_ = -1;
  playing_ = true;
  emitting_ = true;
}

void ParticleSystem::Stop() {
  autoPlayPending_ = false;
  if (!playing_ || !emitting_) return;
  EndEmission(time_);
}

void ParticleSystem::Clear() {
  clearedAt_ = time_;
  if (playing_ && !emitting_) playing_ = false;
}

void ParticleSystem::OnEnable() { autoPlayPending_ = true; }

void ParticleSystem::Update() {
  if (autoPlayPending_) {
    autoPlayPending_ = false;
    if (playOnAwake && !playing_) Play();
  }
  if (!playing_) return;
  time_ += world().time().deltaTime;
  if (emitting_ && !loop) {
    double end = double(std::max(0.0f, startDelay)) + double(std::max(0.0f, duration));
    // Passes the planned end, not time_, so a long frame's overshoot counts towards the particles'
    // lifetime: with end 5 and lifetime 1, a jump to 6.2 stops playback at once.
    if (time_ >= end) EndEmission(end);
  }
  if (!emitting_) CheckEnd();
}

void ParticleSystem::EndEmission(double at) {
  emitting_ = false;
  emitEnd_ = at;
  CheckEnd();
}

void ParticleSystem::CheckEnd() {
  // A burst at the start of the window counts as emitted; a clear at the very moment emission
  // ended leaves nothing behind.
  bool anyEmitted = emitEnd_ >= double(std::max(0.0f, startDelay)) && (clearedAt_ < 0 || emitEnd_ > clearedAt_);
  if (!anyEmitted || time_ >= emitEnd_ + double(std::max(0.0f, startLifetime))) playing_ = false;
}

}  // namespace engine
