#include "game/scenes/match_screens.hpp"

#include <string>
#include <utility>
#include <vector>

#include "engine/animator.hpp"
#include "engine/button.hpp"
#include "engine/camera.hpp"
#include "engine/image.hpp"
#include "engine/objects.hpp"
#include "engine/particle_system.hpp"
#include "engine/ref.hpp"
#include "engine/text.hpp"
#include "engine/world.hpp"
#include "game/arena/fighter_model.hpp"
#include "game/match/attack_type1.hpp"
#include "game/match/game_manager.hpp"
#include "game/progression/coin_move_manager.hpp"
#include "game/progression/upgrade_manager.hpp"
#include "game/scenes/effect_looks.hpp"
#include "game/scenes/quit_prompt.hpp"
#include "game/scenes/ui_builder.hpp"

void IconPulse::LateUpdate() {
  // The icon's Animator is added before the pulse and stays with it; looked up once.
  if (!lookedUp_) {
    animator_ = gameObject().GetComponent<engine::Animator>();
    lookedUp_ = true;
  }
  engine::Animator* animator = animator_.Get();
  const float depth = animator && animator->enabled() ? transform().localPosition().z : 0.0f;
  // Unchanged (the animator off, or holding still), the icon's world pose stays as it is.
  const glm::vec3 scale(1.0f + depth, 1.0f + depth, 1.0f);
  if (transform().localScale() != scale) transform().SetLocalScale(scale);
}

namespace MatchScreens {

namespace {

using ui::Layout;
using ui::kWhite;
using ui::kGold;
using ui::kCard;
using ui::kShadow;

constexpr int kFlightCoins = 10;

// The fighters keep the middle of the screen through the result screens (the winner's dance, the
// loser on the floor): a screen's parts sit in a band at the top, over the health bars, and one
// at the bottom, over the gauge. Canvas units from the top and from the bottom edge.
constexpr float kTopBand = 470;
constexpr float kBottomBand = 400;

// A result screen's backdrop: the two bands darkened, the middle clear, and one invisible sheet
// over all of it that catches the taps that would otherwise reach the ring.
void MakeBackdrop(engine::GameObject& panel, glm::vec4 color) {
  ui::MakeImage(panel, "Backdrop", Layout::Fill(), "", {0, 0, 0, 0}, true);
  engine::RectTransform* top = ui::MakeRect(panel, "TopBand", Layout::At({0.5f, 1}, {0, 0}, {0, kTopBand}));
  top->SetAnchorMin({0, 1});
  top->SetAnchorMax({1, 1});
  ui::MakeImage(top->gameObject(), "Shade", Layout::Fill(), "", color);
  engine::RectTransform* bottom = ui::MakeRect(panel, "BottomBand", Layout::At({0.5f, 0}, {0, 0}, {0, kBottomBand}));
  bottom->SetAnchorMin({0, 0});
  bottom->SetAnchorMax({1, 0});
  ui::MakeImage(bottom->gameObject(), "Shade", Layout::Fill(), "", color);
}

// A title in the display face, outlined, with a drop shadow.
engine::Text* MakeTitle(engine::GameObject& parent, const std::string& name, float fromTop, const std::string& text,
                        glm::vec4 color) {
  engine::Text* title = ui::MakeText(parent, name, Layout::At({0.5f, 1}, {0, -fromTop}, {1000, 170}), text, 140, color);
  ui::DisplayFace(*title);
  return title;
}

engine::Text* MakeBalanceIn(engine::RectTransform& box, engine::RectTransform** coin);

// A balance display: a coin and the number, right-aligned at the panel's top right. Answers the
// text; `coin` gets the coin's rectangle (the coin flight's target).
engine::Text* MakeBalance(engine::GameObject& parent, const std::string& name, engine::RectTransform** coin) {
  engine::RectTransform* box = ui::MakeRect(parent, name, Layout::At({1, 1}, {-40, -320}, {360, 100}));
  return MakeBalanceIn(*box, coin);
}

engine::Text* MakeBalanceIn(engine::RectTransform& box, engine::RectTransform** coin) {
  engine::GameObject& b = box.gameObject();
  ui::MakeImage(b, "Back", Layout::Fill(), "bar", kCard);
  engine::Image* icon = ui::MakeImage(b, "Coin", Layout::At({0, 0.5f}, {6, 0}, {88, 88}), "coin", kWhite);
  if (coin) *coin = &icon->rectTransform();
  // Centred in the room right of the coin.
  engine::Text* amount =
      ui::MakeText(b, "Amount", Layout::At({1, 0.5f}, {-14, 0}, {250, 90}), "0", 60, kWhite);
  ui::DisplayFace(*amount);
  return amount;
}

// The reward of a result screen: a card with a coin and the amount. Answers the amount's text;
// `coin` gets the coin's rectangle (the coin flight's start).
engine::Text* MakeReward(engine::GameObject& parent, float fromTop, engine::RectTransform** coin) {
  engine::RectTransform* card = ui::MakeRect(parent, "Reward", Layout::At({0.5f, 1}, {0, -fromTop}, {560, 150}));
  engine::GameObject& c = card->gameObject();
  ui::MakeImage(c, "Back", Layout::Fill(), "panel", kCard);
  engine::Image* icon = ui::MakeImage(c, "Coin", Layout::At({0, 0.5f}, {24, 0}, {110, 110}), "coin", kWhite);
  if (coin) *coin = &icon->rectTransform();
  // Centred in the card's room right of the coin, whatever the number's width.
  engine::Text* amount = ui::MakeText(c, "Amount", Layout::At({1, 0.5f}, {-20, 0}, {390, 130}), "0", 100, kGold);
  ui::DisplayFace(*amount);
  return amount;
}

// One upgrade button: background, caption, pulsing icon, and the price with a coin or a video
// icon in front of it (UpgradeManager shows one of the two).
void BuildUpgradeButton(engine::World& world, engine::GameObject& group, const std::string& name, float x,
                        const std::string& caption, const std::string& iconSprite, glm::vec4 color,
                        UpgradeButton& record, engine::Text*& captionText) {
  engine::Image* back = ui::MakeImage(group, name, Layout::At({0.5f, 0.5f}, {x, 0}, {200, 240}), "button", color, true);
  engine::GameObject& b = back->gameObject();
  record.button = b.AddComponent<engine::Button>();
  captionText = ui::MakeText(b, "Caption", Layout::At({0.5f, 1}, {0, -14}, {196, 56}), caption, 40, kWhite);
  // The caption grows with the count ("Health (12)"); it shrinks to fit rather than spill out.
  captionText->SetResizeTextForBestFit(true);
  captionText->SetResizeTextMinSize(24);
  captionText->SetResizeTextMaxSize(40);
  record.text = captionText;

  engine::Image* icon = ui::MakeImage(b, "Icon", Layout::At({0.5f, 0.5f}, {0, 12}, {100, 100}), iconSprite, kWhite);
  auto* animator = icon->gameObject().AddComponent<engine::Animator>();
  animator->SetController(FighterModel::Controller(world, kIconPulseController));
  icon->gameObject().AddComponent<IconPulse>();
  record.icon = icon;

  engine::RectTransform* price = ui::MakeRect(b, "Price", Layout::At({0.5f, 0}, {0, 14}, {180, 60}));
  engine::GameObject& p = price->gameObject();
  record.coinImage = ui::MakeImage(p, "Coin", Layout::At({0, 0.5f}, {4, 0}, {54, 54}), "coin", kWhite);
  record.rewardedImage = ui::MakeImage(p, "Video", Layout::At({0, 0.5f}, {0, 0}, {66, 52}), "video", kWhite);
  record.rewardedImage->gameObject().SetActive(false);
  record.costText = ui::MakeText(p, "Cost", Layout::At({1, 0.5f}, {-2, 0}, {120, 60}), "50", 46, kWhite,
                                 engine::TextAnchor::MiddleRight);
  record.costText->SetResizeTextForBestFit(true);
  record.costText->SetResizeTextMinSize(24);
  record.costText->SetResizeTextMaxSize(46);
  ui::DisplayFace(*record.costText);
}

// An upgrade's burst. Particles are drawn with the 3D scene, so it rides on the main camera, low
// in its view, where the button sits on screen.
engine::ParticleSystem* MakeUpgradeFx(engine::World& world, const std::string& name, float x) {
  // Looked up by tag: while the scene is being built the camera has not woken up yet.
  engine::Camera* camera = nullptr;
  for (engine::GameObject* go : world.gameObjects()) {
    if (go->CompareTag("MainCamera") && (camera = go->GetComponent<engine::Camera>())) break;
  }
  if (!camera) return nullptr;
  engine::GameObject* go = world.CreateGameObject(name, &camera->gameObject());
  go->transform().SetLocalPosition({x, -0.4f, 2.2f});
  auto* fx = go->AddComponent<engine::ParticleSystem>();
  fx->preset = "confetti";
  fx->look = EffectLooks::For(fx->preset);
  fx->duration = 0.25f;
  fx->startLifetime = 0.9f;
  fx->loop = false;
  fx->playOnAwake = false;
  return fx;
}

void BuildUpgrades(engine::World& world, engine::GameObject& screen, GameManager* gameManager,
                   UpgradeManager* upgrades) {
  // Above the "TAP TO FIGHT" backdrop of the start panel, out at the screen's edges so the
  // ring's canvas between the fighters stays in view.
  engine::RectTransform* group = ui::MakeRect(screen, "UpgradeButtons", Layout::At({0.5f, 0}, {0, 650}, {1060, 240}));
  engine::GameObject& g = group->gameObject();
  engine::Text* healthCaption = nullptr;
  engine::Text* powerCaption = nullptr;
  UpgradeButton health, power;
  BuildUpgradeButton(world, g, "HealthButton", -430, "Health ", "heart", {0.86f, 0.24f, 0.3f, 1}, health,
                     healthCaption);
  BuildUpgradeButton(world, g, "PowerButton", 430, "Power ", "fist", {0.98f, 0.58f, 0.12f, 1}, power,
                     powerCaption);
  // GameManager shows the group at the first frame; the duel hides it at the first attack.
  g.SetActive(false);
  if (gameManager) gameManager->updateButtons = &g;

  engine::Text* balance = MakeBalance(screen, "Balance", nullptr);
  if (!upgrades) return;
  health.button->onClick.Add([upgrades = engine::Ref<UpgradeManager>(upgrades)] {
    if (upgrades) upgrades->UpgradeHealth();
  });
  power.button->onClick.Add([upgrades = engine::Ref<UpgradeManager>(upgrades)] {
    if (upgrades) upgrades->UpgradePower();
  });
  upgrades->health = health;
  upgrades->power = power;
  upgrades->healthText = healthCaption;
  upgrades->powerText = powerCaption;
  upgrades->playerCoinText = balance;
  upgrades->healthUpgradeFx = MakeUpgradeFx(world, "HealthUpgradeFx", -0.55f);
  upgrades->powerUgradeFx = MakeUpgradeFx(world, "PowerUpgradeFx", 0.55f);
}

void BuildVictory(engine::GameObject& screen, GameManager* gm) {
  engine::RectTransform* panel = ui::MakeRect(screen, "SuccessPanel", Layout::Fill());
  engine::GameObject& p = panel->gameObject();
  MakeBackdrop(p, {0.02f, 0.03f, 0.08f, 0.92f});
  MakeTitle(p, "Title", 130, "VICTORY", kGold);
  engine::RectTransform* rewardCoin = nullptr;
  engine::Text* reward = MakeReward(p, 300, &rewardCoin);
  // The balance in the corner, over the bot's health bar, out of the title's way.
  engine::RectTransform* balanceBox = ui::MakeRect(p, "Balance", Layout::At({1, 1}, {-30, -30}, {330, 96}));
  engine::RectTransform* balanceCoin = nullptr;
  engine::Text* balance = MakeBalanceIn(*balanceBox, &balanceCoin);

  // The multiplier button, low in the bottom band beside the winner's feet: its face is the badge
  // of the multiplier on offer; the video icon sits on its corner and the caption to its right
  // names the multiplier again.
  engine::Image* face = ui::MakeImage(p, "MultiplierButton", Layout::At({0.5f, 0}, {-250, 170}, {220, 220}),
                                      gm ? gm->x2Image : "x2", kWhite, true);
  face->SetPreserveAspect(true);
  engine::Button* multiplier = face->gameObject().AddComponent<engine::Button>();
  engine::Image* ad = ui::MakeImage(face->gameObject(), "Video", Layout::At({1, 1}, {16, 10}, {96, 76}), "video",
                                    kWhite);
  engine::RectTransform* caption = ui::MakeRect(face->gameObject(), "Caption",
                                                Layout::At({1, 0.5f}, {470, 0}, {430, 110}));
  // A raycast target, so a tap on the caption presses the button too.
  ui::MakeImage(caption->gameObject(), "Back", Layout::Fill(), "bar", {0.16f, 0.68f, 0.3f, 1}, true);
  engine::Text* claim = ui::MakeText(caption->gameObject(), "Claim", Layout::At({0.5f, 0.5f}, {-90, 0}, {250, 90}),
                                     "CLAIM", 58, kWhite, engine::TextAnchor::MiddleRight);
  ui::DisplayFace(*claim);
  engine::Text* multiplierText = ui::MakeText(caption->gameObject(), "Multiplier",
                                              Layout::At({0.5f, 0.5f}, {130, 0}, {150, 90}), "x2", 66, kGold,
                                              engine::TextAnchor::MiddleLeft);
  ui::DisplayFace(*multiplierText);

  engine::Image* noThanksBack = ui::MakeImage(p, "NoThanksButton", Layout::At({0.5f, 0}, {0, 30}, {420, 100}),
                                              "bar", {0, 0, 0, 0.35f}, true);
  engine::Text* noThanksLabel =
      ui::MakeText(noThanksBack->gameObject(), "Label", Layout::Fill(), "No, Thanks", 54, {0.85f, 0.85f, 0.9f, 1});
  ui::DisplayFace(*noThanksLabel);
  engine::Button* noThanks = noThanksBack->gameObject().AddComponent<engine::Button>();
  // SuccessPanelRoutine shows it after the countdown (at once without a video).
  noThanksBack->gameObject().SetActive(false);

  p.SetActive(false);
  if (!gm) return;
  engine::Ref<GameManager> game(gm);
  multiplier->onClick.Add([game] {
    if (game) game->MultiplierButtonPressed();
  });
  noThanks->onClick.Add([game] {
    if (game) game->NextLevel(1);
  });
  gm->successPanel = &p;
  gm->levelCoinText = reward;
  gm->successPlayerCoinText = balance;
  gm->successCoinStartTransform = rewardCoin;
  gm->successCoinTargetTransform = balanceCoin;
  gm->coinMultiplierImage = face;
  gm->adImage = ad;
  gm->multiplierText = multiplierText;
  gm->noThanksButtonObject = &noThanksBack->gameObject();
}

void BuildDefeat(engine::GameObject& screen, GameManager* gm, AttackType1* duel) {
  engine::RectTransform* panel = ui::MakeRect(screen, "FailPanel", Layout::Fill());
  engine::GameObject& p = panel->gameObject();
  MakeBackdrop(p, {0.1f, 0.02f, 0.03f, 0.92f});
  MakeTitle(p, "Title", 130, "DEFEAT", {0.95f, 0.28f, 0.24f, 1});
  engine::RectTransform* rewardCoin = nullptr;
  engine::Text* reward = MakeReward(p, 300, &rewardCoin);
  engine::RectTransform* balanceBox = ui::MakeRect(p, "Balance", Layout::At({1, 1}, {-30, -30}, {330, 96}));
  engine::RectTransform* balanceCoin = nullptr;
  engine::Text* balance = MakeBalanceIn(*balanceBox, &balanceCoin);

  // The revival: a green button with the video icon, in the bottom band.
  const Layout buttonPlace = Layout::At({0.5f, 0}, {0, 190}, {640, 160});
  engine::Image* hitBack = ui::MakeImage(p, "OneMoreHitButton", buttonPlace, "button", {0.2f, 0.72f, 0.3f, 1}, true);
  engine::GameObject& hit = hitBack->gameObject();
  engine::Button* hitButton = hit.AddComponent<engine::Button>();
  ui::MakeImage(hit, "Video", Layout::At({0, 0.5f}, {30, 4}, {104, 82}), "video", kWhite);
  engine::Text* hitLabel =
      ui::MakeText(hit, "Label", Layout::At({0.5f, 0.5f}, {60, 4}, {480, 110}), "ONE MORE HIT", 58, kWhite);
  ui::DisplayFace(*hitLabel);

  // The plain way out, in the same parent and anchors as the revival so GameManager can move it
  // into the revival's place: background Image on the object itself, the caption its one Text.
  Layout retryPlace = buttonPlace;
  retryPlace.position = {0, 30};
  retryPlace.size = {480, 130};
  engine::Image* retryBack = ui::MakeImage(p, "RetryButton", retryPlace, "button", {0.22f, 0.5f, 0.95f, 1}, true);
  engine::GameObject& retry = retryBack->gameObject();
  engine::Button* retryButton = retry.AddComponent<engine::Button>();
  engine::Text* retryLabel =
      ui::MakeText(retry, "Label", Layout::At({0.5f, 0.5f}, {0, 4}, {460, 110}), "RETRY", 60, kWhite);
  ui::DisplayFace(*retryLabel);
  // Takes the taps while the background is switched off ("No, Thanks" is shown as bare text).
  retryLabel->SetRaycastTarget(true);

  p.SetActive(false);
  if (!gm) return;
  engine::Ref<GameManager> game(gm);
  hitButton->onClick.Add([duel = engine::Ref<AttackType1>(duel), button = engine::Ref<engine::GameObject>(&hit)] {
    AttackType1* target = duel ? duel.Get() : AttackType1::Existing();
    if (target && button) target->OneMoreHit(button.Get());
  });
  retryButton->onClick.Add([game] {
    if (game) game->RestartLevel(false);
  });
  gm->failPanel = &p;
  gm->failCoinText = reward;
  gm->failPlayerCoinText = balance;
  gm->failCoinStartTransform = rewardCoin;
  gm->failCoinTargetTransform = balanceCoin;
  gm->oneMoreHitButton = &hit;
  gm->retryButton = &retry;
}

void BuildCoinFlight(engine::World& world, engine::GameObject& screen, CoinMoveManager* coins) {
  // Coins are anchored at the layer's bottom left, so their anchored positions are plain canvas
  // coordinates of the screen. They fly on a canvas of their own, over the store's panel, which
  // hides the match canvas while it is open.
  engine::Canvas* flight = ui::MakeCanvas(world, "CoinFlightCanvas", kCoinFlightSortingOrder);
  engine::RectTransform* layer = ui::MakeRect(flight->gameObject(), "CoinFlight", Layout::Fill());
  std::vector<engine::Ref<engine::GameObject>> images;
  for (int i = 0; i < kFlightCoins; ++i) {
    engine::Image* coin = ui::MakeImage(layer->gameObject(), "Coin" + std::to_string(i),
                                        Layout::At({0, 0}, {0, 0}, {96, 96}), "coin", kWhite);
    coin->rectTransform().SetPivot({0.5f, 0.5f});
    coin->gameObject().SetActive(false);
    images.emplace_back(&coin->gameObject());
  }
  // Over every screen (only the quit question comes later), so nothing is pressed while the
  // coins fly.
  engine::Image* blocker = ui::MakeImage(screen, "CoinBlocker", Layout::Fill(), "", {0, 0, 0, 0}, true);
  blocker->gameObject().SetActive(false);
  if (!coins) return;
  coins->coinImages = std::move(images);
  coins->blocker = &blocker->gameObject();
  coins->moveSpeed = 1.5f;
  coins->radius = 120;
}

// The "Quit?" question, the last child of the canvas: over every screen and the coin blocker.
void BuildQuitPrompt(engine::GameObject& screen, GameManager* gm) {
  engine::RectTransform* panel = ui::MakeRect(screen, "QuitPanel", Layout::Fill());
  engine::GameObject& p = panel->gameObject();
  ui::MakeImage(p, "Backdrop", Layout::Fill(), "", {0, 0, 0, 0.6f}, true);
  engine::RectTransform* card = ui::MakeRect(p, "Card", Layout::At({0.5f, 0.5f}, {0, 0}, {760, 460}));
  engine::GameObject& c = card->gameObject();
  ui::MakeImage(c, "Back", Layout::Fill(), "panel", {0.08f, 0.08f, 0.13f, 0.96f});
  engine::Text* question = ui::MakeText(c, "Question", Layout::At({0.5f, 1}, {0, -50}, {700, 140}), "Quit?", 110, kWhite);
  ui::DisplayFace(*question);
  auto makeButton = [&c](const char* name, float x, const char* label, glm::vec4 color) {
    engine::Image* back = ui::MakeImage(c, name, Layout::At({0.5f, 0}, {x, 50}, {300, 140}), "button", color, true);
    engine::Text* text = ui::MakeText(back->gameObject(), "Label", Layout::Fill(), label, 64, kWhite);
    ui::DisplayFace(*text);
    return back->gameObject().AddComponent<engine::Button>();
  };
  engine::Button* yes = makeButton("YesButton", -170, "YES", {0.86f, 0.24f, 0.3f, 1});
  engine::Button* no = makeButton("NoButton", 170, "NO", {0.22f, 0.5f, 0.95f, 1});
  p.SetActive(false);

  auto* prompt = screen.AddComponent<QuitPrompt>();
  prompt->panel = &p;
  prompt->gameManager = gm;
  engine::Ref<QuitPrompt> self(prompt);
  yes->onClick.Add([self] {
    if (self) self->Yes();
  });
  no->onClick.Add([self] {
    if (self) self->No();
  });
  if (gm) gm->quitPanel = &p;
}

}  // namespace

void Build(engine::World& world, engine::GameObject& screen, GameManager* gameManager, UpgradeManager* upgrades,
           CoinMoveManager* coins, AttackType1* duel) {
  BuildUpgrades(world, screen, gameManager, upgrades);
  BuildVictory(screen, gameManager);
  BuildDefeat(screen, gameManager, duel);
  BuildCoinFlight(world, screen, coins);
  BuildQuitPrompt(screen, gameManager);
}

}  // namespace MatchScreens
