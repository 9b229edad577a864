// FighterAnimationAuthoring: writes the animation controllers of the arena's people — the
// fighters, the spectators, the referee — from poses instead of hand-typed keyframes. A pose sets
// the torso by angles and places the gloves and feet at points around the body (metres, in the
// model's own space: +z towards the opponent, feet on y = 0); a two-bone reach turns those points
// into limb rotations on FighterModel's skeleton. A clip is a list of (time, pose) plus events.
//
// Nothing in the game runs this: the animation_authoring tool writes its output, which is committed
// as content/animation/fighter.json, spectator.json and referee.json, and a test in tests/tools
// keeps the files equal to what Build*() makes. After an edit here, `make regenerate-animation`
// rewrites them, so the files never drift from their source.
#pragma once

#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <vector>

class FighterAnimationAuthoring {
 public:
  // The fighter controller: locomotion on "MoveSpeed", every move, the jump, the knock-down phases,
  // stand-up, block, hit reactions, death and the victory dances, with their clip events.
  static nlohmann::json Build();
  // The spectator controller: "Idle" and four cheering variants chosen by the int "Number".
  static nlohmann::json BuildSpectator();
  // The referee controller: "Idle" and side steps on the flags "Right" and "Left".
  static nlohmann::json BuildReferee();

  // The states that play a move (one per attack trigger), in chain order.
  static const std::vector<std::string>& MoveStates();

  // The text committed for `controller`: one line per parameter, state, transition and clip bone,
  // so a change to one clip reads as a small diff.
  static std::string Format(const nlohmann::json& controller);

  // The controller files by name ("fighter.json", ...), with what each one holds.
  struct File {
    const char* name;
    nlohmann::json (*build)();
  };
  static const std::vector<File>& Files();

  // Writes every controller file into `folder` (created when missing). False, with an error line
  // on standard error, when one cannot be written.
  static bool WriteFiles(const std::string& folder);
};
