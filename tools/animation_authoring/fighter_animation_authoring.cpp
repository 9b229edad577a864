/*
 * Assembles three controllers as JSON objects and writes them to disk. Small helpers build the
 * rows (parameters, conditions, states, transitions), and the fighter's functions loop over
 * MoveStates, so one move name serves as trigger, state and clip alike. Clips come from
 * ClipWriter, and an unresolved table turns the whole controller into null. WriteFiles runs the
 * build function of each entry in Files, stops at the first failure, and passes the rest through
 * ControllerFormat.
 */
#include "tools/animation_authoring/fighter_animation_authoring.hpp"

#include <iostream>
#include <optional>
#include <string_view>
#include <utility>

#include "engine/file_system.hpp"
#include "tools/animation_authoring/clip_writer.hpp"
#include "tools/animation_authoring/controller_format.hpp"
#include "tools/animation_authoring/fighter_clips.hpp"
#include "tools/animation_authoring/referee_clips.hpp"
#include "tools/animation_authoring/spectator_clips.hpp"

namespace {

using nlohmann::json;

// nlohmann::json turns a brace list into an object when every element is a pair that starts with a
// string; otherwise it becomes an array. The helpers below rely on this too.
json Param(const char* name, const char* type) { return {{"name", name}, {"type", type}}; }

json If(const char* parameter) { return {{"mode", "if"}, {"parameter", parameter}}; }
json IfNot(const char* parameter) { return {{"mode", "ifNot"}, {"parameter", parameter}}; }
json Compare(const char* mode, const char* parameter, float threshold) {
  return {{"mode", mode}, {"parameter", parameter}, {"threshold", threshold}};
}

// A transition on conditions alone.
json When(const char* from, const char* to, const std::vector<json>& conditions, float fade) {
  // Converting the vector explicitly gives a JSON array, even with a single condition.
  json t = {{"from", from}, {"to", to}, {"conditions", json(conditions)}, {"duration", ClipWriter::Round4(fade)}};
  // A trigger fired while its state already plays restarts it; refusing would leave the trigger
  // set and replay the state late, after the fighter went back to idle.
  if (std::string_view(from) == "any state") t["canTransitionToSelf"] = true;
  return t;
}
// A transition once the source state reached `exitTime` (normalized), plus any conditions.
json After(const char* from, const char* to, float exitTime, float fade, const std::vector<json>& conditions = {}) {
  return {{"from", from},          {"to", to},           {"conditions", json(conditions)},
          {"hasExitTime", true},   {"exitTime", ClipWriter::Round4(exitTime)}, {"duration", ClipWriter::Round4(fade)}};
}

// The state and its clip share one name, so a name used here must match a clip in the controller's
// table exactly.
json State(const std::string& name, bool loop) { return {{"name", name}, {"clip", name}, {"loop", loop}}; }

// The fighter's parameters: a trigger per action, the flags the fighter keeps up to date, the speed.
json FighterParameters() {
  const std::vector<std::string>& moves = FighterAnimationAuthoring::MoveStates();
  json parameters = json::array();
  // FighterTransitions tests a trigger of the same name for each move, so both must keep drawing
  // on MoveStates.
  for (const std::string& move : moves) parameters.push_back(Param(move.c_str(), "trigger"));
  for (const char* name : {"Jump", "KnockDown_Up", "KnockDown_Down", "KnockDown_End", "StandUp", "Defend", "Hit1",
                           "Hit2", "Death", "Dance0", "Dance1", "Dance2", "Dance3", "Idle"}) {
    parameters.push_back(Param(name, "trigger"));
  }
  json grounded = Param("Grounded", "bool");
  // Starts the fighter on the ground until the flag is first updated; the exit from "Jump" to
  // "JumpLand" reads it.
  grounded["default"] = true;
  parameters.push_back(grounded);
  for (const char* name : {"Falling", "KickActive", "isDead", "StartAnim"}) parameters.push_back(Param(name, "bool"));
  parameters.push_back(Param("MoveSpeed", "float"));
  return parameters;
}

json FighterStates() {
  const std::vector<std::string>& moves = FighterAnimationAuthoring::MoveStates();
  json states = json::array();
  // Build names this one as the default state, so it must stay in the list. The loop flags given
  // here are repeated in the clip table and agree for every fighter state; change both together.
  states.push_back(State("Ready", true));
  for (const char* name : {"Idle", "WalkForward", "WalkBack"}) states.push_back(State(name, true));
  for (const std::string& move : moves) states.push_back(State(move, false));
  // These play once. The knock-down phases and "Death" have no timed way out below, so they need a
  // trigger to leave.
  for (const char* name : {"Jump", "JumpLand", "KnockDown_Up", "KnockDown_Down", "KnockDown_End", "StandUp",
                           "Defend", "Hit1", "Hit2", "Death"}) {
    states.push_back(State(name, false));
  }
  for (const char* name : {"Dance0", "Dance1", "Dance2", "Dance3"}) states.push_back(State(name, true));
  return states;
}

json FighterTransitions() {
  const std::vector<std::string>& moves = FighterAnimationAuthoring::MoveStates();
  // Any-state transitions are tried in this order, so the ones that must win come first: death,
  // then the knock-down phases (the landing before a stand-up fired in the same frame), then the
  // jump kick, which the fighter fires together with "Jump" and which consumes both.
  json t = json::array();
  t.push_back(When("any state", "Death", {If("Death")}, 0.1f));
  t.push_back(When("any state", "KnockDown_Up", {If("KnockDown_Up")}, 0.05f));
  t.push_back(When("any state", "KnockDown_Down", {If("KnockDown_Down")}, 0.1f));
  t.push_back(When("any state", "KnockDown_End", {If("KnockDown_End")}, 0.05f));
  // The isDead test keeps a stand-up trigger from raising a dead fighter.
  t.push_back(When("any state", "StandUp", {If("StandUp"), IfNot("isDead")}, 0.15f));
  // Must come before the single-condition row below. That row also matches when both triggers are
  // set, but would use up only "JumpKick" and leave "Jump" to start a second jump afterwards.
  t.push_back(When("any state", "JumpKick", {If("JumpKick"), If("Jump")}, 0.05f));
  // Covers a "JumpKick" trigger that arrives without "Jump".
  t.push_back(When("any state", "JumpKick", {If("JumpKick")}, 0.05f));
  t.push_back(When("any state", "Jump", {If("Jump")}, 0.05f));
  t.push_back(When("any state", "Hit1", {If("Hit1")}, 0.05f));
  t.push_back(When("any state", "Hit2", {If("Hit2")}, 0.05f));
  t.push_back(When("any state", "Defend", {If("Defend")}, 0.05f));
  for (const std::string& move : moves) {
    // "JumpKick" already has its rows above, where they must precede "Jump"; adding it here would
    // only duplicate one.
    if (move != "JumpKick") t.push_back(When("any state", move.c_str(), {If(move.c_str())}, 0.05f));
  }
  for (const char* dance : {"Dance0", "Dance1", "Dance2", "Dance3"}) t.push_back(When("any state", dance, {If(dance)}, 0.2f));
  // Besides another action's trigger, this is the only way out of the looping dances, which have
  // no transition of their own back to "Idle".
  t.push_back(When("any state", "Idle", {If("Idle")}, 0.15f));

  // Locomotion: "MoveSpeed" is 1 walking forward, -1 walking back, 0 standing.
  for (const char* rest : {"Ready", "Idle"}) {
    // The thresholds lie midway between the three speeds, so -1, 0 and 1 each fall clearly on one
    // side.
    t.push_back(When(rest, "WalkForward", {Compare("greater", "MoveSpeed", 0.5f)}, 0.1f));
    t.push_back(When(rest, "WalkBack", {Compare("less", "MoveSpeed", -0.5f)}, 0.1f));
  }
  // The two fighters leave the ready pose at different moments, so their idles never bob in step.
  t.push_back(When("Ready", "Idle", {If("StartAnim")}, 0.1f));
  // At -1 this test and the next one (below 0.5) both hold, so the direct reversal is listed
  // before the stop. The "WalkBack" rows below mirror this: at 1 both of their tests hold.
  t.push_back(When("WalkForward", "WalkBack", {Compare("less", "MoveSpeed", -0.5f)}, 0.1f));
  t.push_back(When("WalkForward", "Idle", {Compare("less", "MoveSpeed", 0.5f)}, 0.1f));
  t.push_back(When("WalkBack", "WalkForward", {Compare("greater", "MoveSpeed", 0.5f)}, 0.1f));
  t.push_back(When("WalkBack", "Idle", {Compare("greater", "MoveSpeed", -0.5f)}, 0.1f));

  // For the 0.55 s "Punch1" clip, 0.92 is about 0.51 s, long after its hit check at 0.24 s and
  // while the arm is already returning to guard.
  for (const std::string& move : moves) t.push_back(After(move.c_str(), "Idle", 0.92f, 0.1f));
  // The jump holds its last frame in the air until the fighter reports the landing.
  t.push_back(After("Jump", "JumpLand", 0.5f, 0.05f, {If("Grounded")}));
  t.push_back(After("JumpLand", "Idle", 0.9f, 0.1f));
  // No conditions here, so time alone ends these reactions; "Hit1", 0.45 s long, starts to leave
  // at about 0.41 s.
  for (const char* back : {"StandUp", "Defend", "Hit1", "Hit2"}) t.push_back(After(back, "Idle", 0.9f, 0.12f));
  return t;
}

}  // namespace

// Built on the first call and shared by reference. Parameters, states and transitions are all
// generated in this order, so reordering the list changes the committed file in three places.
const std::vector<std::string>& FighterAnimationAuthoring::MoveStates() {
  static const std::vector<std::string> kMoves{"Punch1", "Punch2", "Punch3", "Kick1", "Kick2", "Kick3",
                                               "JumpKick", "GroundPunch", "GroundKick"};
  return kMoves;
}

json FighterAnimationAuthoring::Build() {
  // The clips are the only part that can fail to resolve, so they are built first and nothing else
  // is assembled when they do. The order of the keys below has no effect on the file, because
  // ControllerFormat imposes its own.
  std::optional<json> clips = ClipWriter::Clips(FighterClips::Table());
  if (!clips) return nullptr;
  return {{"parameters", FighterParameters()},
          {"clips", std::move(*clips)},
          {"defaultState", "Ready"},
          {"states", FighterStates()},
          {"transitions", FighterTransitions()}};
}

json FighterAnimationAuthoring::BuildSpectator() {
  json states = json::array();
  states.push_back(State("Idle", true));
  for (const char* name : {"Cheer", "Clap", "Wave", "Jump"}) states.push_back(State(name, false));
  // "Number" picks what the spectator does at the end of each idle pass: 0 keeps idling,
  // 1 cheers, 2 claps, 3 waves, 4 jumps; every variant returns to "Idle".
  json t = json::array();
  int number = 1;
  // The position in this list is the value of "Number": "Cheer" gets 1 and "Jump" gets 4.
  // Reordering the names changes what each number plays.
  for (const char* name : {"Cheer", "Clap", "Wave", "Jump"}) {
    // Both the exit time and the number must hold, so a change of "Number" takes effect near the
    // end of an idle pass instead of cutting it short.
    t.push_back(After("Idle", name, 0.95f, 0.2f, {Compare("equals", "Number", float(number++))}));
  }
  for (const char* name : {"Cheer", "Clap", "Wave", "Jump"}) t.push_back(After(name, "Idle", 0.95f, 0.2f));
  json number0 = Param("Number", "int");
  // No transition tests for 0, so a spectator stays in "Idle" until a number from 1 to 4 is set.
  number0["default"] = 0;
  std::optional<json> clips = ClipWriter::Clips(SpectatorClips::Table());
  if (!clips) return nullptr;
  // json::array states the type outright, so a single parameter still comes out as a list.
  return {{"parameters", json::array({number0})}, {"clips", std::move(*clips)}, {"defaultState", "Idle"}, {"states", states}, {"transitions", t}};
}

json FighterAnimationAuthoring::BuildReferee() {
  json states = json::array();
  for (const char* name : {"Idle", "WalkRight", "WalkLeft"}) states.push_back(State(name, true));
  json t = json::array();
  // "Right" and "Left" are bools, not triggers: a side step loops while its flag is set and ends
  // when it clears. There is no direct row between the two walks, so a change of direction passes
  // through "Idle".
  t.push_back(When("Idle", "WalkRight", {If("Right")}, 0.15f));
  t.push_back(When("Idle", "WalkLeft", {If("Left")}, 0.15f));
  t.push_back(When("WalkRight", "Idle", {IfNot("Right")}, 0.15f));
  t.push_back(When("WalkLeft", "Idle", {IfNot("Left")}, 0.15f));
  std::optional<json> clips = ClipWriter::Clips(RefereeClips::Table());
  if (!clips) return nullptr;
  return {{"parameters", json::array({Param("Right", "bool"), Param("Left", "bool")})},
          {"clips", std::move(*clips)},
          {"defaultState", "Idle"},
          {"states", states},
          {"transitions", t}};
}

// Each entry pairs a file name with the function that builds its content. WriteFiles works from
// this list alone, so a new controller needs only a new entry to be written.
const std::vector<FighterAnimationAuthoring::File>& FighterAnimationAuthoring::Files() {
  static const std::vector<File> kFiles{{"fighter.json", &Build}, {"spectator.json", &BuildSpectator},
                                        {"referee.json", &BuildReferee}};
  return kFiles;
}

bool FighterAnimationAuthoring::WriteFiles(const std::string& folder) {
  engine::FileSystem& disk = engine::FileSystem::Disk();
  if (!disk.CreateDirectories(folder)) {
    std::cerr << "animation_authoring: cannot create " << folder << "\n";
    return false;
  }
  for (const File& file : Files()) {
    const std::string path = folder + "/" + file.name;
    const json controller = file.build();
    // Checked before the write, so a table that does not resolve leaves the existing file on disk
    // as it was. Files written earlier in the loop keep their new content.
    if (controller.is_null()) {
      std::cerr << "animation_authoring: " << file.name << " not written, its tables do not resolve\n";
      return false;
    }
    if (!disk.WriteFile(path, ControllerFormat::Text(controller))) {
      std::cerr << "animation_authoring: cannot write " << path << "\n";
      return false;
    }
  }
  return true;
}
