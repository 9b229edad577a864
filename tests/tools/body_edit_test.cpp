// BodyEdit: every part reaches its own field and no other, and each operation changes what it
// names.
#include "tools/animation_authoring/body_edit.hpp"

#include <gtest/gtest.h>

#include <glm/vec2.hpp>
#include <string>

namespace {

using namespace edit;

TEST(BodyEdit, EachPartSetsItsOwnFieldAndNoOther) {
  struct Case {
    BodyEdit::Part part;
    // A pointer to member, so the same entry can pick its field out of any Body and be compared
    // with other entries.
    glm::vec3 Body::*field;
  };
  const Case cases[] = {{Hips, &Body::hips},     {HipsTurn, &Body::hipsTurn}, {Spine, &Body::spine},
                        {Chest, &Body::chest},   {Neck, &Body::neck},         {Look, &Body::look},
                        {WristL, &Body::wristL}, {WristR, &Body::wristR},     {ElbowL, &Body::elbowL},
                        {ElbowR, &Body::elbowR}, {FootL, &Body::footL},       {FootR, &Body::footR},
                        {KneeL, &Body::kneeL},   {KneeR, &Body::kneeR}};
  // No vec3 in a default Body has this value, so an untouched field cannot pass for a changed one.
  // Three different numbers also show up swapped axes.
  const glm::vec3 marker{7, 8, 9};
  for (const Case& c : cases) {
    SCOPED_TRACE(int(c.part));
    Body body;
    Set(c.part, marker.x, marker.y, marker.z).ApplyTo(body);
    for (const Case& other : cases) {
      if (other.field == c.field) {
        EXPECT_EQ(body.*other.field, marker);
      } else {
        EXPECT_NE(body.*other.field, marker) << "also changed part " << int(other.part);
      }
    }
  }
  // The foot angles are two-component fields and do not fit the table's vec3 pointers. Both edits
  // go to one body, so the second must also leave the first alone.
  Body feet;
  Set(FootAngleL, 30, -5).ApplyTo(feet);
  Set(FootAngleR, -40, 60).ApplyTo(feet);
  EXPECT_EQ(feet.footAngleL, glm::vec2(30, -5));
  EXPECT_EQ(feet.footAngleR, glm::vec2(-40, 60));
}

TEST(BodyEdit, OperationsChangeOnlyWhatTheyName) {
  const Body guard;
  struct Case {
    const char* what;
    BodyEdit edit;
    glm::vec3 hips, wristL;
  };
  // Drop(0.1) lowers the hips from 0.93 to 0.83 and the wrists by 0.6 of that, the left from 1.46
  // to 1.40. The comparison is exact, so the expected values repeat the float arithmetic of
  // ApplyTo.
  const Case cases[] = {
      {"SetX", SetX(Hips, 0.2f), {0.2f, 0.93f, 0}, guard.wristL},
      {"SetY", SetY(Hips, 0.8f), {0, 0.8f, 0}, guard.wristL},
      {"SetZ", SetZ(Hips, -0.1f), {0, 0.93f, -0.1f}, guard.wristL},
      {"Add", Add(WristL, 0.01f, 0, -0.01f), guard.hips, guard.wristL + glm::vec3(0.01f, 0, -0.01f)},
      {"Drop", Drop(0.1f), {0, 0.93f - 0.1f, 0}, guard.wristL - glm::vec3(0, 0.1f * 0.6f, 0)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Body body;
    c.edit.ApplyTo(body);
    EXPECT_EQ(body.hips, c.hips);
    EXPECT_EQ(body.wristL, c.wristL);
    // The right wrist moves with Drop alone. The std::string makes this compare text and not two
    // pointers.
    EXPECT_EQ(body.wristR.y, c.what == std::string("Drop") ? guard.wristR.y - 0.1f * 0.6f : guard.wristR.y);
  }
  // The flag starts out false, so it is raised first; otherwise clearing it would prove nothing.
  Body body;
  HeadFollows(true).ApplyTo(body);
  EXPECT_TRUE(body.headFollows);
  HeadFollows(false).ApplyTo(body);
  EXPECT_FALSE(body.headFollows);
  // A third axis on a (pitch, yaw) pair has nowhere to go.
  SetZ(FootAngleL, 45).ApplyTo(body);
  EXPECT_EQ(body.footAngleL, guard.footAngleL);
}

}  // namespace
