/*
 * Applies one BodyEdit to a Body in place. Drop and Flag act on fixed fields; for other operations
 * the part is looked up first among the three-component fields, then among the two foot angle
 * pairs, and the edit is made axis by axis through the pointer found. A part that neither lookup
 * knows leaves the body unchanged.
 */
#include "tools/animation_authoring/body_edit.hpp"

#include <glm/vec2.hpp>

namespace {

glm::vec3* Field(Body& body, BodyEdit::Part part) {
  switch (part) {
    case BodyEdit::Hips: return &body.hips;
    case BodyEdit::HipsTurn: return &body.hipsTurn;
    case BodyEdit::Spine: return &body.spine;
    case BodyEdit::Chest: return &body.chest;
    case BodyEdit::Neck: return &body.neck;
    case BodyEdit::Look: return &body.look;
    case BodyEdit::WristL: return &body.wristL;
    case BodyEdit::WristR: return &body.wristR;
    case BodyEdit::ElbowL: return &body.elbowL;
    case BodyEdit::ElbowR: return &body.elbowR;
    case BodyEdit::FootL: return &body.footL;
    case BodyEdit::FootR: return &body.footR;
    case BodyEdit::KneeL: return &body.kneeL;
    case BodyEdit::KneeR: return &body.kneeR;
    // The foot angles end up here too; null sends ApplyTo on to AngleField.
    default: return nullptr;
  }
}

glm::vec2* AngleField(Body& body, BodyEdit::Part part) {
  if (part == BodyEdit::FootAngleL) return &body.footAngleL;
  if (part == BodyEdit::FootAngleR) return &body.footAngleR;
  return nullptr;
}

// One axis-wise edit on a field of any length: only the axes the field has are touched.
template <class V>
void Change(V& field, BodyEdit::Op op, glm::vec3 value) {
  switch (op) {
    case BodyEdit::Set:
      for (int i = 0; i < V::length(); ++i) field[i] = value[i];
      break;
    case BodyEdit::SetX: field[0] = value.x; break;
    case BodyEdit::SetY: field[1] = value.y; break;
    case BodyEdit::SetZ:
      // Checked at compile time, since a vec2 has no third component to index.
      if constexpr (V::length() > 2) field[2] = value.z;
      break;
    case BodyEdit::Add:
      for (int i = 0; i < V::length(); ++i) field[i] += value[i];
      break;
    default: break;
  }
}

}  // namespace

// Drop and Flag are tested before the part, which they do not use, and so never reach Change.
void BodyEdit::ApplyTo(Body& body) const {
  if (op == Drop) {
    body.hips.y -= value.x;
    body.wristL.y -= value.x * 0.6f;
    body.wristR.y -= value.x * 0.6f;
  } else if (op == Flag) {
    body.headFollows = value.x != 0;
  } else if (glm::vec3* field = Field(body, part)) {
    Change(*field, op, value);
  } else if (glm::vec2* angles = AngleField(body, part)) {
    Change(*angles, op, value);
  }
}
