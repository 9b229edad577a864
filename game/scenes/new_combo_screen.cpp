#include "game/scenes/new_combo_screen.hpp"

#include "engine/button.hpp"
#include "engine/camera.hpp"
#include "engine/canvas_group.hpp"
#include "engine/mesh_renderer.hpp"
#include "engine/prefs.hpp"
#include "engine/ref.hpp"
#include "engine/world.hpp"
#include "game/arena/fighter_looks.hpp"
#include "game/arena/fighter_model_on_demand.hpp"
#include "game/match/game_manager.hpp"
#include "game/match/unit_animator.hpp"
#include "game/scenes/ui_builder.hpp"

namespace NewComboScreen {

namespace {

using ui::Layout;
using ui::kWhite;
using ui::kGold;
using ui::kCard;
using ui::kShadow;

const glm::vec4 kCloseGreen{0.16f, 0.68f, 0.3f, 1};
const glm::vec4 kStageFloor{0.1f, 0.09f, 0.15f, 1};
const glm::vec4 kStageBackground{0.035f, 0.035f, 0.07f, 1};

// Above the match canvas (its buttons stay up under the panel), below the loading screen.
constexpr int kSortingOrder = 50;
// Drawn after the ring's camera, so it covers the ring while it is up.
constexpr float kCameraDepth = 10.0f;

}  // namespace

std::string MoveName(int combo) {
  switch (combo) {
    case 1: return "HIGH KICK";
    case 2: return "UPPERCUT";
    case 3: return "SPIN KICK";
    case 4: return "JUMP KICK";
    case 5: return "GROUND PUNCH";
    case 6: return "GROUND KICK";
    default: return {};
  }
}

engine::GameObject* CloseButton(engine::GameObject* panel) {
  if (!panel) return nullptr;
  engine::Transform* found = panel->transform().Find("CloseButton");
  return found ? &found->gameObject() : nullptr;
}

void Build(engine::World& world, const FighterLook& look, GameManager* gameManager, engine::GameObject& matchScreen) {
  // The stage: the fighter on a floor disc, seen from the front at chest height, a little from
  // the side so a kick reads in depth.
  // The fighter's root is its own object under the stage: a jump moves it, the floor stays down.
  engine::GameObject* stage = world.CreateGameObject("NewComboCharacter");
  stage->transform().SetPosition({kStageOffset, 0, 0});
  engine::GameObject* fighter = world.CreateGameObject("Fighter", stage);
  fighter->transform().SetLocalEulerAngles({0, 200, 0});
  engine::GameObject* holder = world.CreateGameObject("Holder", fighter);
  // Most loads never show the panel, so the model is built when it first is; in front of the
  // UnitAnimator, so the model is there when that wakes.
  auto* onDemand = holder->AddComponent<FighterModelOnDemand>();
  onDemand->look = look;
  onDemand->model = world.CreateGameObject("Model", holder);
  holder->AddComponent<UnitAnimator>();
  engine::GameObject* floor = world.CreateGameObject("Floor", stage);
  floor->transform().SetLocalPosition({0, 0.01f, 0});
  floor->transform().SetLocalScale({2.6f, 1, 2.6f});
  auto* disc = floor->AddComponent<engine::MeshRenderer>();
  disc->primitive = engine::PrimitiveType::Disc;
  disc->color = kStageFloor;
  disc->castShadows = false;
  stage->SetActive(false);

  engine::GameObject* cameraObject = world.CreateGameObject("NewComboCamera");
  // Far enough back that the whole fighter, the top of a jump included, fits between the title
  // card and the close button.
  cameraObject->transform().SetPosition({kStageOffset, 1.3f, -8.0f});
  cameraObject->transform().SetEulerAngles({0, 0, 0});
  auto* camera = cameraObject->AddComponent<engine::Camera>();
  camera->depth = kCameraDepth;
  camera->fieldOfView = 40.0f;
  camera->backgroundColor = kStageBackground;
  cameraObject->SetActive(false);

  // The panel: a title card at the top, the close button at the bottom, the fighter between them.
  // The full-screen catcher keeps taps off the ring while it is up.
  engine::Canvas* canvas = ui::MakeCanvas(world, "NewComboCanvas", kSortingOrder);
  engine::GameObject& panel = canvas->gameObject();
  ui::MakeImage(panel, "Blocker", Layout::Fill(), "", {0, 0, 0, 0}, true);
  engine::RectTransform* card = ui::MakeRect(panel, "TitleCard", Layout::At({0.5f, 1}, {0, -100}, {960, 330}));
  engine::GameObject& c = card->gameObject();
  ui::MakeImage(c, "Back", Layout::Fill(), "panel", kCard);
  ui::MakeText(c, "TitleShadow", Layout::At({0.5f, 0.5f}, {8, 52}, {940, 170}), "NEW MOVE!", 140, kShadow);
  ui::MakeText(c, "Title", Layout::At({0.5f, 0.5f}, {0, 60}, {940, 170}), "NEW MOVE!", 140, kGold);
  // Read here: the scene is built for this value, and Start shows the panel for the same one.
  ui::MakeText(c, "MoveName", Layout::At({0.5f, 0.5f}, {0, -90}, {940, 110}),
               MoveName(engine::Prefs::GetInt("NewCombo")), 84, kWhite);

  engine::Image* close = ui::MakeImage(panel, "CloseButton", Layout::At({0.5f, 0}, {0, 250}, {560, 170}), "button",
                                       kCloseGreen, true);
  ui::MakeText(close->gameObject(), "Label", Layout::Fill(), "GOT IT!", 84, kWhite);
  engine::Button* button = close->gameObject().AddComponent<engine::Button>();
  panel.AddComponent<ScreenCover>()->covered = &matchScreen;
  panel.SetActive(false);

  if (!gameManager) return;
  gameManager->newComboPanel = &panel;
  gameManager->newComboCamera = cameraObject;
  gameManager->newComboCharacter = stage;
  button->onClick.Add([game = engine::Ref<GameManager>(gameManager)] {
    if (GameManager* g = game.Get()) g->CloseNewComboPanel();
  });
}

}  // namespace NewComboScreen

void ScreenCover::OnEnable() { Cover(true); }

void ScreenCover::OnDisable() { Cover(false); }

void ScreenCover::Cover(bool on) {
  engine::GameObject* canvas = covered.Get();
  if (!canvas) return;
  auto* group = canvas->GetComponent<engine::CanvasGroup>();
  if (!group) group = canvas->AddComponent<engine::CanvasGroup>();
  group->SetAlpha(on ? 0.0f : 1.0f);
  group->SetInteractable(!on);
  group->SetBlocksRaycasts(!on);
}
