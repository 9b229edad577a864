#include "game/scenes/store_panel.hpp"

#include <string>
#include <utility>

#include "engine/animator.hpp"
#include "engine/button.hpp"
#include "engine/camera.hpp"
#include "engine/component.hpp"
#include "engine/mesh_renderer.hpp"
#include "engine/ref.hpp"
#include "engine/transform.hpp"
#include "game/arena/fighter_model.hpp"
#include "game/arena/fighter_model_on_demand.hpp"
#include "game/match/game_manager.hpp"
#include "game/match/store_manager.hpp"
#include "game/scenes/arena_builder.hpp"
#include "game/scenes/match_screens.hpp"
#include "game/scenes/new_combo_screen.hpp"
#include "game/scenes/ui_builder.hpp"

namespace StorePanel {

namespace {

using ui::Layout;
using ui::kGold;
using ui::kWhite;

// Over the match canvas and the settings, under the coin flight and the presentations.
constexpr int kSortingOrder = 2;
// Drawn after the ring's camera and before the new-move stage's.
constexpr float kCameraDepth = 5.0f;
constexpr float kXStep = 3.0f;        // metres between two fighters' places
constexpr float kMoveSpeed = 2.5f;    // a slide lasts 0.4 s
constexpr float kStandTop = 0.32f;    // the pedestal's height; the fighter stands on it

const glm::vec4 kBand{0.06f, 0.06f, 0.11f, 0.88f};
const glm::vec4 kClose{0.86f, 0.24f, 0.3f, 1};
const glm::vec4 kBuyGreen{0.16f, 0.68f, 0.3f, 1};
const glm::vec4 kUseBlue{0.22f, 0.5f, 0.95f, 1};
const glm::vec4 kUnlockPurple{0.56f, 0.3f, 0.9f, 1};
const glm::vec4 kFreeOrange{0.98f, 0.6f, 0.12f, 1};
const glm::vec4 kArrowBack{0.12f, 0.13f, 0.22f, 0.9f};
const glm::vec4 kHintRed{0.86f, 0.2f, 0.22f, 0.95f};
const glm::vec4 kRoomBackground{0.03f, 0.03f, 0.06f, 1};

// A shape of the showroom; it is lit, but casts no shadow on the floor.
engine::GameObject* Prim(engine::World& world, engine::GameObject* parent, std::string name,
                         engine::PrimitiveType shape, glm::vec3 position, glm::vec3 scale, glm::vec4 color,
                         engine::Surface surface = engine::Surface::Matte) {
  engine::GameObject* go = ArenaBuilder::Prim(world, parent, std::move(name), shape, position, scale, color,
                                              glm::vec3(0.0f), surface);
  go->GetComponent<engine::MeshRenderer>()->castShadows = false;
  return go;
}

// The showroom: a long floor, a back wall with a lit panel behind every fighter's place and
// pillars between them, so a slide reads as travelling along a row.
void BuildRoom(engine::World& world, engine::GameObject* stage, int count) {
  const float length = kXStep * float(count + 2);
  const float middle = kXStep * float(count - 1) * 0.5f;
  Prim(world, stage, "Floor", engine::PrimitiveType::Box, {middle, -0.05f, 1.0f}, {length, 0.1f, 9.0f},
       {0.09f, 0.08f, 0.12f, 1}, engine::Surface::Glossy);
  Prim(world, stage, "Wall", engine::PrimitiveType::Box, {middle, 3.0f, 3.2f}, {length, 6.0f, 0.2f},
       {0.07f, 0.07f, 0.12f, 1});
  Prim(world, stage, "Skirting", engine::PrimitiveType::Box, {middle, 0.1f, 3.05f}, {length, 0.2f, 0.1f},
       {0.85f, 0.65f, 0.2f, 1}, engine::Surface::Metal);
  for (int i = 0; i <= count; ++i) {
    const float x = kXStep * (float(i) - 0.5f);
    Prim(world, stage, "Pillar" + std::to_string(i), engine::PrimitiveType::Box, {x, 3.0f, 3.0f},
         {0.35f, 6.0f, 0.35f}, {0.16f, 0.16f, 0.24f, 1}, engine::Surface::Metal);
  }
  for (int i = 0; i < count; ++i) {
    const float x = kXStep * float(i);
    // The lit panel behind the place, its colour cycling through the store's accents.
    const glm::vec4 accents[] = {{0.25f, 0.35f, 0.9f, 1}, {0.85f, 0.25f, 0.35f, 1}, {0.95f, 0.7f, 0.2f, 1},
                                 {0.3f, 0.8f, 0.5f, 1}};
    Prim(world, stage, "Panel" + std::to_string(i), engine::PrimitiveType::Box, {x, 2.2f, 3.08f},
         {2.0f, 3.4f, 0.05f}, accents[i % 4] * glm::vec4(0.35f, 0.35f, 0.35f, 1));
    Prim(world, stage, "Strip" + std::to_string(i), engine::PrimitiveType::Box, {x, 4.0f, 3.05f},
         {2.0f, 0.08f, 0.05f}, accents[i % 4], engine::Surface::Glossy);
    Prim(world, stage, "Spot" + std::to_string(i), engine::PrimitiveType::Disc, {x, 0.005f, 0}, {1.5f, 1, 1.5f},
         {1, 1, 1, 0.06f});
  }
}

// Builds the showroom under its object (the stage) when the store first opens: most visits to the
// main scene never open it, and every level reloads the scene.
class StoreRoom final : public engine::Component {
 public:
  using Component::Component;
  int count = 0;  // the fighters on show
  void Awake() override { BuildRoom(world(), &gameObject(), count); }
};

// A round button with an icon: the arrows.
engine::Button* RoundButton(engine::GameObject& parent, const char* name, const Layout& layout, const char* icon) {
  engine::Image* disc = ui::MakeImage(parent, name, layout, "circle", kArrowBack, true);
  ui::MakeImage(disc->gameObject(), "Icon", Layout::At({0.5f, 0.5f}, {0, 0}, {100, 100}), icon, kWhite);
  return disc->gameObject().AddComponent<engine::Button>();
}

// A wide button with a caption.
engine::Button* WideButton(engine::GameObject& parent, const char* name, const Layout& layout, glm::vec4 color,
                           const char* caption, float captionX = 0) {
  engine::Image* back = ui::MakeImage(parent, name, layout, "button", color, true);
  if (caption) {
    engine::Text* text = ui::MakeText(back->gameObject(), "Label", Layout::At({0.5f, 0.5f}, {captionX, 4}, {440, 120}),
                                      caption, 76, kWhite);
    ui::DisplayFace(*text);
  }
  return back->gameObject().AddComponent<engine::Button>();
}

template <class F>
void Bind(engine::Button* button, engine::Ref<StoreManager> store, F handler) {
  if (!button) return;
  button->onClick.Add([store, handler] {
    if (StoreManager* s = store.Get()) handler(*s);
  });
}

}  // namespace

StoreManager* Build(engine::World& world, const FighterLooks& looks, GameManager* gameManager,
                    engine::GameObject& matchScreen) {
  const int count = static_cast<int>(looks.storeFighters.size());
  engine::GameObject* managerObject = world.CreateGameObject("StoreManager");
  auto* store = managerObject->AddComponent<StoreManager>();
  store->xOffset = 0;
  store->xStep = kXStep;
  store->moveSpeed = kMoveSpeed;

  // The stage, hidden until the store opens.
  engine::GameObject* stage = world.CreateGameObject("StoreStage");
  stage->transform().SetPosition({kStageOffset, 0, 0});
  stage->SetActive(false);  // StoreManager shows it when the store opens
  stage->AddComponent<StoreRoom>()->count = count;
  engine::GameObject* stand = world.CreateGameObject("Stand", stage);
  Prim(world, stand, "Pedestal", engine::PrimitiveType::Cylinder, {0, kStandTop * 0.5f, 0},
       {1.5f, kStandTop * 0.5f, 1.5f}, {0.14f, 0.14f, 0.2f, 1}, engine::Surface::Metal);
  Prim(world, stand, "Rim", engine::PrimitiveType::Cylinder, {0, kStandTop - 0.05f, 0}, {1.58f, 0.025f, 1.58f},
       {0.95f, 0.75f, 0.25f, 1}, engine::Surface::Metal);
  Prim(world, stand, "Top", engine::PrimitiveType::Disc, {0, kStandTop + 0.004f, 0}, {1.35f, 1, 1.35f},
       {0.55f, 0.1f, 0.14f, 1}, engine::Surface::Cloth);
  // The two holder groups; a model is built the first time it is shown.
  engine::GameObject* groups[2] = {world.CreateGameObject("Fighters0", stand),
                                   world.CreateGameObject("Fighters17", stand)};
  groups[1]->SetActive(false);
  for (int i = 0; i < count; ++i) {
    engine::GameObject* model =
        world.CreateGameObject("StoreFighter" + std::to_string(i), groups[i <= StoreManager::kLastOfFirstGroup ? 0 : 1]);
    model->transform().SetLocalPosition({0, kStandTop, 0});
    // Turned a little from the camera, so gloves and bulk read in depth.
    model->transform().SetLocalEulerAngles({0, 200, 0});
    auto* onDemand = model->AddComponent<FighterModelOnDemand>();
    onDemand->look = looks.storeFighters[std::size_t(i)];
    model->SetActive(false);
    store->characters.emplace_back(model);
    store->characterNames.push_back(looks.storeFighters[std::size_t(i)].name);
    store->prices.push_back(StoreManager::BuiltInPrice(std::size_t(i)));
    store->unlockItem.push_back(looks.storeFighters[std::size_t(i)].unlockByVideo ? 1 : 0);
  }
  // The camera slides along the rig's x; the rig sets its height, distance and tilt.
  engine::GameObject* rig = world.CreateGameObject("StoreCameraRig", stage);
  rig->transform().SetLocalPosition({0, 1.45f, -6.2f});
  rig->transform().SetLocalEulerAngles({5, 0, 0});
  engine::GameObject* cameraObject = world.CreateGameObject("StoreCamera", rig);
  auto* camera = cameraObject->AddComponent<engine::Camera>();
  camera->depth = kCameraDepth;
  camera->fieldOfView = 40.0f;
  camera->backgroundColor = kRoomBackground;
  store->storeCamera = &cameraObject->transform();
  store->characterTransform = &stand->transform();
  store->storeStage = stage;

  // The panel.
  engine::Canvas* canvas = ui::MakeCanvas(world, "StoreCanvas", kSortingOrder);
  engine::RectTransform* panelRect = ui::MakeRect(canvas->gameObject(), "StorePanel", Layout::Fill());
  engine::GameObject& p = panelRect->gameObject();
  // Catches the taps that miss a button: nothing of the ring is pressed through the store.
  ui::MakeImage(p, "Blocker", Layout::Fill(), "", {0, 0, 0, 0}, true);
  p.AddComponent<ScreenCover>()->covered = &matchScreen;

  // The top band: title, balance, close.
  engine::RectTransform* top = ui::MakeRect(p, "Top", Layout::At({0.5f, 1}, {0, 0}, {1080, 430}));
  top->SetPivot({0.5f, 1});
  engine::GameObject& t = top->gameObject();
  ui::MakeImage(t, "Shade", Layout::Fill(), "", kBand);
  engine::Text* title = ui::MakeText(t, "Title", Layout::At({0.5f, 1}, {0, -110}, {800, 150}), "STORE", 116, kGold);
  ui::DisplayFace(*title);
  engine::RectTransform* balance = ui::MakeRect(t, "Balance", Layout::At({0.5f, 1}, {0, -255}, {420, 110}));
  engine::GameObject& b = balance->gameObject();
  ui::MakeImage(b, "Back", Layout::Fill(), "bar", {0, 0, 0, 0.55f});
  engine::Image* balanceCoin = ui::MakeImage(b, "Coin", Layout::At({0, 0.5f}, {10, 0}, {96, 96}), "coin", kWhite);
  balanceCoin->rectTransform().SetPivot({0, 0.5f});
  engine::Text* coinText = ui::MakeText(b, "Amount", Layout::At({1, 0.5f}, {-30, 0}, {290, 96}), "0", 72, kWhite,
                                        engine::TextAnchor::MiddleRight);
  coinText->rectTransform().SetPivot({1, 0.5f});
  ui::DisplayFace(*coinText);
  engine::Text* name = ui::MakeText(t, "FighterName", Layout::At({0.5f, 1}, {0, -375}, {900, 90}), "", 68, kWhite);
  ui::DisplayFace(*name);
  engine::Image* closeDisc = ui::MakeImage(t, "CloseButton", Layout::At({1, 1}, {-95, -110}, {130, 130}), "circle",
                                           kClose, true);
  engine::Text* cross = ui::MakeText(closeDisc->gameObject(), "Label", Layout::Fill(), "X", 70, kWhite);
  ui::DisplayFace(*cross);
  engine::Button* close = closeDisc->gameObject().AddComponent<engine::Button>();

  // The arrows either side of the fighter.
  engine::Button* left = RoundButton(p, "LeftButton", Layout::At({0, 0.5f}, {110, 40}, {160, 160}), "arrow_left");
  engine::Button* right = RoundButton(p, "RightButton", Layout::At({1, 0.5f}, {-110, 40}, {160, 160}), "arrow_right");

  // The bottom band: one of buy / use / unlock, the badge of the fighter in the ring, the offer.
  engine::RectTransform* bottom = ui::MakeRect(p, "Bottom", Layout::At({0.5f, 0}, {0, 0}, {1080, 560}));
  bottom->SetPivot({0.5f, 0});
  engine::GameObject& bo = bottom->gameObject();
  ui::MakeImage(bo, "Shade", Layout::Fill(), "", kBand);
  const Layout mainPlace = Layout::At({0.5f, 0}, {0, 380}, {620, 170});
  engine::Button* buy = WideButton(bo, "BuyButton", mainPlace, kBuyGreen, "BUY", -170);
  engine::GameObject& buyObject = buy->gameObject();
  ui::MakeImage(buyObject, "Coin", Layout::At({0.5f, 0.5f}, {-20, 2}, {96, 96}), "coin", kWhite);
  engine::Text* price = ui::MakeText(buyObject, "Price", Layout::At({0.5f, 0.5f}, {150, 4}, {260, 110}), "500", 76,
                                     kWhite, engine::TextAnchor::MiddleLeft);
  price->rectTransform().SetPivot({0.5f, 0.5f});
  ui::DisplayFace(*price);
  // Over the buy button, where a tap on it while it is greyed out lands.
  engine::Image* needMore = ui::MakeImage(bo, "YouNeedMoreCoinButton", mainPlace, "", {0, 0, 0, 0}, true);
  engine::Button* needMoreButton = needMore->gameObject().AddComponent<engine::Button>();
  engine::Button* use = WideButton(bo, "UseButton", mainPlace, kUseBlue, "USE");
  engine::Button* unlock = WideButton(bo, "UnlockButton", mainPlace, kUnlockPurple, "UNLOCK", 60);
  engine::Image* unlockVideo = ui::MakeImage(unlock->gameObject(), "Video", Layout::At({0.5f, 0.5f}, {-190, 2}, {120, 96}),
                                             "video", kWhite);
  engine::Image* badgeBack = ui::MakeImage(bo, "SelectedBadge", Layout::At({0.5f, 0}, {0, 380}, {620, 150}), "bar",
                                           {0, 0, 0, 0.5f});
  engine::Text* badge =
      ui::MakeText(badgeBack->gameObject(), "Label", Layout::Fill(), "IN THE RING", 70, {0.45f, 0.95f, 0.55f, 1});
  ui::DisplayFace(*badge);
  // The free-coin offer under the main button, and the hint over it.
  engine::Button* freeCoins = WideButton(bo, "GetFreeCoinButton", Layout::At({0.5f, 0}, {0, 170}, {560, 140}),
                                         kFreeOrange, nullptr);
  engine::GameObject& fc = freeCoins->gameObject();
  engine::Image* freeVideo = ui::MakeImage(fc, "Video", Layout::At({0.5f, 0.5f}, {-200, 2}, {100, 80}), "video", kWhite);
  engine::Image* freeCoin = ui::MakeImage(fc, "Coin", Layout::At({0.5f, 0.5f}, {-95, 2}, {84, 84}), "coin", kWhite);
  auto* pulse = freeCoin->gameObject().AddComponent<engine::Animator>();
  pulse->SetController(FighterModel::Controller(world, MatchScreens::kIconPulseController));
  freeCoin->gameObject().AddComponent<IconPulse>();
  engine::Text* getMore = ui::MakeText(fc, "Label", Layout::At({0.5f, 0.5f}, {70, 4}, {320, 100}), "Get +500", 66,
                                       kWhite);
  ui::DisplayFace(*getMore);
  engine::Image* hint = ui::MakeImage(p, "YouNeedMoreCoin", Layout::At({0.5f, 0}, {0, 660}, {720, 120}), "bar", kHintRed);
  engine::Text* hintText = ui::MakeText(hint->gameObject(), "Label", Layout::Fill(), "NOT ENOUGH COINS!", 62, kWhite);
  ui::DisplayFace(*hintText);

  store->storePanel = &p;
  store->coinText = coinText;
  store->priceText = price;
  store->storeText = title;
  store->getMoreCoinText = getMore;
  store->nameText = name;
  store->selectedBadge = &badgeBack->gameObject();
  store->buyButton = buy;
  store->useButton = use;
  store->unlockItemButton = unlock;
  store->unlockItemRewardedImage = unlockVideo;
  store->leftButton = left;
  store->rightButton = right;
  store->getFreeCoinButton = freeCoins;
  store->getFreeCoinImage = freeCoin;
  store->getFreeCoinRewardedImage = freeVideo;
  store->getFreeCoinAnimation = pulse;
  store->youNeedMoreCoinButton = needMoreButton;
  store->youNeedMoreCoinObject = &hint->gameObject();
  store->coinStartTransform = &freeCoin->rectTransform();
  store->coinImageTransform = &balanceCoin->rectTransform();
  p.SetActive(false);

  engine::Ref<StoreManager> self(store);
  Bind(close, self, [](StoreManager& s) { s.CloseStore(); });
  Bind(left, self, [](StoreManager& s) { s.MoveCamera(-1); });
  Bind(right, self, [](StoreManager& s) { s.MoveCamera(1); });
  Bind(buy, self, [](StoreManager& s) { s.BuyButton(); });
  Bind(use, self, [](StoreManager& s) { s.UseButton(); });
  Bind(unlock, self, [](StoreManager& s) { s.UnlockItemPressed(); });
  Bind(freeCoins, self, [](StoreManager& s) { s.GetFreeCoinButtonPressed(); });
  Bind(needMoreButton, self, [](StoreManager& s) { s.YouNeedMoreCoinButtonPressed(); });

  if (gameManager) {
    gameManager->storePanel = &p;
    // The store button sits on the start panel under the gear: there exactly while the duel
    // waits for the first tap.
    if (engine::GameObject* start = gameManager->startPanel.Get()) {
      engine::Image* disc = ui::MakeImage(*start, "StoreButton", Layout::At({0, 1}, {100, -500}, {130, 130}), "circle",
                                          kGold, true);
      ui::MakeImage(disc->gameObject(), "Icon", Layout::At({0.5f, 0.5f}, {0, 4}, {92, 92}), "fist", kWhite);
      // The caption under the disc goes with it.
      engine::Text* label = ui::MakeText(disc->gameObject(), "Label", Layout::At({0.5f, 0}, {0, -42}, {200, 60}),
                                         "STORE", 44, kWhite);
      ui::DisplayFace(*label);
      Bind(disc->gameObject().AddComponent<engine::Button>(), self, [](StoreManager& s) { s.OpenStorePanel(); });
      store->storeButton = &disc->gameObject();
    }
  }
  return store;
}

}  // namespace StorePanel
