// The shipped moves against the shipped models: at every distance an approach can end at, the
// striking glove or shoe is at the opponent's body or guard at the moment of impact, neither short
// of it nor buried in it, and the spark of the blow (BlowTaken::where) sits right there.
#include <gtest/gtest.h>

#include "engine/animator.hpp"

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <optional>
#include <string>

#include "engine/camera.hpp"
#include "engine/event.hpp"
#include "engine/game_object.hpp"
#include "engine/mesh_renderer.hpp"
#include "engine/prefab_registry.hpp"
#include "engine/testing/log_capture.hpp"
#include "engine/testing/test_world.hpp"
#include "engine/transform.hpp"
#include "game/arena/fighter_model.hpp"
#include "game/core/match_context.hpp"
#include "game/match/character_move.hpp"
#include "game/match/game_manager.hpp"
#include "game/match/health_bar.hpp"
#include "game/match/unit_animator.hpp"

namespace {

using glm::vec3;

// How far (metres) the contact point may lie from the nearest surface of the opponent: a blow
// that stops short of it by more, or sinks deeper into it, reads as a miss or as a ghost.
constexpr float kShortBy = 0.04f;
constexpr float kDeepBy = 0.06f;

// Signed distance (metres, negative inside) from world point `p` to one primitive shape. The
// bones carry no scale, so the shape's own scale is its size; a scaled sphere or capsule cap is
// measured as an ellipsoid, which is close enough at the few centimetres that matter here.
float ShapeDistance(const engine::MeshRenderer& mesh, vec3 p) {
  const engine::Transform& t = mesh.transform();
  const vec3 size = t.localScale();
  const vec3 q = glm::inverse(t.rotation()) * (p - t.position());
  auto ellipsoid = [](vec3 q, vec3 radii) {
    const vec3 u = q / radii;
    const float r = glm::length(u);
    if (r < 1e-5f) return -std::min({radii.x, radii.y, radii.z});
    return (r - 1.0f) * glm::length(radii * (u / r));
  };
  switch (mesh.primitive) {
    case engine::PrimitiveType::Sphere:
      return ellipsoid(q, size * 0.5f);
    case engine::PrimitiveType::Capsule: {
      // Unit capsule: 2 high, 1 across; the straight part spans half its height.
      const float half = 0.5f * size.y;
      const vec3 c{q.x, q.y - std::clamp(q.y, -half, half), q.z};
      return ellipsoid(c, {0.5f * size.x, 0.5f * size.y, 0.5f * size.z});
    }
    case engine::PrimitiveType::Cylinder: {
      const float radial = std::hypot(q.x / size.x, q.z / size.z) * 2.0f * std::min(size.x, size.z) * 0.5f;
      const vec3 d{radial - 0.5f * std::min(size.x, size.z), std::abs(q.y) - size.y, 0};
      return std::min(std::max(d.x, d.y), 0.0f) + glm::length(glm::max(vec3(d.x, d.y, 0), vec3(0.0f)));
    }
    case engine::PrimitiveType::Box: {
      const vec3 d = glm::abs(q) - size * 0.5f;
      return std::min(std::max({d.x, d.y, d.z}), 0.0f) + glm::length(glm::max(d, vec3(0.0f)));
    }
    default:
      return std::numeric_limits<float>::max();
  }
}

// The distance from `p` to the nearest shape of the body under `root`.
float BodyDistance(const engine::Transform& root, vec3 p) {
  float best = std::numeric_limits<float>::max();
  std::function<void(const engine::Transform&)> walk = [&](const engine::Transform& t) {
    if (auto* mesh = t.gameObject().GetComponent<engine::MeshRenderer>()) best = std::min(best, ShapeDistance(*mesh, p));
    for (const engine::Transform* child : t.children()) walk(*child);
  };
  walk(root);
  return best;
}

struct Fighter {
  engine::GameObject* root = nullptr;
  CharacterMove* move = nullptr;
  UnitAnimator* driver = nullptr;
  engine::GameObject* model = nullptr;
};

class FighterReach : public ::testing::Test {
 protected:
  FighterReach() : log(tw.world()) {
    tw.Create("GameManager")->AddComponent<GameManager>();
    engine::GameObject* camera = tw.Create("Main Camera");
    camera->SetTag("MainCamera");
    camera->AddComponent<engine::Camera>();
    for (const char* fx : {"HitFx", "BigHitFx", "DefendFx", "DustFx"}) {
      engine::Resources::Register(fx, [fx](engine::World& w) { return w.CreateGameObject(fx); });
    }
    player = Make("Player", 90);
    bot = Make("Bot", 270);
    player.move->otherPuncher = bot.move;
    bot.move->otherPuncher = player.move;
    tw.StepFrames(1);
    GameManager::Instance()->status = GameStatus::START;
    MatchContext::Current().currentPowerPercente = [] { return 0.5f; };
    MatchContext::Current().howManyHit = [] { return 3; };
    connection = bot.move->onBlowTaken.Connect([this](const BlowTaken& b) {
      blow = b;
      // Where the striking bone is at the moment of impact, before anything moves on.
      const int striker = FighterModel::FindBone(player.move->lastAttack->striker);
      if (striker < 0) return;
      strike = FighterModel::BoneOf(player.model->transform(), striker)
                   ->TransformPoint(FighterModel::StrikeOffset(striker));
      gap = BodyDistance(bot.model->transform(), *strike);
      guard = glm::vec3(0.0f);
      for (int g : {FighterModel::GloveL, FighterModel::GloveR}) {
        guard += 0.5f * FighterModel::BoneOf(bot.model->transform(), g)->TransformPoint(FighterModel::StrikeOffset(g));
      }
    });
    // Idles out of step, as in the ring.
    tw.StepSeconds(1.2);
  }

  Fighter Make(const char* name, float yaw) {
    Fighter f;
    f.root = tw.Create(name);
    f.root->transform().SetEulerAngles({0, yaw, 0});
    f.move = f.root->AddComponent<CharacterMove>();
    EXPECT_TRUE(f.move->LoadMovesFromContent());
    f.move->healthBar = tw.Create(std::string(name) + " bar")->AddComponent<HealthBar>();
    f.move->healthBar->ResetHealth(1000);
    f.move->knockDownRatio = 0;  // the moves land and the target stays where it stands
    engine::GameObject* holder = tw.Create("Holder", f.root);
    f.driver = holder->AddComponent<UnitAnimator>();
    f.model = FighterModel::Build(tw.world(), FighterLook{}, holder);
    // The test reads both bodies every frame, as a drawn fight would show them.
    f.model->GetComponent<engine::Animator>()->cullingMode = engine::AnimatorCullingMode::AlwaysAnimate;
    return f;
  }

  // The player `distance` from the bot along x, both facing each other.
  void Place(float distance) {
    player.root->transform().SetPosition({-0.5f * distance, 0, 0});
    bot.root->transform().SetPosition({0.5f * distance, 0, 0});
  }

  // Plays `kind` as the chain's entry `chainIndex` and steps until the bot has taken it.
  bool Land(Hit kind, int chainIndex) {
    blow.reset();
    strike.reset();
    player.move->Combo(1, {kind});
    player.move->lastAttackAction = kind;
    player.move->attackNum = chainIndex - 1;
    player.move->lastAttack = player.move->punchCombo.front();  // a move was played before
    player.move->Attack([] {}, [] {}, 0);
    return tw.StepUntil([&] { return blow.has_value(); }, 120);
  }

  engine::testing::TestWorld tw;
  engine::testing::LogCapture log;
  Fighter player, bot;
  std::optional<BlowTaken> blow;
  std::optional<vec3> strike;  // the striking bone's point at the impact
  float gap = 0;                // its distance to the bot's body
  vec3 guard{0.0f};             // the middle of the bot's gloves then
  engine::ScopedConnection connection;
};

struct Case {
  const char* move;
  Hit kind;
  int chainIndex;
  bool onTheFloor;  // the target lies on the canvas (the ground moves)
};

const Case kCases[] = {
    {"Punch1", Hit::Punch, 0, false},     {"Punch2", Hit::Punch, 1, false},     {"Punch3", Hit::Punch, 2, false},
    {"Kick1", Hit::Kick, 0, false},       {"Kick2", Hit::Kick, 1, false},       {"Kick3", Hit::Kick, 2, false},
    {"JumpKick", Hit::JumpKick, 0, false}, {"GroundPunch", Hit::Punch, 0, true}, {"GroundKick", Hit::Kick, 0, true},
};

TEST_F(FighterReach, EveryMoveMeetsTheBodyOrGuardAtEveryApproachDistanceAndTheSparkIsThere) {
  for (const Case& c : kCases) {
    for (const float distance : {1.15f, 1.25f, 1.35f}) {
      SCOPED_TRACE(std::string(c.move) + " at " + std::to_string(distance));
      // Back on their feet and still between cases.
      for (Fighter* f : {&player, &bot}) {
        f->move->knockDown = false;
        f->move->readyForAttack = true;
        f->driver->SetIdle();
      }
      tw.StepSeconds(0.8);
      if (c.onTheFloor) {
        bool down = false;
        bot.driver->KnockDown(1.0f, false, [&] { down = true; });
        ASSERT_TRUE(tw.StepUntil([&] { return down; }, 240));
        tw.StepSeconds(0.6);
        bot.move->knockDown = true;
        bot.move->readyForAttack = true;
      }
      Place(distance);
      tw.StepFrames(1);
      ASSERT_TRUE(Land(c.kind, c.chainIndex));
      EXPECT_EQ(player.move->lastAttack->animTrigger, c.move);
      ASSERT_TRUE(strike.has_value()) << "the move names no striking bone";
      EXPECT_LT(glm::distance(blow->where, *strike), 0.01f) << "the spark is not on the striking bone: " << blow->where.x << "," << blow->where.y << "," << blow->where.z << " vs " << strike->x << "," << strike->y << "," << strike->z;
      EXPECT_LE(gap, kShortBy) << "short of the target by " << gap;
      EXPECT_GE(gap, -kDeepBy) << "inside the target by " << -gap;
      bot.root->transform().SetPosition({0.5f * distance, 0, 0});
      tw.StepSeconds(1.2);
    }
  }
}

}  // namespace

namespace {

// A blocked punch meets the guard: its spark sits between the blocker's gloves, and the glove that
// threw it is right there, not in the air in front of them nor past them in the face.
TEST_F(FighterReach, ABlockedPunchMeetsTheGuardAndItsSparkIsOnTheGloves) {
  for (const Case& c : kCases) {
    if (c.kind != Hit::Punch || c.onTheFloor) continue;
    SCOPED_TRACE(c.move);
    for (Fighter* f : {&player, &bot}) f->driver->SetIdle();
    tw.StepSeconds(0.8);
    Place(1.25f);
    bot.move->defendCount = 1;
    ASSERT_TRUE(Land(c.kind, c.chainIndex));
    ASSERT_EQ(blow->outcome, BlowTaken::Outcome::Blocked);
    ASSERT_TRUE(strike.has_value());
    // The push-back takes its first frame's step (backForce x 8/5 x 1/60 s) within the blow,
    // before the report.
    const float pushed = player.move->lastAttack->backForce * 1.6f / 60.0f;
    EXPECT_LT(glm::distance(blow->where, guard), pushed + 0.01f);
    EXPECT_LT(glm::distance(*strike, guard), 0.2f) << "the blocked glove is " << glm::distance(*strike, guard)
                                                  << " from the guard";
    tw.StepSeconds(1.2);
  }
}

}  // namespace
