#include "game/scenes/duel_builder.hpp"

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>

#include "engine/animator.hpp"
#include "engine/button.hpp"
#include "engine/mesh_renderer.hpp"
#include "engine/objects.hpp"
#include "engine/text_mesh.hpp"
#include "engine/world.hpp"
#include "game/arena/camera_follow.hpp"
#include "game/arena/fighter_model.hpp"
#include "game/scenes/attack_strip_builder.hpp"
#include "game/scenes/ui_builder.hpp"
#include "game/scenes/view_anchor.hpp"
#include "game/match/attack_sequance.hpp"
#include "game/match/attack_type1.hpp"
#include "game/match/attack_type2.hpp"
#include "game/match/attack_type3.hpp"
#include "game/match/character_move.hpp"
#include "game/match/combos.hpp"
#include "game/match/power_bar.hpp"

namespace DuelBuilder {

namespace {

using engine::GameObject;

// Where the gauge hangs in front of the camera (camera-local units), laid out for a view 50° high:
// at 2 units it is about 1.87 units high and, in portrait, 1.05 wide. The pivot of the needle sits
// just above the bottom edge, below the start panel's hint, so the scale never covers the fighters
// and its hub stays whole on screen. A ViewAnchor keeps it there as the ring camera zooms.
constexpr float kFieldOfView = 50.0f;
constexpr float kDistance = 2.0f;
constexpr float kPivotHeight = -0.85f;
constexpr float kOuterRadius = 0.215f;
constexpr float kInnerRadius = 0.145f;
constexpr float kNeedleLength = 0.225f;
// The largest arc of one segment of the scale, degrees; smaller ones follow the curve closely.
constexpr float kSegmentDegrees = 4.0f;

const glm::vec4 kBackdrop{0.05f, 0.05f, 0.08f, 0.78f};
const glm::vec4 kLow{0.92f, 0.10f, 0.08f, 1.0f};    // one move blocked
const glm::vec4 kMid{1.00f, 0.72f, 0.02f, 1.0f};    // two moves land
const glm::vec4 kHigh{0.08f, 0.80f, 0.20f, 1.0f};   // three moves land
const glm::vec4 kPlate{0.04f, 0.04f, 0.07f, 0.62f};
const glm::vec4 kNeedle{0.97f, 0.97f, 0.97f, 1.0f};
const glm::vec4 kCaption{1.0f, 0.16f, 0.12f, 1.0f};
const glm::vec4 kReadout{1.0f, 0.86f, 0.25f, 1.0f};
const glm::vec4 kLabel{0.85f, 0.85f, 0.9f, 1.0f};
const glm::vec4 kStartButton{0.86f, 0.2f, 0.16f, 0.92f};

GameObject* Primitive(engine::World& world, const std::string& name, GameObject* parent,
                      engine::PrimitiveType shape, glm::vec3 position, glm::vec3 scale, glm::vec4 color) {
  GameObject* go = world.CreateGameObject(name, parent);
  go->transform().SetLocalPosition(position);
  go->transform().SetLocalScale(scale);
  auto* mesh = go->AddComponent<engine::MeshRenderer>();
  mesh->primitive = shape;
  mesh->color = color;
  mesh->castShadows = false;
  return go;
}

engine::TextMesh* Caption(engine::World& world, const std::string& name, GameObject* parent, glm::vec3 position,
                          float size, glm::vec4 color, const std::string& text) {
  GameObject* go = world.CreateGameObject(name, parent);
  go->transform().SetLocalPosition(position);
  auto* mesh = go->AddComponent<engine::TextMesh>();
  mesh->text = text;
  mesh->fontSize = 96;
  mesh->characterSize = size;
  mesh->color = color;
  mesh->anchor = engine::TextAnchor::MiddleCenter;
  mesh->alignment = engine::TextAlignment::Center;
  return mesh;
}

// One ring segment of the scale from `from` to `to` degrees about the dial's x axis, between the
// radii `inner` and `outer`, `depth` along the axis (positive: nearer the camera).
void Segment(engine::World& world, GameObject* dial, const std::string& name, float from, float to, float inner,
             float outer, float depth, glm::vec4 color) {
  const float mid = 0.5f * (from + to);
  const float radius = 0.5f * (inner + outer);
  // Slightly wider than the chord, so neighbours overlap and the arc shows no gaps.
  const float width = 2.0f * outer * std::sin(glm::radians(0.5f * std::fabs(to - from))) * 1.08f;
  GameObject* arm = world.CreateGameObject(name, dial);
  arm->transform().SetLocalEulerAngles({mid, 0, 0});
  Primitive(world, "Piece", arm, engine::PrimitiveType::Box, {depth, radius, 0}, {0.004f, outer - inner, width}, color);
}

// The band-coloured scale from -`half` to +`half` degrees: green where the power reaches the top
// band, yellow where two moves land, red where one is blocked.
void Scale(engine::World& world, GameObject* dial, float half) {
  // Angles at which the power 1 - |a| / half crosses the band bounds.
  const float high = half * (1.0f - 0.81f);
  const float mid = half * (1.0f - 0.45f);
  struct Range {
    float from, to;
    glm::vec4 color;
  };
  const Range ranges[] = {{-half, -mid, kLow}, {-mid, -high, kMid}, {-high, high, kHigh},
                          {high, mid, kMid},   {mid, half, kLow}};
  int piece = 0;
  for (const Range& r : ranges) {
    const int n = std::max(1, int(std::ceil((r.to - r.from) / kSegmentDegrees)));
    const float step = (r.to - r.from) / float(n);
    for (int i = 0; i < n; ++i) {
      Segment(world, dial, "Scale" + std::to_string(piece++), r.from + step * float(i), r.from + step * float(i + 1),
              kInnerRadius, kOuterRadius, 0.0f, r.color);
    }
  }
  // A dark rim around the coloured band, behind it, so it reads against any ring colour.
  const float rim = 0.012f;
  const int n = int(std::ceil(2.0f * (half + 2.0f) / kSegmentDegrees));
  const float step = 2.0f * (half + 2.0f) / float(n);
  for (int i = 0; i < n; ++i) {
    const float from = -(half + 2.0f) + step * float(i);
    Segment(world, dial, "Rim" + std::to_string(i), from, from + step, kInnerRadius - rim, kOuterRadius + rim, -0.01f,
            kBackdrop);
  }
}

PowerBar* BuildPowerBar(engine::World& world, GameObject* cameraObject) {
  GameObject* root = world.CreateGameObject("PowerBar", cameraObject);
  root->transform().SetLocalPosition({0, kPivotHeight, kDistance});
  auto* anchor = root->AddComponent<ViewAnchor>();
  anchor->referenceFieldOfView = kFieldOfView;
  anchor->referenceDistance = kDistance;
  auto* bar = root->AddComponent<PowerBar>();
  // A dark strip along the bottom of the view behind the gauge and its texts, so they read on the
  // light canvas of the ring.
  Primitive(world, "Plate", root, engine::PrimitiveType::Box, {0, 0.04f, 0.03f}, {1.3f, 0.36f, 0.002f}, kPlate);

  // The dial is turned so that its x axis points at the camera: the needle's turn about x is a
  // swing across the screen, and its y axis (up the needle) stays up.
  GameObject* dial = world.CreateGameObject("Dial", root);
  dial->transform().SetLocalEulerAngles({0, 90, 0});
  Scale(world, dial, bar->minMaxAngle);

  GameObject* needle = world.CreateGameObject("Indicator", dial);
  // At rest where the swing starts (one end of the scale), so the needle reads no power before the
  // animation has run its first frame.
  needle->transform().SetLocalEulerAngles({-bar->minMaxAngle, 0, 0});
  Primitive(world, "Shaft", needle, engine::PrimitiveType::Box, {0.006f, 0.5f * kNeedleLength, 0},
            {0.004f, kNeedleLength, 0.014f}, kNeedle);
  Primitive(world, "Hub", dial, engine::PrimitiveType::Sphere, {0.012f, 0, 0}, {0.045f, 0.045f, 0.045f}, kNeedle);
  auto* animator = needle->AddComponent<engine::Animator>();
  animator->SetController(FighterModel::Controller(world, kPowerBarController));

  bar->indicator = &needle->transform();
  bar->animator = animator;
  // The caption at the bottom left of the scale, the damage readout at the bottom right, each
  // clear of the screen's edge (the view is about ±0.52 wide here).
  bar->barText = Caption(world, "BarText", root, {-0.34f, 0.05f, 0}, 0.072f, kCaption, "ATTACK");
  Caption(world, "DamageLabel", root, {0.36f, 0.115f, 0}, 0.045f, kLabel, "DAMAGE");
  bar->maxDamageText = Caption(world, "MaxDamageText", root, {0.36f, 0.045f, 0}, 0.095f, kReadout, "");
  bar->DamageTextChange();
  return bar;
}

// The start control of the sequence modes: a button low on the match screen, clear of the
// upgrade buttons, that hands its press to the PunchManager.
GameObject* BuildTapToStart(GameObject& screen, PunchManager* manager) {
  engine::Image* back = ui::MakeImage(screen, "TapToStartPanel", ui::Layout::At({0.5f, 0}, {0, 40}, {760, 150}),
                                      "button", kStartButton, true);
  GameObject& panel = back->gameObject();
  auto* button = panel.AddComponent<engine::Button>();
  button->onClick.Add([m = engine::Ref<PunchManager>(manager)] {
    if (m) m->TapToStart();
  });
  engine::Text* caption =
      ui::MakeText(panel, "Caption", ui::Layout::Fill(), "TAP TO START", 84, ui::kWhite);
  ui::DisplayFace(*caption);
  panel.SetActive(false);
  return &panel;
}

}  // namespace

AttackType1* Build(engine::World& world, CharacterMove* player, CharacterMove* bot, CameraFollow* follow,
                   GameObject* cameraObject, GameObject* screen) {
  // The duel modes are the manager's first three children, all inactive: the manager activates the
  // one the tuning value chose at its first frame, and only that one.
  GameObject* manager = world.CreateGameObject("PunchManager");
  auto* punchManager = manager->AddComponent<PunchManager>();
  GameObject* powerDuel = world.CreateGameObject("AttackType1", manager);
  powerDuel->SetActive(false);
  auto* duel = powerDuel->AddComponent<AttackType1>();
  GameObject* alternating = world.CreateGameObject("AttackType2", manager);
  alternating->SetActive(false);
  auto* mode2 = alternating->AddComponent<AttackType2>();
  GameObject* mixed = world.CreateGameObject("AttackType3", manager);
  mixed->SetActive(false);
  auto* mode3 = mixed->AddComponent<AttackType3>();

  duel->player = player;
  duel->bot = bot;
  duel->cameraFollow = follow;
  if (cameraObject) {
    // Hidden until the power-bar duel shows it: the sequence modes never do.
    duel->powerBar = BuildPowerBar(world, cameraObject);
    duel->powerBar->gameObject().SetActive(false);
  }

  if (screen) {
    AttackSequance* strip = AttackStripBuilder::Build(*screen);
    if (strip) strip->gameObject().SetActive(false);  // shown by the sequence mode that runs
    GameObject* tapToStart = BuildTapToStart(*screen, punchManager);
    for (SequenceDuel* mode : {static_cast<SequenceDuel*>(mode2), static_cast<SequenceDuel*>(mode3)}) {
      mode->player = player;
      mode->bot = bot;
      mode->cameraFollow = follow;
      mode->attackSequance = strip;
      mode->tapToStartPanel = tapToStart;
    }
  }

  Combos* combos = engine::Objects::FindObjectOfType<Combos>();
  if (combos && combos->powerCurve) {
    duel->powerCurve = *combos->powerCurve;
  } else {
    // The step shape that suits the bands.
    duel->powerCurve = engine::AnimationCurve::Constant({{0, 0}, {0.27f, 0.4f}, {0.46f, 0.6f}, {0.62f, 0.8f}, {0.81f, 1}});
  }
  return duel;
}

}  // namespace DuelBuilder
