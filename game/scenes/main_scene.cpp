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
#include "engine/scenes.hpp"
#include "framework/services/preloader.hpp"
#include "framework/services/preloader_slider.hpp"
#include "framework/services/service_provider.hpp"
#include "framework/services/service_root_builder.hpp"
#include "game/services/ads_manager.hpp"
#include "game/progression/coin_move_manager.hpp"
#include "game/progression/upgrade_manager.hpp"
#include "game/scenes/duel_builder.hpp"
#include "game/scenes/effect_looks.hpp"
#include "game/scenes/match_screens.hpp"
#include "game/arena/audio_player.hpp"
#include "game/arena/cam_shake.hpp"
#include "game/arena/camera_follow.hpp"
#include "game/arena/camera_settings.hpp"
#include "game/arena/fighter_looks.hpp"
#include "game/arena/fighter_model.hpp"
#include "game/arena/object_pooler.hpp"
#include "game/arena/refree_movement.hpp"
#include "game/arena/simple_blob_shadow.hpp"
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
#include "game/scenes/ui_builder.hpp"
#include "framework/services/launch_options.hpp"

namespace MainScene {

namespace {

using ui::Layout;

const glm::vec4 kWhite{1, 1, 1, 1};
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

// A fighter's root with its shadow and one holder + model per look; answers the models.
std::vector<engine::GameObject*> BuildFighter(engine::World& world, engine::GameObject* root,
                                              const std::vector<FighterLook>& looks) {
  std::vector<engine::GameObject*> models;
  for (std::size_t i = 0; i < looks.size(); ++i) {
    engine::GameObject* holder = world.CreateGameObject("Holder" + std::to_string(i), root);
    holder->AddComponent<UnitAnimator>();
    engine::GameObject* model = FighterModel::Build(world, looks[i], holder);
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
  auto* bar = p.AddComponent<HealthBar>();
  bar->progressBar = fill;
  bar->ratioText = text;
  bar->portrait = p.transform().Find("Portrait")->gameObject().GetComponent<engine::Image>();
  return bar;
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
  ui::MakeImage(screen, "Background", Layout::Fill(), "", {0.06f, 0.06f, 0.09f, 1});
  ui::MakeText(screen, "Title", Layout::At({0.5f, 0.5f}, {0, 240}, {900, 160}), "RINGSIDE", 120, kWhite);
  ui::MakeImage(screen, "BarBack", Layout::At({0.5f, 0.5f}, {0, -200}, {820, 56}), "bar", kBarBack);
  engine::Image* load = ui::MakeImage(screen, "LoadProgress", Layout::At({0.5f, 0.5f}, {0, -250}, {812, 10}), "bar",
                                      {0.5f, 0.5f, 0.6f, 1});
  load->SetType(engine::Image::Type::Filled);
  load->SetFillMethod(engine::Image::FillMethod::Horizontal);
  load->SetFillAmount(0);
  preloader->progress = load;
  // The slider wakes after the root (creation order), so the preloader is there to follow.
  engine::Image* bar = ui::MakeImage(screen, "Slider", Layout::At({0.5f, 0.5f}, {0, -200}, {812, 48}), "bar",
                                     kPlayerBar);
  bar->SetType(engine::Image::Type::Filled);
  bar->SetFillMethod(engine::Image::FillMethod::Horizontal);
  bar->SetFillAmount(0);
  bar->gameObject().AddComponent<Pylon::PreloaderSlider>();
}

}  // namespace

void Register(engine::World& world) {
  world.scenes().Register(kPreloaderIndex, "Preloader", BuildPreloader);
  world.scenes().Register(kMainIndex, "Main", Build);
}

void Build(engine::World& world) {
  FighterLooks looks = FighterLooks::Load();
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

  // Managers.
  engine::GameObject* managers = world.CreateGameObject("Managers");
  auto* gameManager = managers->AddComponent<GameManager>();
  auto* levelManager = managers->AddComponent<LevelManager>();
  managers->AddComponent<AdsManager>();
  auto* upgrades = managers->AddComponent<UpgradeManager>();
  auto* coins = managers->AddComponent<CoinMoveManager>();
  auto* combos = managers->AddComponent<Combos>();
  combos->LoadFromContent();
  auto* debugger = managers->AddComponent<ZorvDebugger>();
  debugger->values = ZorvDebugger::LoadValues();
  managers->AddComponent<ObjectPooler>();
  if (auto table = LevelTable::Load()) table->ApplyTo(*levelManager);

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

  // The ring's centre, which the crowd watches.
  engine::GameObject* ringCentre = world.CreateGameObject("RingCentre");
  ringCentre->transform().SetPosition({0, 1.2f, 0});

  // Arenas: one per environment; the level table shows one.
  auto spectatorController = FighterModel::Controller(world, FighterModel::kSpectatorController);
  for (std::size_t i = 0; i < looks.environments.size(); ++i) {
    engine::GameObject* env = ArenaBuilder::Build(world, looks.environments[i], looks, int(i),
                                                  &ringCentre->transform(), spectatorController);
    levelManager->envs.push_back(env);
  }

  // Fighters: the player on the left facing right, the bot on the right facing left.
  engine::GameObject* playerRoot = world.CreateGameObject("Player");
  playerRoot->transform().SetPosition({-1.1f, 0, 0});
  playerRoot->transform().SetEulerAngles({0, 90, 0});
  auto* player = playerRoot->AddComponent<CharacterMove>();
  player->LoadMovesFromContent();
  std::vector<engine::GameObject*> playerModels = BuildFighter(world, playerRoot, looks.storeFighters);

  engine::GameObject* botRoot = world.CreateGameObject("Bot");
  botRoot->transform().SetPosition({1.1f, 0, 0});
  botRoot->transform().SetEulerAngles({0, 270, 0});
  auto* bot = botRoot->AddComponent<CharacterMove>();
  bot->LoadMovesFromContent();
  std::vector<engine::GameObject*> botModels = BuildFighter(world, botRoot, looks.botLooks);
  player->otherPuncher = bot;
  bot->otherPuncher = player;

  // The referee walks behind the fighters, between their shadows.
  engine::GameObject* refereeRoot = world.CreateGameObject("Referee");
  refereeRoot->transform().SetPosition({0, 0, 1.6f});
  engine::GameObject* refereeModel = FighterModel::Build(world, looks.referee, refereeRoot,
                                                         FighterModel::Controller(world, FighterModel::kRefereeController));
  auto* referee = refereeRoot->AddComponent<RefreeMovement>();
  referee->playerShadow = &playerRoot->transform().Find("Shadow")->gameObject().transform();
  referee->botShadow = &botRoot->transform().Find("Shadow")->gameObject().transform();
  referee->animator = refereeModel ? refereeModel->GetComponent<engine::Animator>() : nullptr;
  referee->mesh = refereeModel;
  referee->offset = {0, 0, 0};

  // The camera rig: follows the fighters, turns between turns, swings at the end.
  engine::GameObject* rig = world.CreateGameObject("CameraRig");
  auto* follow = rig->AddComponent<CameraFollow>();
  follow->player = &playerRoot->transform();
  follow->enemy = &botRoot->transform();
  cameraSettings.ApplyTo(*follow);
  engine::GameObject* cameraObject = world.CreateGameObject("Main Camera", rig);
  cameraObject->SetTag("MainCamera");
  auto* camera = cameraObject->AddComponent<engine::Camera>();
  cameraSettings.ApplyTo(*camera);
  if (!looks.environments.empty()) camera->backgroundColor = looks.environments[0].background;
  cameraSettings.ApplyTo(*cameraObject->AddComponent<CamShake>());
  cameraObject->AddComponent<SlowMotionDelay>();
  engine::GameObject* confettiObject = world.CreateGameObject("Confetti", cameraObject);
  confettiObject->transform().SetLocalPosition({0, 1.5f, 3.0f});
  auto* confetti = confettiObject->AddComponent<engine::ParticleSystem>();
  cameraSettings.ApplyTo(*confetti);
  confetti->look = EffectLooks::For(confetti->preset);
  confetti->playOnAwake = false;
  follow->confetti = confetti;

  // The match screen.
  engine::Canvas* canvas = ui::MakeCanvas(world, "MatchCanvas");
  engine::GameObject& screen = canvas->gameObject();
  HealthBar* playerBar = BuildHealthBar(screen, "PlayerHealth", true, kPlayerBar);
  HealthBar* botBar = BuildHealthBar(screen, "BotHealth", false, kBotBar);
  player->healthBar = playerBar;
  bot->healthBar = botBar;
  engine::Text* levelText =
      ui::MakeText(screen, "LevelText", Layout::At({0.5f, 1}, {0, -240}, {600, 90}), "Level 1", 64, kWhite);
  engine::RectTransform* startPanel = ui::MakeRect(screen, "StartPanel", Layout::Fill());
  ui::MakeImage(startPanel->gameObject(), "TapBackdrop", Layout::At({0.5f, 0}, {0, 420}, {820, 150}), "panel",
                {0.05f, 0.05f, 0.08f, 0.72f});
  ui::MakeText(startPanel->gameObject(), "TapToFight", Layout::At({0.5f, 0}, {0, 420}, {900, 120}), "TAP TO FIGHT",
               84, kWhite);
  ui::MakeImage(startPanel->gameObject(), "Hand", Layout::At({0.5f, 0}, {0, 260}, {140, 140}), "hand", kWhite);
  startPanel->gameObject().SetActive(false);
  gameManager->startPanel = &startPanel->gameObject();
  gameManager->levelText = levelText;

  // The duel and the screens around it.
  AttackType1* duel = DuelBuilder::Build(world, player, bot, follow, cameraObject);
  MatchScreens::Build(world, screen, gameManager, upgrades, coins, duel);

  // The player's choice of fighter and the bot's look for the level.
  auto* selection = playerRoot->AddComponent<PlayerCharacterSelection>();
  for (std::size_t i = 0; i < playerModels.size(); ++i) {
    selection->characters.push_back(playerModels[i]);
    selection->characterImageList.push_back(looks.storeFighters[i].portrait);
  }
  selection->characterMove = player;
  selection->characterHeadImage = playerBar->portrait.Get();
  for (std::size_t i = 0; i < botModels.size(); ++i) {
    levelManager->characters.push_back(botModels[i]);
    levelManager->enemyImages.push_back(looks.botLooks[i].portrait);
  }
  levelManager->enemyHeadImage = botBar->portrait.Get();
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
