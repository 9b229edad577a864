/*
 * Builds a World on the fixture's own host and files, makes it current, and puts the previously
 * current World back on destruction. Nested fixtures must therefore end in reverse order of
 * creation. Pointer calls only queue events, and nothing reacts to them until a step runs a frame.
 */
#include "engine/testing/test_world.hpp"

#include <cmath>

namespace engine::testing {

World::Settings TestWorld::DefaultSettings() {
  World::Settings settings;
  settings.dataPath = "/data";
  settings.seed = 12345;
  settings.consoleLog = false;
  return settings;
}

TestWorld::TestWorld(World::Settings settings) : previous_(World::Current()) {
  if (!settings.fileSystem) settings.fileSystem = &files_;
  if (settings.dataPath.empty()) settings.dataPath = "/data";
  world_ = std::make_unique<World>(host_, std::move(settings));
  world_->MakeCurrent();
}

TestWorld::~TestWorld() {
  world_.reset();
  if (previous_) {
    previous_->MakeCurrent();
  } else {
    World::ClearCurrent();
  }
}

void TestWorld::StepFrames(int frames) {
  for (int i = 0; i < frames; ++i) world_->Step();
}

void TestWorld::StepSeconds(double seconds) {
  // The slack absorbs rounding: ten steps of 0.1 from 0 add up to just under 1.0, which would
  // otherwise cost an eleventh frame.
  double target = world_->time().realtime + seconds - 1e-9;
  while (world_->time().realtime < target) world_->Step();
}

bool TestWorld::StepUntil(const std::function<bool()>& predicate, int maxFrames) {
  for (int i = 0; i < maxFrames; ++i) {
    if (predicate()) return true;
    world_->Step();
  }
  // Checked once more so that a condition met by the last allowed frame still counts.
  return predicate();
}

void TestWorld::PointerDown(glm::vec2 position) { world_->input().QueuePointerDown(position); }
void TestWorld::PointerMove(glm::vec2 position) { world_->input().QueuePointerMove(position); }
void TestWorld::PointerUp(glm::vec2 position) { world_->input().QueuePointerUp(position); }

void TestWorld::Tap(glm::vec2 position) {
  PointerDown(position);
  // Keeps press and release in separate frames.
  StepFrames(1);
  PointerUp(position);
  StepFrames(1);
}

void TestWorld::Hold(glm::vec2 position, double seconds) {
  PointerDown(position);
  StepFrames(1);
  StepSeconds(seconds);
  PointerUp(position);
  StepFrames(1);
}

}  // namespace engine::testing
