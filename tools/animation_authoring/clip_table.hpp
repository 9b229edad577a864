// ClipTable: the clips of one animation controller as data. A table lists named poses — each one
// a body it starts from plus a few edits — and clips that key those poses at times, with the clip
// events the game's handlers listen for. Poses a formula makes (the walk cycles) come from
// `computed`. The fighter, spectator and referee tables fill one each; ClipWriter turns a table
// into the controller's "clips" list.
#pragma once

#include <functional>
#include <optional>
#include <vector>

#include "tools/animation_authoring/body_edit.hpp"

class PoseLibrary;

struct ClipTable {
  // A named body: `base` (a pose named before it, or one of PoseLibrary's shapes) with `edits`.
  struct Pose {
    const char* name;
    const char* base;
    std::vector<BodyEdit> edits;
  };
  // The clip passes through `pose` at `time` (seconds).
  struct Key {
    float time;
    const char* pose;
  };
  // A call the animator makes at `time` (seconds), with an optional number or text argument.
  struct Event {
    float time;
    const char* function;
    std::optional<float> number = std::nullopt;
    const char* text = nullptr;
  };
  struct Clip {
    const char* name;
    float length;  // seconds
    bool loop;
    std::vector<Key> keys;
    std::vector<Event> events = {};
  };

  std::vector<Pose> poses;
  // Adds the poses a formula makes, after `poses` (so it may start from them).
  std::function<void(PoseLibrary&)> computed;
  // In the order they are written to the file.
  std::vector<Clip> clips;
};
