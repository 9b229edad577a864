// AnimatorController: the state machine an Animator runs, as content. It holds the parameters
// (triggers, flags, integers, floats), the layers with their states and transitions, and the clips
// the states play. Scene builders load one per model from JSON and hand the shared, immutable
// result to every Animator of that model; the Animator keeps the per-object part (parameter
// values, state times, bound bones).
//
// JSON format (a file holds one controller):
//   {
//     "parameters": [
//       {"name": "Jab",      "type": "trigger"},
//       {"name": "Grounded", "type": "bool",  "default": true},
//       {"name": "Number",   "type": "int",   "default": 0},
//       {"name": "speed",    "type": "float", "default": 1.0}
//     ],
//     "clips": [ <clip>, ... ],             see animation_clip.hpp for one clip
//     "layers": [
//       {"name": "Base Layer",               the first layer is the base layer, always at weight 1
//        "weight": 1.0,                      0 to 1, for the layers above the base
//        "defaultState": "Idle",             default: the first state
//        "states": [
//          {"name": "Idle", "clip": "Idle",  a clip name from "clips", or a clip object written
//                                            inline (its name defaults to the state's); no clip:
//                                            an empty state lasting 1 second that keys nothing
//           "speed": 1.0,                    playback rate
//           "speedParameter": "speed",       optional float parameter multiplying the speed
//           "loop": true}                    default: the clip's "loop", else false
//        ],
//        "transitions": [
//          {"from": "Idle",                  a state name, or "any state"
//           "to": "Jab",
//           "conditions": [{"mode": "if", "parameter": "Jab"}],
//                                            modes: if / ifNot (bool, trigger),
//                                            greater / less (int, float; "threshold"),
//                                            equals / notEqual (int; "threshold")
//           "hasExitTime": false,
//           "exitTime": 0.9,                 normalized time of the source state (1 = its end)
//           "duration": 0.1,                 cross-fade, seconds
//           "offset": 0.0,                   normalized time the destination starts at
//           "canTransitionToSelf": false}    any-state transitions only
//        ]}
//     ]
//   }
// A controller with one layer may leave out "layers" and put "states", "defaultState" and
// "transitions" at the top level.
//
// Validation: every problem is logged as an error line naming the source and the field, e.g.
//   Animator controller 'fighter.json': transition 3 names unknown state "Jabb"
// and the part it is in (a parameter, a condition's transition, a state's clip, a curve, an event)
// is dropped, so the rest still plays. Only a document without a usable base layer (not an object,
// not JSON, no valid state) loads as nullptr.
#pragma once

#include <cstdint>
#include <memory>
#include <nlohmann/json_fwd.hpp>
#include <string>
#include <string_view>
#include <vector>

#include "engine/animation_clip.hpp"

namespace engine {

class FileSystem;

enum class AnimatorParameterType : uint8_t { Trigger, Bool, Int, Float };

struct AnimatorParameter {
  std::string name;
  AnimatorParameterType type = AnimatorParameterType::Float;
  float defaultFloat = 0;
  int defaultInt = 0;
  bool defaultBool = false;  // bools; triggers always start unset
};

enum class AnimatorConditionMode : uint8_t { If, IfNot, Greater, Less, Equals, NotEqual };

struct AnimatorCondition {
  AnimatorConditionMode mode = AnimatorConditionMode::If;
  int parameter = 0;  // index into parameters()
  float threshold = 0;
};

struct AnimatorTransition {
  static constexpr int kAnyState = -1;
  int from = kAnyState;  // state index in the layer, or kAnyState
  int to = 0;
  std::vector<AnimatorCondition> conditions;
  bool hasExitTime = false;
  float exitTime = 1.0f;  // normalized time of the source state
  float duration = 0;     // cross-fade, seconds
  float offset = 0;       // normalized start time of the destination
  bool canTransitionToSelf = false;
};

struct AnimatorState {
  std::string name;
  int clip = -1;            // index into clips(); -1 for an empty state
  float speed = 1.0f;
  int speedParameter = -1;  // float parameter multiplying speed; -1 for none
  bool loop = false;
  float length = 1.0f;      // seconds: the clip's length, 1 for an empty state
  std::vector<int> transitions;  // indices into the layer's transitions leaving this state, in order
};

struct AnimatorLayer {
  std::string name;
  float weight = 1.0f;  // 0 to 1; the base layer's is ignored
  int defaultState = 0;
  std::vector<AnimatorState> states;
  std::vector<AnimatorTransition> transitions;
  std::vector<int> anyStateTransitions;  // indices into transitions, in order
};

class AnimatorController {
 public:
  // Builds a controller from a parsed document; `sourceName` names it in error lines. Nullptr when
  // no usable base layer is left.
  static std::shared_ptr<const AnimatorController> Load(const nlohmann::json& json, std::string_view sourceName);
  // Reads and loads a JSON file through `files` (null: the current World's file system, or the disk).
  static std::shared_ptr<const AnimatorController> LoadFile(const std::string& path, FileSystem* files = nullptr);

  const std::string& name() const { return name_; }
  const std::vector<AnimatorParameter>& parameters() const { return parameters_; }
  const std::vector<AnimatorLayer>& layers() const { return layers_; }
  const std::vector<AnimationClip>& clips() const { return clips_; }
  // Every bone path any clip keys; BoneCurves::bone indexes this list.
  const std::vector<std::string>& bonePaths() const { return bonePaths_; }

  // Index of the parameter called `name`, or -1. Does not allocate.
  int FindParameter(std::string_view name) const;
  // Index of the state called `name` in `layer`, or -1.
  int FindState(int layer, std::string_view name) const;
  // Index of the clip called `name`, or -1.
  int FindClip(std::string_view name) const;

 private:
  std::string name_;
  std::vector<AnimatorParameter> parameters_;
  std::vector<int> parameterOrder_;  // parameter indices sorted by name, for the search
  std::vector<AnimatorLayer> layers_;
  std::vector<AnimationClip> clips_;
  std::vector<std::string> bonePaths_;

  friend class AnimatorControllerLoader;
};

}  // namespace engine
