/*
 * Holds the crowd's movements as constant data: named poses made by editing a standing body, and
 * clips that list those poses against times. A pose may build on an earlier one, so it must come
 * after its base. Every clip starts and ends on the standing body, so one can follow another
 * without a jump in posture.
 */
#include "tools/animation_authoring/spectator_clips.hpp"

namespace {

using namespace edit;

const ClipTable kSpectator{
    .poses =
        {
            {"Idle.left", "standing", {SetX(Hips, -0.025f), Set(Look, 0, -15, 0)}},
            {"Idle.right", "standing", {SetX(Hips, 0.025f), Set(Look, -4, 12, 0)}},
            {"Cheer.up", "standing",
             {Set(Look, -15, 0, 0), Set(WristL, -0.3f, 2.0f, 0.12f), Set(WristR, 0.3f, 2.0f, 0.12f),
              Set(ElbowL, -1, 0, 0), Set(ElbowR, 1, 0, 0)}},
            {"Cheer.pump", "Cheer.up",
             {SetY(Hips, 0.93f), Set(WristL, -0.34f, 1.82f, 0.16f), Set(WristR, 0.34f, 1.82f, 0.16f)}},
            {"Clap.apart", "standing",
             {Set(WristL, -0.2f, 1.28f, 0.3f), Set(WristR, 0.2f, 1.28f, 0.3f), Set(ElbowL, -1, -1, 0),
              Set(ElbowR, 1, -1, 0)}},
            {"Clap.together", "Clap.apart", {SetX(WristL, -0.05f), SetX(WristR, 0.05f)}},
            {"Wave.wave", "standing", {Set(Look, -8, 10, 0), Set(WristR, 0.45f, 1.95f, 0.1f), Set(ElbowR, 1, -0.5f, 0)}},
            {"Wave.across", "Wave.wave", {Set(WristR, 0.18f, 2.0f, 0.12f)}},
            {"Jump.crouch", "standing",
             {SetY(Hips, 0.86f), Set(WristL, -0.3f, 1.6f, 0.15f), Set(WristR, 0.3f, 1.6f, 0.15f),
              Set(ElbowL, -1, 0, 0), Set(ElbowR, 1, 0, 0)}},
            {"Jump.air", "Jump.crouch",
             {SetY(Hips, 1.12f), SetY(FootL, 0.2f), SetY(FootR, 0.2f), Set(WristL, -0.3f, 2.15f, 0.1f),
              Set(WristR, 0.3f, 2.15f, 0.1f)}},
        },
    .computed = nullptr,
    .clips =
        {
            {"Idle", 2.0f, true, {{0, "standing"}, {0.7f, "Idle.left"}, {1.4f, "Idle.right"}, {2.0f, "standing"}}},
            {"Cheer", 1.2f, false,
             {{0, "standing"}, {0.2f, "Cheer.up"}, {0.45f, "Cheer.pump"}, {0.7f, "Cheer.up"}, {0.95f, "Cheer.pump"},
              {1.2f, "standing"}}},
            // Four claps, a fifth of a second apart.
            {"Clap", 1.2f, false,
             {{0, "standing"}, {0.15f, "Clap.apart"},
              {0.25f, "Clap.together"}, {0.35f, "Clap.apart"}, {0.45f, "Clap.together"}, {0.55f, "Clap.apart"},
              {0.65f, "Clap.together"}, {0.75f, "Clap.apart"}, {0.85f, "Clap.together"}, {0.95f, "Clap.apart"},
              {1.2f, "standing"}}},
            {"Wave", 1.2f, false,
             {{0, "standing"}, {0.2f, "Wave.wave"}, {0.45f, "Wave.across"}, {0.7f, "Wave.wave"}, {0.95f, "Wave.across"},
              {1.2f, "standing"}}},
            {"Jump", 1.0f, false,
             {{0, "standing"}, {0.2f, "Jump.crouch"}, {0.4f, "Jump.air"}, {0.6f, "Jump.crouch"}, {0.8f, "Jump.air"},
              {1.0f, "standing"}}},
        },
};

}  // namespace

const ClipTable& SpectatorClips::Table() { return kSpectator; }
