#include "tools/animation_authoring/fighter_clips.hpp"

#include <cmath>
#include <glm/gtc/constants.hpp>
#include <string>

#include "tools/animation_authoring/pose_library.hpp"

namespace {

using namespace edit;
using glm::vec3;

// The rush of a glove or a shin through the air, just before it lands.
ClipTable::Event Swing(float time) { return {time, "PlaySFX", std::nullopt, "Whoosh"}; }

// A quick shuffle: each foot plants, slides back under the body while the root moves on (1.5 m/s,
// 0.6 m per cycle), then swings forward again. Adds "WalkForward.0" to "WalkForward.4", a tenth of
// a second apart; walking back plays them in reverse.
void AddWalk(PoseLibrary& poses) {
  const float slide = 0.3f;  // metres a planted foot travels in half a cycle
  auto foot = [&](float ph, float centre) {
    // ph 0..0.5 planted (front to back), 0.5..1 swinging (back to front, lifted).
    if (ph <= 0.5f) return vec3(0, 0.05f, centre + slide / 2 - slide * (ph / 0.5f));
    const float s = (ph - 0.5f) / 0.5f;
    return vec3(0, 0.05f + 0.08f * std::sin(s * glm::pi<float>()), centre - slide / 2 + slide * s);
  };
  for (int i = 0; i <= 4; ++i) {
    const float phase = float(i) / 4;  // 0..1
    Body b = *poses.Find("guard");
    Drop(i % 2 == 1 ? 0.03f : 0.015f).ApplyTo(b);
    b.footL = foot(phase, 0.18f) + vec3(-0.14f, 0, 0);
    b.footR = foot(std::fmod(phase + 0.5f, 1.0f), -0.18f) + vec3(0.16f, 0, 0);
    poses.Add("WalkForward." + std::to_string(i), b);
  }
}

const ClipTable kFighter{
    .poses =
        {
            {"Idle.down", "guard", {Drop(0.03f), Add(WristL, 0.01f, 0, -0.01f), Add(WristR, -0.01f, 0, 0.01f)}},

            // Punch1: the right straight. The hips and shoulders turn through, the lead foot steps
            // in and the right glove travels to the opponent's chin.
            {"Punch1.load", "guard", {Drop(0.02f), SetY(Chest, 16), Set(WristR, 0.13f, 1.38f, 0.16f)}},
            {"Punch1.hit", "guard",
             {Set(Hips, 0, 0.91f, 0.16f), Set(HipsTurn, 0, -8, 0), Set(Spine, 8, -12, 0), Set(Chest, 4, -22, 0),
              Set(WristR, 0.02f, 1.5f, 0.93f), Set(ElbowR, 0.4f, -1, 0), Set(WristL, -0.07f, 1.44f, 0.3f),
              Add(FootL, 0, 0, 0.1f), Add(FootR, 0, 0, 0.04f), Set(FootAngleR, 22, 10)}},
            {"Punch1.hold", "Punch1.hit", {Set(WristR, 0.03f, 1.49f, 0.8f)}},

            // Punch2: the left hook. The elbow comes up level, the glove sweeps across to the jaw.
            {"Punch2.load", "guard",
             {Drop(0.03f), SetY(HipsTurn, 8), SetY(Chest, 2), Set(WristL, -0.3f, 1.4f, 0.22f),
              Set(ElbowL, -1, 0.1f, -0.3f)}},
            {"Punch2.swing", "guard",
             {SetY(HipsTurn, 30), SetY(Chest, 20), Set(WristL, -0.24f, 1.5f, 0.52f), Set(ElbowL, -1, 0.3f, 0)}},
            {"Punch2.hit", "guard",
             {SetZ(Hips, 0.14f), SetY(HipsTurn, 38), Set(Chest, 8, 36, -4), Set(WristL, 0.05f, 1.52f, 0.86f),
              Set(ElbowL, -0.8f, 0.3f, 0.2f), Add(FootL, 0, 0, 0.05f), Set(FootAngleL, 10, 40)}},
            {"Punch2.follow", "Punch2.hit", {SetY(Chest, 36), Set(WristL, 0.17f, 1.47f, 0.56f)}},

            // Punch3: the right uppercut that finishes the chain: dip, load low, drive up through
            // the legs with a step in.
            {"Punch3.load", "guard",
             {Drop(0.09f), SetY(HipsTurn, 30), Set(Spine, 12, 10, -6), Set(Chest, 8, 18, -6),
              Set(WristR, 0.17f, 1.05f, 0.16f), Set(ElbowR, 0.3f, -1, -0.4f)}},
            {"Punch3.hit", "guard",
             {Set(Hips, 0, 0.96f, 0.22f), Set(HipsTurn, 0, -12, 0), Set(Spine, 2, -14, 4), Set(Chest, -4, -24, 4),
              Set(Look, -4, 0, 0), Set(WristR, 0.02f, 1.62f, 0.84f), Set(ElbowR, 0.2f, -1, 0.5f),
              Set(WristL, -0.08f, 1.45f, 0.3f), Add(FootL, 0, 0, 0.14f), Add(FootR, 0, 0, 0.08f),
              Set(FootAngleR, 28, 5)}},
            {"Punch3.hold", "Punch3.hit", {Set(WristR, 0.03f, 1.66f, 0.68f)}},

            // Kick1: the right front kick to the body; the knee comes up first, then the sole
            // drives out.
            {"Kick1.chamber", "guard",
             {SetY(HipsTurn, 6), SetX(Spine, -4), Set(FootR, 0.1f, 0.58f, 0.2f), Set(KneeR, 0, 1, 1),
              Set(FootAngleR, 30, 0)}},
            {"Kick1.hit", "Kick1.chamber",
             {SetZ(Hips, 0.26f), SetX(Spine, -18), SetX(Chest, -4), Set(WristL, -0.1f, 1.42f, 0.24f),
              Set(WristR, 0.12f, 1.38f, 0.18f), Set(FootR, 0.05f, 1.05f, 1.09f), Set(FootAngleR, -55, 0)}},
            {"Kick1.back", "Kick1.chamber", {Set(FootR, 0.1f, 0.6f, 0.3f)}},

            // Kick2: the left roundhouse to the head. The hips turn over, the body leans away and
            // the shin swings round through the target.
            {"Kick2.chamber", "guard",
             {Set(HipsTurn, 0, 55, -12), Set(Spine, 0, 0, -8), Set(Chest, 2, 0, -6), Set(FootL, -0.38f, 0.72f, 0.2f),
              Set(KneeL, -0.4f, 1, 0.6f), Set(FootAngleL, 40, 60), Set(FootR, 0.14f, 0.05f, -0.12f),
              Set(FootAngleR, 0, 100), Set(WristL, -0.3f, 1.2f, 0.0f)}},
            {"Kick2.hit", "Kick2.chamber",
             {SetZ(Hips, 0.32f), Set(HipsTurn, 0, 72, -20), Set(Spine, 0, -6, -16), Set(Chest, 0, -10, -8), Set(FootL, 0.0f, 1.3f, 1.18f),
              Set(KneeL, -0.3f, 1, 0.2f), Set(FootAngleL, 40, 80), Set(WristL, -0.36f, 1.0f, -0.2f),
              Set(WristR, 0.04f, 1.45f, 0.24f)}},
            {"Kick2.follow", "Kick2.hit", {Set(FootL, 0.3f, 1.2f, 0.5f)}},
            {"Kick2.recover", "Kick2.chamber", {Set(FootL, -0.25f, 0.45f, 0.12f)}},

            // Kick3: the right high roundhouse with a step in, the heaviest kick.
            {"Kick3.step", "guard", {Set(Hips, 0, 0.91f, 0.1f), Set(FootL, -0.12f, 0.05f, 0.32f), Set(FootAngleL, 0, -30)}},
            {"Kick3.chamber", "Kick3.step",
             {Set(Hips, 0, 0.93f, 0.15f), Set(HipsTurn, 0, -55, 12), Set(Spine, 0, 0, 8), Set(Chest, 2, -6, 6),
              Set(FootR, 0.36f, 0.75f, 0.25f), Set(KneeR, 0.4f, 1, 0.6f), Set(FootAngleR, 40, -60),
              Set(FootAngleL, 0, -70), Set(WristR, 0.32f, 1.2f, 0.0f)}},
            {"Kick3.hit", "Kick3.chamber",
             {Set(HipsTurn, 0, -75, 20), Set(Spine, 0, 6, 16), Set(Chest, 0, 8, 8), Set(FootR, -0.06f, 1.52f, 1.02f),
              Set(KneeR, 0.3f, 1, 0.2f), Set(FootAngleR, 40, -80), Set(WristR, 0.38f, 1.0f, -0.1f),
              Set(WristL, -0.06f, 1.45f, 0.3f)}},
            {"Kick3.follow", "Kick3.hit", {Set(FootR, -0.3f, 1.25f, 0.6f)}},
            {"Kick3.recover", "Kick3.chamber", {Set(FootR, 0.25f, 0.45f, 0.1f)}},

            // JumpKick: the flight itself is the fighter's own jump (it rises 1 m in 0.2 s and
            // falls at 3 m/s), which also calls the impact 0.15 s after the top. So the clip
            // carries no impact of its own — it would land the kick twice — only the shake and the
            // dust of the landing.
            {"JumpKick.crouch", "guard", {Drop(0.11f), Set(WristL, -0.2f, 1.15f, 0.1f), Set(WristR, 0.2f, 1.15f, 0.05f)}},
            {"JumpKick.tuck", "guard",
             {Set(FootL, -0.12f, 0.45f, 0.1f), Set(FootR, 0.12f, 0.52f, 0.25f), Set(KneeL, 0, 1, 1), Set(KneeR, 0, 1, 1),
              Set(FootAngleL, 30, 0), Set(FootAngleR, 30, 0)}},
            {"JumpKick.kick", "JumpKick.tuck",
             {SetZ(Hips, 0.08f), SetX(Spine, -14), SetX(Chest, -8), Set(FootR, 0.05f, 0.98f, 0.99f), Set(FootAngleR, -50, 0),
              Set(FootL, -0.12f, 0.48f, -0.05f), Set(KneeL, 0, 0, 1)}},
            {"JumpKick.hold", "JumpKick.kick", {Set(FootR, 0.05f, 0.92f, 0.86f)}},
            {"JumpKick.reachDown", "guard", {Set(FootL, -0.14f, 0.07f, 0.2f), Set(FootR, 0.16f, 0.07f, -0.14f)}},
            {"JumpKick.land", "guard", {Drop(0.1f)}},

            // GroundPunch: drop to a knee and hammer the opponent lying in front.
            {"GroundPunch.dip", "guard",
             {Set(Hips, 0, 0.72f, 0.1f), Set(Spine, 25, 0, 0), Set(Chest, 15, 10, 0), Set(FootL, -0.15f, 0.05f, 0.42f),
              Set(FootR, 0.16f, 0.07f, -0.4f), Set(FootAngleR, 55, 20), Set(WristR, 0.25f, 1.25f, 0.2f),
              Set(ElbowR, 0.6f, 0.3f, -0.5f)}},
            {"GroundPunch.hit", "GroundPunch.dip",
             {Set(Hips, 0, 0.52f, 0.26f), Set(Spine, 38, -10, 0), Set(Chest, 20, -15, 0), Set(Look, 40, 0, 0),
              Set(WristR, 0.04f, 0.22f, 0.9f), Set(ElbowR, 0.3f, -0.2f, -1), Set(WristL, -0.15f, 0.95f, 0.45f)}},
            {"GroundPunch.hold", "GroundPunch.hit", {Set(WristR, 0.05f, 0.36f, 0.76f)}},

            // GroundKick: a stomp on the opponent lying in front.
            {"GroundKick.raise", "guard",
             {SetX(Spine, -4), Set(FootR, 0.08f, 0.6f, 0.45f), Set(KneeR, 0, 1, 1), Set(FootAngleR, 0, 0)}},
            {"GroundKick.hit", "GroundKick.raise",
             {Set(Hips, 0, 0.86f, 0.1f), SetX(Spine, 12), Set(Look, 35, 0, 0), SetX(KneeR, 0.15f), Set(FootR, 0.05f, 0.06f, 0.9f),
              Set(FootAngleR, 10, 0)}},

            // Jump and its landing: the fighter's own jump moves the root; the landing waits for
            // "Grounded".
            {"Jump.crouch", "guard", {Drop(0.11f)}},
            {"Jump.tuck", "guard",
             {Set(FootL, -0.14f, 0.45f, 0.12f), Set(FootR, 0.14f, 0.45f, 0.0f), Set(KneeL, 0, 1, 1), Set(KneeR, 0, 1, 1),
              Add(WristL, 0, 0.1f, 0), Add(WristR, 0, 0.1f, 0)}},
            {"Jump.reachDown", "guard", {Set(FootL, -0.14f, 0.08f, 0.16f), Set(FootR, 0.16f, 0.08f, -0.12f)}},
            {"JumpLand.land", "guard", {Drop(0.1f)}},

            // The knock-down in three phases, matching the fighter's flight: launched up and back,
            // falling back towards the canvas, and the landing on the back (the "lying" shapes),
            // where it stays until told to get up.
            {"KnockDown.snap", "guard",
             {SetZ(Hips, -0.05f), Set(HipsTurn, -12, 0, 0), Set(Spine, -15, 0, 0), Set(Chest, -15, 0, 0),
              Set(Look, -35, 0, 0), HeadFollows(true), Set(WristL, -0.45f, 1.5f, -0.05f),
              Set(WristR, 0.45f, 1.55f, -0.1f), Set(ElbowL, -1, 0, 0), Set(ElbowR, 1, 0, 0),
              Set(FootL, -0.12f, 0.18f, 0.35f), Set(FootR, 0.12f, 0.22f, 0.28f), Set(FootAngleL, -10, 0),
              Set(FootAngleR, -10, 0)}},
            {"KnockDown.airborne", "KnockDown.snap",
             {Set(Hips, 0, 0.9f, -0.1f), Set(HipsTurn, -35, 0, 0), Set(Spine, -15, 0, 0), Set(Chest, -10, 0, 0),
              Set(Look, -15, 0, 0), Set(WristL, -0.5f, 1.3f, -0.55f), Set(WristR, 0.5f, 1.35f, -0.5f),
              Set(FootL, -0.13f, 0.35f, 0.58f), Set(FootR, 0.13f, 0.3f, 0.52f), Set(KneeL, 0, 1, 0.5f),
              Set(KneeR, 0, 1, 0.5f), Set(FootAngleL, -40, 0), Set(FootAngleR, -40, 0)}},
            {"KnockDown.falling", "KnockDown.airborne",
             {Set(Hips, 0, 0.5f, -0.2f), Set(HipsTurn, -68, 0, 0), Set(Spine, -5, 0, 0), Set(Chest, -5, 0, 0),
              Set(Look, 15, 0, 0), Set(WristL, -0.55f, 0.6f, -0.8f), Set(WristR, 0.55f, 0.65f, -0.75f),
              Set(FootL, -0.15f, 0.3f, 0.6f), Set(FootR, 0.14f, 0.25f, 0.58f), Set(FootAngleL, -70, 0),
              Set(FootAngleR, -70, 0)}},

            // Getting up: sit up, rock forward onto the feet, rise into the guard (about 1.2 s; the
            // fighter waits 1.3 s before it moves again).
            {"StandUp.sit", "lying",
             {Set(Hips, 0, 0.16f, -0.25f), Set(HipsTurn, -25, 0, 0), Set(Spine, 20, 0, 0), Set(Chest, 12, 0, 0),
              Set(Look, 5, 0, 0), HeadFollows(false), Set(WristL, -0.34f, 0.2f, -0.32f),
              Set(WristR, 0.34f, 0.2f, -0.32f), Set(ElbowL, -1, 0.3f, -0.5f), Set(ElbowR, 1, 0.3f, -0.5f),
              Set(FootL, -0.16f, 0.05f, 0.3f), Set(FootR, 0.16f, 0.05f, 0.25f), Set(KneeL, 0, 1, 0.4f),
              Set(KneeR, 0, 1, 0.4f), Set(FootAngleL, 0, -5), Set(FootAngleR, 0, 10)}},
            // Rocking forward onto both feet into a squat keeps the knees up and the feet on the
            // canvas all the way from sitting to standing.
            {"StandUp.rock", "StandUp.sit",
             {Set(Hips, 0, 0.28f, -0.08f), Set(HipsTurn, 5, 0, 0), Set(Spine, 35, 0, 0), Set(Chest, 15, 0, 0),
              Set(Look, 10, 0, 0), Set(WristL, -0.2f, 0.75f, 0.4f), Set(WristR, 0.2f, 0.75f, 0.38f),
              Set(ElbowL, -1, -1, 0), Set(ElbowR, 1, -1, 0), Set(FootL, -0.15f, 0.05f, 0.22f),
              Set(FootR, 0.16f, 0.05f, 0.16f), Set(KneeL, 0, 1, 1), Set(KneeR, 0, 1, 1)}},
            {"StandUp.squat", "StandUp.rock",
             {Set(Hips, 0, 0.55f, 0.0f), Set(HipsTurn, 10, 10, 0), Set(Spine, 25, 0, 0), Set(Chest, 8, 5, 0),
              Set(WristL, -0.15f, 0.95f, 0.35f), Set(WristR, 0.15f, 0.95f, 0.3f), Set(FootR, 0.16f, 0.05f, -0.04f),
              Set(FootAngleR, 0, 25)}},
            {"StandUp.rise", "guard",
             {SetY(Hips, 0.8f), SetX(Spine, 18), Set(WristL, -0.15f, 1.15f, 0.3f), Set(WristR, 0.15f, 1.15f, 0.25f)}},

            // Defend: the shell — chin down, gloves together in front of the face, a small recoil.
            {"Defend.shell", "guard",
             {Drop(0.04f), SetX(Spine, 12), Set(Chest, 8, 4, 0), Set(Look, 22, 0, 0), Set(WristL, -0.07f, 1.45f, 0.22f),
              Set(WristR, 0.07f, 1.45f, 0.22f), Set(ElbowL, -0.2f, -1, 0.2f), Set(ElbowR, 0.2f, -1, 0.2f)}},
            {"Defend.recoil", "Defend.shell", {SetZ(Hips, -0.06f), Add(WristL, 0, 0, -0.04f), Add(WristR, 0, 0, -0.04f)}},

            // Hit1: a shot to the head snaps it back and to the side. Hit2: a body shot folds the
            // fighter.
            {"Hit1.snap", "guard",
             {SetZ(Hips, -0.06f), Set(Spine, -8, 0, 0), Set(Chest, -8, 18, 4), Set(Look, -28, -22, 12),
              Set(WristL, -0.22f, 1.32f, 0.18f), Set(WristR, 0.26f, 1.3f, 0.12f)}},
            {"Hit1.settle", "Hit1.snap", {Set(Look, -8, -8, 4), Set(Chest, 0, 12, 0)}},
            {"Hit2.fold", "guard",
             {Drop(0.06f), SetZ(Hips, -0.08f), Set(Spine, 26, 0, 0), Set(Chest, 12, 6, 0), Set(Look, 25, 0, 0),
              Set(WristL, -0.1f, 1.05f, 0.22f), Set(WristR, 0.12f, 1.05f, 0.2f)}},
            {"Hit2.hold", "Hit2.fold", {SetX(Spine, 20)}},

            // Death: a stagger back, the knees go, and a long fall onto the back that stays down.
            {"Death.snap", "guard",
             {SetZ(Hips, -0.06f), Set(Spine, -12, 0, 0), Set(Chest, -10, 10, 0), Set(Look, -35, -15, 0),
              Set(WristL, -0.3f, 1.3f, 0.1f), Set(WristR, 0.3f, 1.3f, 0.05f)}},
            {"Death.stagger", "guard",
             {Set(Hips, 0, 0.78f, -0.15f), Set(HipsTurn, -15, 0, 0), Set(Spine, -5, 0, 0), Set(Chest, -5, 0, 0),
              Set(Look, -20, 10, 0), Set(WristL, -0.35f, 0.9f, -0.05f), Set(WristR, 0.35f, 0.9f, -0.05f),
              Set(FootL, -0.14f, 0.05f, 0.1f), Set(FootR, 0.16f, 0.05f, -0.05f)}},
            {"Death.falling", "Death.stagger",
             {Set(Hips, 0, 0.45f, -0.35f), Set(HipsTurn, -58, 0, 0), Set(Look, 0, 0, 0), HeadFollows(true),
              Set(WristL, -0.55f, 0.55f, -0.9f), Set(WristR, 0.55f, 0.6f, -0.85f), Set(FootL, -0.15f, 0.1f, 0.35f),
              Set(FootR, 0.15f, 0.15f, 0.3f), Set(KneeL, 0, 1, 0.5f), Set(KneeR, 0, 1, 0.5f), Set(FootAngleL, -50, 0),
              Set(FootAngleR, -50, 0)}},
            {"Death.still", "lying.far", {Set(Look, 10, 40, 0)}},

            // The victory dances, all looping, from a square stance.
            {"Dance.square", "guard",
             {Set(HipsTurn, 0, 0, 0), Set(Chest, 0, 0, 0), Set(Look, -12, 0, 0), Set(FootL, -0.16f, 0.05f, 0.06f),
              Set(FootR, 0.16f, 0.05f, -0.04f), Set(FootAngleL, 0, -10), Set(FootAngleR, 0, 10),
              Set(KneeL, -0.2f, 0, 1), Set(KneeR, 0.2f, 0, 1)}},
            // Dance0: both gloves thrown up, bouncing on the toes.
            {"Dance0.up", "Dance.square",
             {SetY(Hips, 0.96f), Set(WristL, -0.32f, 2.08f, 0.08f), Set(WristR, 0.32f, 2.08f, 0.08f),
              Set(ElbowL, -1, 0, 0), Set(ElbowR, 1, 0, 0)}},
            {"Dance0.down", "Dance0.up",
             {SetY(Hips, 0.9f), Set(WristL, -0.36f, 1.9f, 0.12f), Set(WristR, 0.36f, 1.9f, 0.12f)}},
            // Dance1: one glove pumping at a time, the hips swaying with it.
            {"Dance1.leftUp", "Dance.square",
             {SetX(Hips, -0.04f), SetZ(Chest, 6), Set(WristL, -0.26f, 2.05f, 0.12f), Set(ElbowL, -1, 0, 0),
              Set(WristR, 0.24f, 1.2f, 0.22f)}},
            {"Dance1.rightUp", "Dance.square",
             {SetX(Hips, 0.04f), SetZ(Chest, -6), Set(WristR, 0.26f, 2.05f, 0.12f), Set(ElbowR, 1, 0, 0),
              Set(WristL, -0.24f, 1.2f, 0.22f)}},
            {"Dance1.middle", "Dance.square",
             {SetY(Hips, 0.9f), Set(WristL, -0.25f, 1.55f, 0.2f), Set(WristR, 0.25f, 1.55f, 0.2f)}},
            // Dance2: the shuffle — gloves low, the feet switching fast.
            {"Dance2.a", "guard",
             {Set(WristL, -0.24f, 1.15f, 0.28f), Set(WristR, 0.24f, 1.15f, 0.26f), Set(Look, 0, -10, 0),
              Set(FootL, -0.15f, 0.05f, 0.16f), Set(FootR, 0.16f, 0.05f, -0.14f)}},
            {"Dance2.lift", "Dance2.a",
             {SetY(Hips, 0.95f), Set(FootL, -0.15f, 0.12f, 0.0f), Set(FootR, 0.16f, 0.12f, 0.02f), Set(Look, 0, 0, 0)}},
            {"Dance2.b", "Dance2.a", {Set(FootL, -0.15f, 0.05f, -0.14f), Set(FootR, 0.16f, 0.05f, 0.16f), Set(Look, 0, 10, 0)}},
            // Dance3: flexing for the crowd — double biceps, a turn each way, a crunch in the middle.
            {"Dance3.flex", "Dance.square",
             {SetX(Chest, -6), Set(WristL, -0.36f, 1.76f, 0.06f), Set(WristR, 0.36f, 1.76f, 0.06f),
              Set(ElbowL, -1, 0, 0), Set(ElbowR, 1, 0, 0)}},
            {"Dance3.left", "Dance3.flex", {SetY(HipsTurn, -25), SetY(Chest, -15)}},
            {"Dance3.crunch", "Dance.square",
             {SetY(Hips, 0.9f), SetX(Spine, 16), Set(Look, 10, 0, 0), Set(WristL, -0.12f, 1.22f, 0.32f),
              Set(WristR, 0.12f, 1.22f, 0.32f), Set(ElbowL, -1, -0.3f, 0.5f), Set(ElbowR, 1, -0.3f, 0.5f)}},
            {"Dance3.right", "Dance3.flex", {SetY(HipsTurn, 25), SetY(Chest, 15)}},
        },
    .computed = AddWalk,
    .clips =
        {
            {"Ready", 1.0f, true, {{0, "guard"}}},
            {"Idle", 0.8f, true, {{0, "guard"}, {0.4f, "Idle.down"}, {0.8f, "guard"}}},
            {"WalkForward", 0.4f, true,
             {{0, "WalkForward.0"}, {0.1f, "WalkForward.1"}, {0.2f, "WalkForward.2"}, {0.3f, "WalkForward.3"},
              {0.4f, "WalkForward.4"}}},
            {"WalkBack", 0.4f, true,
             {{0, "WalkForward.4"}, {0.1f, "WalkForward.3"}, {0.2f, "WalkForward.2"}, {0.3f, "WalkForward.1"},
              {0.4f, "WalkForward.0"}}},
            {"Punch1", 0.55f, false,
             {{0, "guard"}, {0.1f, "Punch1.load"}, {0.24f, "Punch1.hit"}, {0.32f, "Punch1.hold"}, {0.55f, "guard"}},
             {{0.1f, "AddForce", 0.5f}, Swing(0.13f), {0.24f, "Check4Hit"}}},
            {"Punch2", 0.6f, false,
             {{0, "guard"}, {0.11f, "Punch2.load"}, {0.19f, "Punch2.swing"}, {0.27f, "Punch2.hit"},
              {0.36f, "Punch2.follow"}, {0.6f, "guard"}},
             {Swing(0.15f), {0.27f, "Check4Hit"}}},
            {"Punch3", 0.8f, false,
             {{0, "guard"}, {0.16f, "Punch3.load"}, {0.36f, "Punch3.hit"}, {0.46f, "Punch3.hold"}, {0.8f, "guard"}},
             {{0.14f, "AddForce", 1.0f}, Swing(0.22f), {0.36f, "Check4Hit"}, {0.36f, "CamShake", 0.5f}}},
            {"Kick1", 0.65f, false,
             {{0, "guard"}, {0.13f, "Kick1.chamber"}, {0.3f, "Kick1.hit"}, {0.4f, "Kick1.back"}, {0.65f, "guard"}},
             {Swing(0.17f), {0.3f, "Check4Hit"}}},
            {"Kick2", 0.75f, false,
             {{0, "guard"}, {0.14f, "Kick2.chamber"}, {0.34f, "Kick2.hit"}, {0.44f, "Kick2.follow"},
              {0.58f, "Kick2.recover"}, {0.75f, "guard"}},
             {Swing(0.2f), {0.34f, "Check4Hit"}, {0.34f, "CamShake", 0.5f}}},
            {"Kick3", 0.85f, false,
             {{0, "guard"}, {0.12f, "Kick3.step"}, {0.22f, "Kick3.chamber"}, {0.4f, "Kick3.hit"},
              {0.5f, "Kick3.follow"}, {0.65f, "Kick3.recover"}, {0.85f, "guard"}},
             {{0.12f, "AddForce", 0.8f}, Swing(0.26f), {0.4f, "Check4Hit"}, {0.4f, "CamShake", 0.7f}}},
            {"JumpKick", 0.75f, false,
             {{0, "guard"}, {0.06f, "JumpKick.crouch"}, {0.2f, "JumpKick.tuck"}, {0.35f, "JumpKick.kick"},
              {0.43f, "JumpKick.hold"}, {0.55f, "JumpKick.reachDown"}, {0.62f, "JumpKick.land"}, {0.75f, "guard"}},
             {Swing(0.24f), {0.35f, "CamShake", 0.8f}, {0.56f, "ShowDustEffectLand"}}},
            {"GroundPunch", 0.8f, false,
             {{0, "guard"}, {0.18f, "GroundPunch.dip"}, {0.36f, "GroundPunch.hit"}, {0.46f, "GroundPunch.hold"},
              {0.8f, "guard"}},
             {{0.16f, "AddForce", 0.5f}, Swing(0.24f), {0.36f, "Check4Hit"}}},
            {"GroundKick", 0.7f, false,
             {{0, "guard"}, {0.15f, "GroundKick.raise"}, {0.32f, "GroundKick.hit"}, {0.42f, "GroundKick.hit"},
              {0.7f, "guard"}},
             {Swing(0.2f), {0.32f, "Check4Hit"}}},
            {"Jump", 0.55f, false,
             {{0, "guard"}, {0.06f, "Jump.crouch"}, {0.2f, "Jump.tuck"}, {0.45f, "Jump.reachDown"},
              {0.55f, "Jump.reachDown"}}},
            {"JumpLand", 0.35f, false,
             {{0, "Jump.reachDown"}, {0.08f, "JumpLand.land"}, {0.35f, "guard"}},
             {{0.01f, "ShowDustEffectLand"}}},
            {"KnockDown_Up", 0.25f, false, {{0, "guard"}, {0.08f, "KnockDown.snap"}, {0.25f, "KnockDown.airborne"}}},
            {"KnockDown_Down", 0.35f, false, {{0, "KnockDown.airborne"}, {0.35f, "KnockDown.falling"}}},
            {"KnockDown_End", 0.5f, false,
             {{0, "lying"}, {0.1f, "lying.bounce"}, {0.25f, "lying"}, {0.5f, "lying"}},
             {{0.02f, "ShowDustEffectLand"}}},
            {"StandUp", 1.2f, false,
             {{0, "lying"}, {0.12f, "lying"}, {0.36f, "StandUp.sit"}, {0.55f, "StandUp.rock"},
              {0.75f, "StandUp.squat"}, {0.95f, "StandUp.rise"}, {1.2f, "guard"}}},
            {"Defend", 0.45f, false,
             {{0, "guard"}, {0.05f, "Defend.shell"}, {0.12f, "Defend.recoil"}, {0.3f, "Defend.shell"},
              {0.45f, "guard"}}},
            {"Hit1", 0.45f, false, {{0, "guard"}, {0.07f, "Hit1.snap"}, {0.2f, "Hit1.settle"}, {0.45f, "guard"}}},
            {"Hit2", 0.5f, false, {{0, "guard"}, {0.08f, "Hit2.fold"}, {0.25f, "Hit2.hold"}, {0.5f, "guard"}}},
            {"Death", 1.3f, false,
             {{0, "guard"}, {0.1f, "Death.snap"}, {0.38f, "Death.stagger"}, {0.62f, "Death.falling"},
              {0.8f, "lying.far"}, {0.92f, "lying.far.bounce"}, {1.05f, "lying.far"}, {1.3f, "Death.still"}},
             {{0.05f, "PlaySFX", std::nullopt, "KnockDownVoice"}, {0.8f, "PlaySFX", std::nullopt, "Drop"},
              {0.8f, "ShowDustEffectLand"}}},
            {"Dance0", 1.0f, true,
             {{0, "Dance0.up"}, {0.25f, "Dance0.down"}, {0.5f, "Dance0.up"}, {0.75f, "Dance0.down"}, {1.0f, "Dance0.up"}}},
            {"Dance1", 1.2f, true,
             {{0, "Dance1.leftUp"}, {0.3f, "Dance1.middle"}, {0.6f, "Dance1.rightUp"}, {0.9f, "Dance1.middle"},
              {1.2f, "Dance1.leftUp"}}},
            {"Dance2", 0.8f, true,
             {{0, "Dance2.a"}, {0.2f, "Dance2.lift"}, {0.4f, "Dance2.b"}, {0.6f, "Dance2.lift"}, {0.8f, "Dance2.a"}}},
            {"Dance3", 1.6f, true,
             {{0, "Dance3.flex"}, {0.4f, "Dance3.left"}, {0.8f, "Dance3.crunch"}, {1.2f, "Dance3.right"},
              {1.6f, "Dance3.flex"}}},
        },
};

}  // namespace

const ClipTable& FighterClips::Table() { return kFighter; }

