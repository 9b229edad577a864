// FighterAnimationAuthoring: writes the animation controllers of the arena's people — the
// fighters, the spectators, the referee — from tables of poses instead of hand-typed keyframes
// (FighterClips, SpectatorClips, RefereeClips; ClipWriter solves and keys them). Here are the
// parts of each controller that are not clips: its parameters, states and transitions.
//
// Nothing in the game runs this: the animation_authoring tool writes its output, which is committed
// as content/animation/fighter.json, spectator.json and referee.json, and a test in tests/tools
// keeps the files equal to what Build*() makes. After an edit to the tables, `make
// regenerate-animation` rewrites them, so the files never drift from their source.
#pragma once

#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <vector>

class FighterAnimationAuthoring {
 public:
  // The fighter controller: locomotion on "MoveSpeed", every move, the jump, the knock-down phases,
  // stand-up, block, hit reactions, death and the victory dances, with their clip events. Each
  // Build*() answers null, with an error line, when its clip table does not resolve.
  static nlohmann::json Build();
  // The spectator controller: "Idle" and four cheering variants chosen by the int "Number".
  static nlohmann::json BuildSpectator();
  // The referee controller: "Idle" and side steps on the flags "Right" and "Left".
  static nlohmann::json BuildReferee();

  // The states that play a move (one per attack trigger), in chain order.
  static const std::vector<std::string>& MoveStates();

  // The controller files by name ("fighter.json", ...), with what each one holds.
  struct File {
    const char* name;
    nlohmann::json (*build)();
  };
  static const std::vector<File>& Files();

  // Writes every controller file into `folder` (created when missing), as ControllerFormat lays it
  // out. False, with an error line on standard error, when one cannot be built or written.
  static bool WriteFiles(const std::string& folder);
};
