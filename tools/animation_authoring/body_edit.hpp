// BodyEdit: one change to a Body, as a row of a clip table ("the right wrist goes to this point",
// "the hips drop 3 cm"). PoseLibrary applies a pose's edits in order to the body it starts from.
// The helpers in namespace `edit` spell the rows: Set(WristR, 0.13f, 1.38f, 0.16f), SetY(Chest, 16),
// Add(FootL, 0, 0, 0.1f), Drop(0.03f), HeadFollows(true).
#pragma once

#include <glm/vec3.hpp>

#include "tools/animation_authoring/body.hpp"

struct BodyEdit {
  // The Body field an edit changes. FootAngleL/R are (pitch, yaw): z is ignored.
  enum Part {
    Hips, HipsTurn, Spine, Chest, Neck, Look,
    WristL, WristR, ElbowL, ElbowR, FootL, FootR, KneeL, KneeR,
    FootAngleL, FootAngleR, HeadFollowsFlag
  };
  enum Op {
    Set,     // the whole field becomes `value`
    SetX,    // only one axis becomes value.x / .y / .z
    SetY,
    SetZ,
    Add,     // `value` is added to the field
    Drop,    // the guard bobbing down by value.x metres: hips, and the gloves by 0.6 of it
    Flag,    // headFollows becomes value.x != 0
  };

  Part part;
  Op op;
  glm::vec3 value{0.0f};

  // Changes `body` as this row says.
  void ApplyTo(Body& body) const;
};

namespace edit {

using enum BodyEdit::Part;

inline BodyEdit Set(BodyEdit::Part part, float x, float y, float z = 0) { return {part, BodyEdit::Set, {x, y, z}}; }
inline BodyEdit SetX(BodyEdit::Part part, float x) { return {part, BodyEdit::SetX, {x, 0, 0}}; }
inline BodyEdit SetY(BodyEdit::Part part, float y) { return {part, BodyEdit::SetY, {0, y, 0}}; }
inline BodyEdit SetZ(BodyEdit::Part part, float z) { return {part, BodyEdit::SetZ, {0, 0, z}}; }
inline BodyEdit Add(BodyEdit::Part part, float x, float y, float z) { return {part, BodyEdit::Add, {x, y, z}}; }
inline BodyEdit Drop(float metres) { return {Hips, BodyEdit::Drop, {metres, 0, 0}}; }
inline BodyEdit HeadFollows(bool follows) { return {HeadFollowsFlag, BodyEdit::Flag, {follows ? 1.0f : 0.0f, 0, 0}}; }

}  // namespace edit
