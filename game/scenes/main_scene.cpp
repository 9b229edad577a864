#include "game/scenes/main_scene.hpp"

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/animator.hpp"
#include "engine/application.hpp"
#include "engine/canvas.hpp"
#include "engine/image.hpp"
#include "engine/audio_source.hpp"
#include "engine/camera.hpp"
#include "engine/mesh_renderer.hpp"
#include "engine/objects.hpp"
#include "engine/particle_system.hpp"
#include "engine/prefab_registry.hpp"
#include "engine/prefs.hpp"
#include "engine/scenes.hpp"
#include "framework/services/preloader.hpp"
#include "framework/services/preloader_slider.hpp"
#include "framework/services/service_provider.hpp"
#include "framework/services/service_root_builder.hpp"
#include "game/services/ads_manager.hpp"
#include "game/progression/coin_move_manager.hpp"
#include "game/progression/upgrade_manager.hpp"
#include "game/scenes/cheat_panel.hpp"
#include "game/scenes/consent_panel.hpp"
#include "game/scenes/duel_builder.hpp"
#include "game/scenes/effect_looks.hpp"
#include "game/scenes/fight_captions.hpp"
#include "game/scenes/tap_prompt.hpp"
#include "game/scenes/match_screens.hpp"
#include "game/scenes/new_combo_screen.hpp"
#include "game/scenes/rate_panel.hpp"
#include "game/arena/audio_player.hpp"
#include "game/arena/cam_shake.hpp"
#include "game/arena/camera_follow.hpp"
#include "game/arena/camera_settings.hpp"
#include "game/arena/fighter_looks.hpp"
#include "game/arena/fighter_model.hpp"
#include "game/arena/fighter_model_on_demand.hpp"
#include "game/arena/object_pooler.hpp"
#include "game/arena/refree_movement.hpp"
#include "game/arena/simple_blob_shadow.hpp"
#include "game/debug/fps_display.hpp"
#include "game/debug/zorv_debugger.hpp"
#include "game/match/character_move.hpp"
#include "game/match/combos.hpp"
#include "game/match/game_manager.hpp"
#include "game/match/health_bar.hpp"
#include "game/match/level_manager.hpp"
#include "game/match/level_table.hpp"
#include "game/match/slow_motion_delay.hpp"
#include "game/match/unit_animator.hpp"
#include "game/match/player_character_selection.hpp"
#include "game/scenes/arena_builder.hpp"
#include "game/scenes/haptic_control.hpp"
#include "game/scenes/settings_panel.hpp"
#include "game/scenes/store_panel.hpp"
#include "game/match/store_manager.hpp"
#include "game/scenes/ui_builder.hpp"
#include "framework/services/launch_options.hpp"

namespace MainScene {

namespace {

using ui::Layout;
using ui::kWhite;

const glm::vec4 kBarBack{0.08f, 0.08f, 0.1f, 0.85f};
const glm::vec4 kPlayerBar{0.2f, 0.85f, 0.3f, 1};
const glm::vec4 kBotBar{0.9f, 0.25f, 0.2f, 1};

// One pooled effect: a particle burst named after its preset, looking as the preset says.
void RegisterEffect(engine::World& world, const std::string& name, float duration, float lifetime) {
  world.prefabs().Register(name, [name, duration, lifetime](engine::World& w) {
    engine::GameObject* go = w.CreateGameObject(name);
    auto* particles = go->AddComponent<engine::ParticleSystem>();
    particles->preset = name;
    particles->look = EffectLooks::For(name);
    particles->duration = duration;
    particles->startLifetime = lifetime;
    particles->loop = false;
    particles->playOnAwake = true;
    go->SetActive(false);  // the pool hands it out and switches it on where it is needed
    return go;
  });
}

// A fighter's root with its shadow and one holder + model per look; answers the models. A level
// shows one look of each fighter, so a model is built when its holder is first shown.
std::vector<engine::GameObject*> BuildFighter(engine::World& world, engine::GameObject* root,
                                              const std::vector<FighterLook>& looks) {
  std::vector<engine::GameObject*> models;
  for (std::size_t i = 0; i < looks.size(); ++i) {
    engine::GameObject* holder = world.CreateGameObject("Holder" + std::to_string(i), root);
    engine::GameObject* model = world.CreateGameObject("Model", holder);
    // In front of the UnitAnimator, so the model is there when that wakes.
    auto* onDemand = holder->AddComponent<FighterModelOnDemand>();
    onDemand->look = looks[i];
    onDemand->model = model;
    holder->AddComponent<UnitAnimator>();
    models.push_back(model);
    // Hidden until the level table or the player's choice shows one.
    holder->SetActive(false);
  }
  engine::GameObject* shadow = world.CreateGameObject("Shadow", root);
  shadow->transform().SetLocalPosition({0, 0.01f, 0});
  shadow->transform().SetLocalScale({0.9f, 1, 0.9f});
  auto* disc = shadow->AddComponent<engine::MeshRenderer>();
  disc->primitive = engine::PrimitiveType::Disc;
  disc->color = {0, 0, 0, 0.45f};
  disc->castShadows = false;
  shadow->AddComponent<SimpleBlobShadow>();
  return models;
}

// A health bar at the top of the match screen: frame, fill, portrait and the health as a number.
HealthBar* BuildHealthBar(engine::GameObject& canvas, const std::string& name, bool left, glm::vec4 color) {
  float side = left ? 0.0f : 1.0f;
  float dir = left ? 1.0f : -1.0f;
  engine::RectTransform* panel =
      ui::MakeRect(canvas, name, Layout::At({side, 1}, {dir * 40, -60}, {480, 150}));
  engine::GameObject& p = panel->gameObject();
  ui::MakeImage(p, "Portrait", Layout::At({side, 0.5f}, {0, 0}, {140, 140}), "portrait", kWhite);
  ui::MakeImage(p, "Back", Layout::At({side, 0.5f}, {dir * 160, -10}, {320, 56}), "bar", kBarBack);
  engine::Image* fill = ui::MakeImage(p, "Fill", Layout::At({side, 0.5f}, {dir * 164, -10}, {312, 48}), "bar", color);
  fill->SetType(engine::Image::Type::Filled);
  fill->SetFillMethod(engine::Image::FillMethod::Horizontal);
  fill->SetFillOrigin(left ? 0 : 1);
  engine::Text* text = ui::MakeText(p, "Health", Layout::At({side, 0.5f}, {dir * 160, 44}, {320, 50}), "100", 40,
                                    kWhite, left ? engine::TextAnchor::MiddleLeft : engine::TextAnchor::MiddleRight);
  ui::DisplayFace(*text);
  auto* bar = p.AddComponent<HealthBar>();
  bar->progressBar = fill;
  bar->ratioText = text;
  bar->portrait = p.transform().Find("Portrait")->gameObject().GetComponent<engine::Image>();
  return bar;
}

// The loading screen's title art, drawn from the UI's own shapes: a spotlit backdrop, a ring of
// posts and ropes on its canvas, a glove either side and "RINGSIDE" in the display face.
void BuildTitleArt(engine::GameObject& screen) {
  ui::MakeImage(screen, "Background", Layout::Fill(), "", {0.05f, 0.05f, 0.09f, 1});
  ui::MakeImage(screen, "Spotlight", Layout::At({0.5f, 0.5f}, {0, 60}, {1500, 1500}), "circle",
                {0.2f, 0.22f, 0.38f, 0.55f});
  ui::MakeImage(screen, "Glow", Layout::At({0.5f, 0.5f}, {0, 60}, {900, 900}), "circle", {0.32f, 0.3f, 0.5f, 0.35f});

  // The ring, seen from the front: apron, canvas, corner posts and three ropes.
  engine::RectTransform* ring = ui::MakeRect(screen, "Ring", Layout::At({0.5f, 0.5f}, {0, -170}, {900, 420}));
  engine::GameObject& r = ring->gameObject();
  ui::MakeImage(r, "Apron", Layout::At({0.5f, 0}, {0, 0}, {900, 110}), "bar", {0.12f, 0.2f, 0.55f, 1});
  ui::MakeImage(r, "Canvas", Layout::At({0.5f, 0}, {0, 100}, {860, 60}), "bar", {0.9f, 0.86f, 0.76f, 1});
  for (float x : {-430.0f, 430.0f}) {
    ui::MakeImage(r, x < 0 ? "PostLeft" : "PostRight", Layout::At({0.5f, 0}, {x, 130}, {34, 290}), "bar",
                  {0.82f, 0.82f, 0.86f, 1});
  }
  const glm::vec4 ropes[] = {{0.9f, 0.16f, 0.14f, 1}, {0.95f, 0.95f, 0.95f, 1}, {0.16f, 0.3f, 0.85f, 1}};
  for (int i = 0; i < 3; ++i) {
    ui::MakeImage(r, "Rope" + std::to_string(i), Layout::At({0.5f, 0}, {0, 380.0f - 75.0f * float(i)}, {860, 14}),
                  "bar", ropes[i]);
  }

  // A glove either side of the title.
  for (int side : {-1, 1}) {
    ui::MakeImage(screen, side < 0 ? "GloveLeft" : "GloveRight",
                  Layout::At({0.5f, 0.5f}, {side * 330.0f, 470}, {260, 260}), "fist", kWhite);
  }
  engine::Text* title =
      ui::MakeText(screen, "Title", Layout::At({0.5f, 0.5f}, {0, 240}, {1040, 220}), "RINGSIDE", 170, ui::kGold);
  ui::DisplayFace(*title);
  engine::Text* tagline = ui::MakeText(screen, "Tagline", Layout::At({0.5f, 0.5f}, {0, 110}, {900, 80}),
                                       "TAP. TIME. KNOCK OUT.", 46, {0.85f, 0.86f, 0.95f, 1});
  ui::DisplayFace(*tagline);
}

void BuildPreloader(engine::World& world) {
  // The services first; the root follows the loading screen built next.
  Pylon::ServiceProvider* root = Pylon::ServiceRootBuilder::Build(world, Pylon::LaunchOptions::Current());

  // The loading screen; kept across the switch so it can follow the main scene's load to its end.
  engine::Canvas* canvas = ui::MakeCanvas(world, "PreloaderCanvas", 100);
  engine::GameObject& screen = canvas->gameObject();
  engine::Objects::DontDestroyOnLoad(&screen);
  auto* preloader = screen.AddComponent<Pylon::Preloader>();
  root->_preloader = preloader;
  BuildTitleArt(screen);
  ui::MakeImage(screen, "BarBack", Layout::At({0.5f, 0.5f}, {0, -520}, {820, 56}), "bar", kBarBack);
  engine::Image* load = ui::MakeImage(screen, "LoadProgress", Layout::At({0.5f, 0.5f}, {0, -570}, {812, 10}), "bar",
                                      {0.5f, 0.5f, 0.6f, 1});
  load->SetType(engine::Image::Type::Filled);
  load->SetFillMethod(engine::Image::FillMethod::Horizontal);
  load->SetFillAmount(0);
  preloader->progress = load;
  // The slider wakes after the root (creation order), so the preloader is there to follow.
  engine::Image* bar = ui::MakeImage(screen, "Slider", Layout::At({0.5f, 0.5f}, {0, -520}, {812, 48}), "bar",
                                     kPlayerBar);
  bar->SetType(engine::Image::Type::Filled);
  bar->SetFillMethod(engine::Image::FillMethod::Horizontal);
  bar->SetFillAmount(0);
  engine::Image* shine = ui::MakeImage(bar->gameObject(), "Shine", Layout::At({0, 0.5f}, {0, 0}, {70, 44}), "bar",
                                       {1, 1, 1, 0.45f});
  shine->rectTransform().SetPivot({0.5f, 0.5f});
  auto* slider = bar->gameObject().AddComponent<Pylon::PreloaderSlider>();
  slider->shine = &shine->rectTransform();
  engine::Text* loading = ui::MakeText(screen, "Loading", Layout::At({0.5f, 0.5f}, {0, -600}, {600, 70}),
                                       "LOADING", 44, {0.75f, 0.78f, 0.9f, 1});
  ui::DisplayFace(*loading);
}

}  // namespace

void Register(engine::World& world) {
  world.scenes().Register(kPreloaderIndex, "Preloader", BuildPreloader);
  world.scenes().Register(kMainIndex, "Main", Build);
}

namespace {

// The objects one step of the main scene's build makes and a later step wires to.
struct MainSceneParts {
  GameManager* gameManager = nullptr;
  LevelManager* levelManager = nullptr;
  UpgradeManager* upgrades = nullptr;
  CoinMoveManager* coins = nullptr;
  engine::GameObject* ringCentre = nullptr;
  engine::GameObject *playerRoot = nullptr, *botRoot = nullptr;
  CharacterMove *player = nullptr, *bot = nullptr;
  std::vector<engine::GameObject*> playerModels, botModels;
  CameraFollow* follow = nullptr;
  engine::GameObject* cameraObject = nullptr;
  HealthBar *playerBar = nullptr, *botBar = nullptr;
};

void BuildManagers(engine::World& world, MainSceneParts& parts) {
  engine::GameObject* managers = world.CreateGameObject("Managers");
  parts.gameManager = managers->AddComponent<GameManager>();
  parts.levelManager = managers->AddComponent<LevelManager>();
  managers->AddComponent<AdsManager>();
  parts.upgrades = managers->AddComponent<UpgradeManager>();
  parts.coins = managers->AddComponent<CoinMoveManager>();
  auto* combos = managers->AddComponent<Combos>();
  combos->LoadFromContent();
  auto* debugger = managers->AddComponent<ZorvDebugger>();
  debugger->values = ZorvDebugger::LoadValues();
  managers->AddComponent<ObjectPooler>();
  if (auto table = LevelTable::Load()) table->ApplyTo(*parts.levelManager);
}

void BuildAudioPlayer(engine::World& world) {
  engine::GameObject* sound = world.CreateGameObject("AudioPlayer");
  auto* sfx = sound->AddComponent<engine::AudioSource>();
  sfx->outputAudioMixerGroup = "SFX";
  sfx->playOnAwake = false;
  engine::GameObject* music = world.CreateGameObject("Music", sound);
  auto* musicSource = music->AddComponent<engine::AudioSource>();
  musicSource->outputAudioMixerGroup = "Music";
  musicSource->loop = true;
  musicSource->playOnAwake = false;
  auto* audioPlayer = sound->AddComponent<AudioPlayer>();
  audioPlayer->source = sfx;
  audioPlayer->musicSource = musicSource;
  audioPlayer->AudioList = AudioPlayer::LoadAudioList();
}

// Arenas: a root per environment; the level table shows one, and only a shown one is built.
void BuildArenas(engine::World& world, const FighterLooks& looks, MainSceneParts& parts) {
  // The ring's centre, which the crowd watches.
  parts.ringCentre = world.CreateGameObject("RingCentre");
  parts.ringCentre->transform().SetPosition({0, 1.2f, 0});
  for (std::size_t i = 0; i < looks.environments.size(); ++i) {
    engine::GameObject* env = ArenaBuilder::BuildOnDemand(world, looks.environments[i], looks, int(i),
                                                          &parts.ringCentre->transform());
    parts.levelManager->envs.push_back(env);
  }
}

// Fighters: the player on the left facing right, the bot on the right facing left.
void BuildFighters(engine::World& world, const FighterLooks& looks, MainSceneParts& parts) {
  parts.playerRoot = world.CreateGameObject("Player");
  parts.playerRoot->transform().SetPosition({-1.1f, 0, 0});
  parts.playerRoot->transform().SetEulerAngles({0, 90, 0});
  parts.player = parts.playerRoot->AddComponent<CharacterMove>();
  parts.player->LoadMovesFromContent();
  parts.playerModels = BuildFighter(world, parts.playerRoot, looks.storeFighters);

  parts.botRoot = world.CreateGameObject("Bot");
  parts.botRoot->transform().SetPosition({1.1f, 0, 0});
  parts.botRoot->transform().SetEulerAngles({0, 270, 0});
  parts.bot = parts.botRoot->AddComponent<CharacterMove>();
  parts.bot->LoadMovesFromContent();
  parts.botModels = BuildFighter(world, parts.botRoot, looks.botLooks);
  parts.player->otherPuncher = parts.bot;
  parts.bot->otherPuncher = parts.player;
}

// The referee walks behind the fighters, between their shadows.
void BuildReferee(engine::World& world, const FighterLooks& looks, const MainSceneParts& parts) {
  engine::GameObject* refereeRoot = world.CreateGameObject("Referee");
  refereeRoot->transform().SetPosition({0, 0, 2.4f});
  engine::GameObject* refereeModel = FighterModel::Build(world, looks.referee, refereeRoot,
                                                         FighterModel::Controller(world, FighterModel::kRefereeController));
  auto* referee = refereeRoot->AddComponent<RefreeMovement>();
  referee->playerShadow = &parts.playerRoot->transform().Find("Shadow")->gameObject().transform();
  referee->botShadow = &parts.botRoot->transform().Find("Shadow")->gameObject().transform();
  referee->animator = refereeModel ? refereeModel->GetComponent<engine::Animator>() : nullptr;
  referee->mesh = refereeModel;
  referee->offset = {0, 0, 0};
}

// The camera rig: follows the fighters, turns between turns, swings at the end.
void BuildCameraRig(engine::World& world, const FighterLooks& looks, const CameraSettings& cameraSettings,
                    MainSceneParts& parts) {
  engine::GameObject* rig = world.CreateGameObject("CameraRig");
  parts.follow = rig->AddComponent<CameraFollow>();
  parts.follow->player = &parts.playerRoot->transform();
  parts.follow->enemy = &parts.botRoot->transform();
  cameraSettings.ApplyTo(*parts.follow);
  parts.cameraObject = world.CreateGameObject("Main Camera", rig);
  parts.cameraObject->SetTag("MainCamera");
  auto* camera = parts.cameraObject->AddComponent<engine::Camera>();
  cameraSettings.ApplyTo(*camera);
  if (!looks.environments.empty()) camera->backgroundColor = looks.environments[0].background;
  cameraSettings.ApplyTo(*parts.cameraObject->AddComponent<CamShake>());
  parts.cameraObject->AddComponent<SlowMotionDelay>();
  engine::GameObject* confettiObject = world.CreateGameObject("Confetti", parts.cameraObject);
  confettiObject->transform().SetLocalPosition({0, 1.5f, 3.0f});
  auto* confetti = confettiObject->AddComponent<engine::ParticleSystem>();
  cameraSettings.ApplyTo(*confetti);
  confetti->look = EffectLooks::For(confetti->preset);
  confetti->playOnAwake = false;
  parts.follow->confetti = confetti;
}

// The fight's captions over the ring, under the result screens: the white flash, the damage
// numbers and the banner, high in the screen where the fighters' heads are not.
void BuildCaptions(engine::GameObject& screen, const MainSceneParts& parts) {
  engine::RectTransform* layer = ui::MakeRect(screen, "Captions", Layout::Fill());
  engine::GameObject& l = layer->gameObject();
  auto* captions = l.AddComponent<FightCaptions>();
  captions->player = parts.player;
  captions->bot = parts.bot;
  captions->canvas = screen.GetComponent<engine::Canvas>();
  if (parts.cameraObject) captions->camera = parts.cameraObject->GetComponent<engine::Camera>();
  captions->flash = ui::MakeImage(l, "Flash", Layout::Fill(), "", {1, 1, 1, 0});
  constexpr int kNumbers = 8;
  for (int i = 0; i < kNumbers; ++i) {
    engine::Text* number = ui::MakeText(l, "Damage" + std::to_string(i), Layout::At({0, 0}, {0, 0}, {320, 120}), "",
                                        72, kWhite);
    number->rectTransform().SetPivot({0.5f, 0.5f});
    captions->numbers.emplace_back(number);
  }
  captions->banner = ui::MakeText(l, "Banner", Layout::At({0.5f, 1}, {0, -400}, {1040, 200}), "", 120, kWhite);
}

// The match screen's health bars, level number and start panel; answers the canvas's object.
engine::GameObject& BuildMatchScreen(engine::World& world, MainSceneParts& parts) {
  engine::Canvas* canvas = ui::MakeCanvas(world, "MatchCanvas");
  engine::GameObject& screen = canvas->gameObject();
  parts.playerBar = BuildHealthBar(screen, "PlayerHealth", true, kPlayerBar);
  parts.botBar = BuildHealthBar(screen, "BotHealth", false, kBotBar);
  parts.player->healthBar = parts.playerBar;
  parts.bot->healthBar = parts.botBar;
  engine::Text* levelText =
      ui::MakeText(screen, "LevelText", Layout::At({0.5f, 1}, {0, -240}, {600, 90}), "Level 1", 64, kWhite);
  ui::DisplayFace(*levelText);
  // The start panel stays up until a result screen; its prompt shows only while a tap attacks.
  engine::RectTransform* startPanel = ui::MakeRect(screen, "StartPanel", Layout::Fill());
  engine::GameObject& start = startPanel->gameObject();
  engine::RectTransform* prompt = ui::MakeRect(start, "TapPrompt", Layout::Fill());
  engine::GameObject& pr = prompt->gameObject();
  ui::MakeImage(pr, "TapBackdrop", Layout::At({0.5f, 0}, {0, 430}, {760, 130}), "panel", {0.05f, 0.05f, 0.08f, 0.72f});
  engine::Text* tap =
      ui::MakeText(pr, "TapToFight", Layout::At({0.5f, 0}, {0, 430}, {900, 120}), "TAP TO FIGHT", 84, kWhite);
  ui::DisplayFace(*tap);
  engine::Image* hand = ui::MakeImage(pr, "Hand", Layout::At({0.5f, 0}, {230, 330}, {130, 130}), "hand", kWhite);
  engine::Text* botTurn = ui::MakeText(start, "BotTurn", Layout::At({0.5f, 0}, {0, 440}, {600, 80}), "BOT'S TURN",
                                       54, {1.0f, 0.45f, 0.38f, 1});
  ui::DisplayFace(*botTurn);
  botTurn->gameObject().SetActive(false);
  auto* tapPrompt = start.AddComponent<TapPrompt>();
  tapPrompt->prompt = &pr;
  tapPrompt->hand = &hand->rectTransform();
  tapPrompt->botTurn = &botTurn->gameObject();
  start.SetActive(false);
  parts.gameManager->startPanel = &startPanel->gameObject();
  parts.gameManager->levelText = levelText;
  BuildCaptions(screen, parts);
  return screen;
}

// The player's choice of fighter and the bot's look for the level.
void WireLooks(const FighterLooks& looks, const MainSceneParts& parts) {
  auto* selection = parts.playerRoot->AddComponent<PlayerCharacterSelection>();
  for (std::size_t i = 0; i < parts.playerModels.size(); ++i) {
    selection->characters.push_back(parts.playerModels[i]);
    selection->characterImageList.push_back(looks.storeFighters[i].portrait);
  }
  selection->characterMove = parts.player;
  selection->characterHeadImage = parts.playerBar->portrait.Get();
  for (std::size_t i = 0; i < parts.botModels.size(); ++i) {
    parts.levelManager->characters.push_back(parts.botModels[i]);
    parts.levelManager->enemyImages.push_back(looks.botLooks[i].portrait);
  }
  parts.levelManager->enemyHeadImage = parts.botBar->portrait.Get();
}

}  // namespace

void Build(engine::World& world) {
  const std::shared_ptr<const FighterLooks> sharedLooks = FighterLooks::Shared();
  const FighterLooks& looks = *sharedLooks;
  CameraSettings cameraSettings = CameraSettings::Load();

  // Effects the fighters take from the pool.
  RegisterEffect(world, "HitFx", 0.15f, 0.5f);
  RegisterEffect(world, "BigHitFx", 0.2f, 0.8f);
  RegisterEffect(world, "DefendFx", 0.15f, 0.4f);
  RegisterEffect(world, "DustFx", 0.2f, 0.9f);

  // The application's pace and screen for a match: set before the controller wakes.
  engine::Application::SetTargetFrameRate(60);
  engine::Application::SetVSyncCount(0);
  engine::Screen::SetSleepTimeout(engine::Screen::NeverSleep);

  MainSceneParts parts;
  BuildManagers(world, parts);
  BuildAudioPlayer(world);
  BuildArenas(world, looks, parts);
  BuildFighters(world, looks, parts);
  BuildReferee(world, looks, parts);
  BuildCameraRig(world, looks, cameraSettings, parts);
  engine::GameObject& screen = BuildMatchScreen(world, parts);

  // The duel and the screens around it.
  AttackType1* duel = DuelBuilder::Build(world, parts.player, parts.bot, parts.follow, parts.cameraObject, &screen);
  MatchScreens::Build(world, screen, parts.gameManager, parts.upgrades, parts.coins, duel);
  SettingsPanel::Build(world, parts.gameManager);
  StoreManager* store = StorePanel::Build(world, looks, parts.gameManager, screen);
  // The presentation of a move the last level unlocked, shown by the player's own fighter.
  const int selected = engine::Prefs::GetInt("SelectedCharacter");
  const bool known = selected >= 0 && selected < static_cast<int>(looks.storeFighters.size());
  NewComboScreen::Build(world, known ? looks.storeFighters[selected] : FighterLook{}, parts.gameManager, screen);
  WireLooks(looks, parts);
  RatePanel::Build(world, parts.gameManager);
  // The testers' cheats, over every other screen.
  CheatPanel::Build(world, parts.gameManager, parts.upgrades, store, static_cast<int>(looks.storeFighters.size()));
  world.CreateGameObject("FPSDisplay")->AddComponent<FPSDisplay>();  // draws only when "Show FPS" is 1
  // The privacy dialog, over everything but the loading screen, when a first start needs it.
  ConsentPanel::Build(world, parts.gameManager);
  // Last, so every button of the scene clicks.
  HapticControl::AttachToAllButtons(world);
}

CharacterMove* Player() {
  for (CharacterMove* c : engine::Objects::FindObjectsOfType<CharacterMove>()) {
    if (c->gameObject().name() == "Player") return c;
  }
  return nullptr;
}

CharacterMove* Bot() {
  for (CharacterMove* c : engine::Objects::FindObjectsOfType<CharacterMove>()) {
    if (c->gameObject().name() == "Bot") return c;
  }
  return nullptr;
}

}  // namespace MainScene
