// SessionTap: something that watches, or stands in for, what reaches a World from outside the game
// while it runs — the frame's real time, the input events, the lifecycle notifications, the
// outside services' answers and the calls of outside viewers (the ad video's). A recorder writes
// them down; a player replaces them with what it wrote. The World calls its tap, when one is set
// (World::SetSessionTap), from the main loop only; without one it costs a null check.
#pragma once

#include <cstdint>
#include <functional>
#include <string_view>
#include <vector>

namespace engine {

class InputState;
class World;

// An application notification the host hands the World.
enum class LifecycleKind { Focus, Pause, Quit };

// One piece of work drained from the World's posted queue. `source` names the outside service of an
// answer (World::PostAnswer) and `index` counts that source's answers from 0; plain posts have no
// source.
struct PostedWork {
  std::function<void()> fn;
  const char* source = nullptr;
  uint64_t index = 0;
};

class SessionTap {
 public:
  virtual ~SessionTap() = default;
  // A frame starts with `realDelta` real seconds; a player may replace them.
  virtual void BeginFrame(World& world, double& realDelta) = 0;
  // The host has polled: `input` holds the events queued for this frame; a player may replace them.
  virtual void FrameInput(World& world, InputState& input) = 0;
  // A notification is about to reach the game (`value`: focused, paused; unused for Quit); false
  // drops it (a player lets through only the ones it delivers itself).
  virtual bool Lifecycle(World& world, LifecycleKind kind, bool value) = 0;
  // An outside viewer acts on what the game shows (`what` names the call, `value` its argument);
  // false: the caller must not carry it out.
  virtual bool Outside(World& world, std::string_view what, double value) = 0;
  // The work drained this frame, in order, before it runs; a player may hold answers back and put
  // in the ones that are due.
  virtual void Drained(World& world, std::vector<PostedWork>& batch) = 0;
  // The frame has ended (after the preference store's flush).
  virtual void EndFrame(World& world) = 0;
};

}  // namespace engine
