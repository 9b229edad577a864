// The player's switches: sound and vibration read off while an ad plays and come back after, the
// sound player falling silent and returning each time; the toggles store what the player chose;
// button clicks, landed blows and heavy shakes reach the haptics library (and a controller's
// rumble for the blows); and the settings panel holds the duel while it is open.
#include "game/services/setting_manager.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "engine/audio_source.hpp"
#include "engine/image.hpp"
#include "engine/input.hpp"
#include "engine/prefs.hpp"
#include "engine/rect_transform.hpp"
#include "engine/scenes.hpp"
#include "engine/testing/log_capture.hpp"
#include "engine/testing/test_world.hpp"
#include "game/arena/audio_player.hpp"
#include "game/content/content.hpp"
#include "game/core/match_context.hpp"
#include "game/match/attack_type1.hpp"
#include "game/match/game_manager.hpp"
#include "game/services/rate_me.hpp"
#include "game/scenes/main_scene.hpp"
#include "game/services/ads_manager.hpp"
#include "sdk/gma/mobile_ads.hpp"
#include "sdk/haptics/haptics.hpp"
#include "tests/framework/ad_network_rig.hpp"

namespace {

using engine::testing::TestWorld;
using haptics::Haptics;
using haptics::HapticTypes;

// The haptics library is one per process: every test starts from a fresh one.
class HapticsReset : public ::testing::Test {
 protected:
  // Resetting before and after the body keeps a switched-off library or recorded pulses from
  // leaking in either direction, also to tests that do not use this fixture.
  HapticsReset() { Haptics::Reset(); }
  ~HapticsReset() override { Haptics::Reset(); }
};

using SettingsDuringAds = HapticsReset;

TEST_F(SettingsDuringAds, BothSwitchesReadOffWhileAVideoPlaysAndTheSoundPlayerFollows) {
  TestWorld tw;
  gma::NetworkSettings network;
  // With no load delay a video is ready within the few pumps below, which the availability check
  // depends on.
  network.loadLatencyMs = 0;
  AdNetworkRig rig(tw, network, true);
  // The sound player is assembled inside one Build call, so both sources, the clip list and the
  // music source are in place before the first frame runs.
  AudioPlayer* sound = tw.world().Build([&] {
    engine::GameObject* go = tw.Create("AudioPlayer");
    go->AddComponent<engine::AudioSource>()->playOnAwake = false;
    auto* music = tw.Create("Music", go)->AddComponent<engine::AudioSource>();
    // The source must not start by itself: the isPlaying check below is there to show that the
    // player started the music.
    music->playOnAwake = false;
    auto* player = go->AddComponent<AudioPlayer>();
    player->AudioList = AudioPlayer::ParseAudioList(
        *content::Parse(R"({"sounds": [{"name": "Crowd", "loop": true, "clips": [{"name": "crowd", "length": 8}]}]})",
                        "sounds.json"),
        "sounds.json");
    player->musicSource = music;
    return player;
  });
  auto* ads = tw.Create("Managers")->AddComponent<AdsManager>();
  auto* settings = tw.Create("Settings")->AddComponent<SettingManager>();
  tw.StepFrames(1);
  rig.Pump(4);
  // Both must hold before the ad. Without a loaded video nothing would be shown, and silence
  // during the ad would prove nothing if the music had never played.
  ASSERT_TRUE(ads->isAvailabilityRV);
  ASSERT_TRUE(sound->musicSource->isPlaying());

  // A snapshot of switches, library and sound output at the moment of the event. It has to be
  // taken inside the callback, because once the pumps are done the ad is over and everything is
  // back on.
  struct Seen {
    bool sound, haptic, active;
    float music;
    bool sfxMuted;
  };
  std::vector<Seen> seen;
  // The sound player subscribed first, so by the time this runs it has already followed.
  settings->SoundChangeAction.Add([&] {
    // The values are matched to the fields of Seen by position, so both orders must change
    // together.
    seen.push_back({settings->Sound(), settings->Haptic(), Haptics::HapticsActive(), sound->musicSource->volume,
                    sound->source->mute});
  });
  // The callbacks are empty because the reward is not under test. The pumps that follow must cover
  // the whole ad, from its start to its end.
  ads->ShowRewarded([] {}, [] {});
  rig.Pump(12);
  // An ASSERT, since the lines below index seen[0] and seen[1] and would read past the end if an
  // event were missing.
  ASSERT_EQ(seen.size(), 2u) << "SoundChangeAction at the ad's start and at its end";
  EXPECT_FALSE(seen[0].sound);
  EXPECT_FALSE(seen[0].haptic);
  EXPECT_FALSE(seen[0].active) << "no pulse under someone else's video";
  // Silence takes two forms: the music source drops to volume 0, while the source for effects is
  // muted.
  EXPECT_EQ(seen[0].music, 0.0f);
  EXPECT_TRUE(seen[0].sfxMuted);
  EXPECT_TRUE(seen[1].sound);
  EXPECT_TRUE(seen[1].haptic);
  EXPECT_TRUE(seen[1].active);
  EXPECT_EQ(seen[1].music, AudioPlayer::kMusicOnVolume);
  EXPECT_FALSE(seen[1].sfxMuted);
  // The toggles store only 0 or 1, so getting the fallback of -1 back means the key was never
  // written.
  EXPECT_EQ(engine::Prefs::GetInt("Sound", -1), -1) << "the ad never touches what the player stored";
  EXPECT_EQ(engine::Prefs::GetInt("Haptic", -1), -1);
}

using SettingToggles = HapticsReset;

TEST_F(SettingToggles, EachToggleStoresItsSwitchShowsItAndSendsItsEvent) {
  // The member pointers let one loop body drive either switch. The key serves both as the stored
  // preference's name and as the way to pick the icon.
  struct Case {
    const char* key;
    void (SettingManager::*press)();
    bool (SettingManager::*read)() const;
    const char* offIcon;
    const char* onIcon;
    const char* offEvent;
    const char* onEvent;
  };
  for (const Case& c : {Case{"Sound", &SettingManager::SoundButtonPressed, &SettingManager::Sound, "sound_off",
                             "sound_on", "Sent Event! Sound Disabled", "Sent Event! Sound Enabled"},
                        Case{"Haptic", &SettingManager::HapticButtonPressed, &SettingManager::Haptic, "vibration_off",
                             "vibration_on", "Sent Event! Haptic Disabled", "Sent Event! Haptic Enabled"}}) {
    SCOPED_TRACE(c.key);
    // The fixture resets once per test, but this loop runs two cases within one test, so the
    // second needs a reset of its own.
    Haptics::Reset();
    TestWorld tw;
    engine::testing::LogCapture log{tw.world()};
    auto* settings = tw.Create("Settings")->AddComponent<SettingManager>();
    engine::GameObject* panel = tw.Create("Panel");
    auto* sound = tw.Create("SoundIcon", panel)->AddComponent<engine::Image>();
    auto* haptic = tw.Create("HapticIcon", panel)->AddComponent<engine::Image>();
    // The icons are wired before the first frame, so that the starting state already shows in them
    // at the first sprite check.
    settings->soundImage = sound;
    settings->hapticImage = haptic;
    tw.StepFrames(1);
    engine::Image* icon = std::string(c.key) == "Sound" ? sound : haptic;
    EXPECT_TRUE((settings->*c.read)()) << "a fresh installation starts on";
    EXPECT_EQ(icon->sprite(), c.onIcon);

    (settings->*c.press)();
    // The first press goes from on to off. The fallback of -1 keeps a missing key from passing as
    // a stored 0.
    EXPECT_EQ(engine::Prefs::GetInt(c.key, -1), 0);
    EXPECT_FALSE((settings->*c.read)());
    EXPECT_EQ(icon->sprite(), c.offIcon);
    EXPECT_EQ(icon->color(), settings->disabledColor);
    EXPECT_TRUE(log.Contains(engine::LogLevel::Info, c.offEvent));
    // For "Sound" the comparison gives true, so the library must still be active; for "Haptic" it
    // gives false, so it must be off.
    EXPECT_EQ(Haptics::HapticsActive(), std::string(c.key) != "Haptic") << "the library follows vibration only";

    (settings->*c.press)();
    EXPECT_EQ(engine::Prefs::GetInt(c.key, -1), 1);
    EXPECT_EQ(icon->sprite(), c.onIcon);
    EXPECT_EQ(icon->color(), settings->enabledColor);
    EXPECT_TRUE(log.Contains(engine::LogLevel::Info, c.onEvent));
    // This holds in both cases: the sound switch never turned the library off, and the second
    // press on vibration turned it back on.
    EXPECT_TRUE(Haptics::HapticsActive());
  }
}

TEST_F(SettingToggles, AStoredSwitchHoldsInTheNextScene) {
  TestWorld tw;
  // Stored before the component exists, so its start meets the value as a choice made earlier.
  // "Sound" is left unset and must come up on.
  engine::Prefs::SetInt("Haptic", 0);
  auto* settings = tw.Create("Settings")->AddComponent<SettingManager>();
  tw.StepFrames(1);
  EXPECT_TRUE(settings->Sound());
  EXPECT_FALSE(settings->Haptic());
  EXPECT_FALSE(Haptics::HapticsActive()) << "told at start, before any toggle";
}

using HapticPulses = HapticsReset;

TEST_F(HapticPulses, TheFightersPulsesReachTheLibraryAndOnlyImpactsRumble) {
  TestWorld tw;
  tw.Create("Settings")->AddComponent<SettingManager>();
  tw.StepFrames(1);
  std::vector<int> rumbles;
  // The hook keeps the length of each rumble, which gives the checks below both a count and
  // durations to compare.
  Haptics::SetRumbleHook([&](const Haptics::Rumble& r) { rumbles.push_back(r.milliseconds); });
  MatchContext::Current().PlayHaptic("Success");
  MatchContext::Current().PlayHaptic("HeavyImpact");
  // An unknown name must be dropped without effect: four calls are made here, yet the library
  // lists three pulses.
  MatchContext::Current().PlayHaptic("NoSuchKind");
  Haptics::Haptic(HapticTypes::Selection);
  EXPECT_EQ(Haptics::Played(), (std::vector<HapticTypes>{HapticTypes::Success, HapticTypes::HeavyImpact,
                                                         HapticTypes::Selection}));
  ASSERT_EQ(rumbles.size(), 2u) << "a button click does not rumble";
  EXPECT_GT(rumbles[1], rumbles[0]) << "a heavy shake lasts longer than a landed blow";

  // The library is switched off directly, without the setting manager. ClearPlayed then empties
  // the list so that only the next pulse could fill it, while rumbles is not cleared and must stay
  // at 2.
  Haptics::SetHapticsActive(false);
  Haptics::ClearPlayed();
  MatchContext::Current().PlayHaptic("HeavyImpact");
  EXPECT_TRUE(Haptics::Played().empty());
  EXPECT_EQ(rumbles.size(), 2u) << "vibration off stills the controller too";
}

// The main scene: the gear on the start panel opens the settings, which hold the duel; every
// button clicks with a selection pulse and the "Button" sound, the pulse only while vibration is
// on.
class SettingsPanelTest : public HapticsReset {
 protected:
  void SetUp() override {
    // The screen size is fixed before the scene loads, because Ring() returns a point in the
    // pixels of this 540 by 960 screen.
    tw.host().SetScreen({540, 960, 160});
    MainScene::Register(tw.world());
    tw.world().scenes().LoadScene(MainScene::kMainIndex);
    tw.StepFrames(2);
    game = GameManager::Instance();
    // Existing only looks and creates nothing, so a scene without the manager leaves null here for
    // a test to catch.
    settings = SettingManager::Existing();
  }
  // A missing transform gives (-1, -1), a point off the screen. The tap then hits nothing and the
  // expectations after it fail, instead of a null pointer being followed.
  glm::vec2 Centre(engine::Transform* t) {
    return t ? t->gameObject().GetComponent<engine::RectTransform>()->screenRect().center() : glm::vec2(-1);
  }
  glm::vec2 CardButton(const char* name) {
    engine::Transform* card = game->settingsPanel->transform().Find("Card");
    return Centre(card ? card->Find(name) : nullptr);
  }
  // Counts from the start of the world, not since the last call, so tests compare running totals
  // or save an earlier count.
  int Clicks() {
    return int(std::count_if(tw.host().sounds().begin(), tw.host().sounds().end(),
                             [](const auto& s) { return s.clip == "button_click"; }));
  }
  int Selections() const { return int(std::count(Haptics::Played().begin(), Haptics::Played().end(), HapticTypes::Selection)); }
  static glm::vec2 Ring() { return {270, 530}; }

  // As a member of the derived fixture, the world is destroyed before the base destructor resets
  // the haptics library.
  TestWorld tw;
  GameManager* game = nullptr;
  SettingManager* settings = nullptr;
};

TEST_F(SettingsPanelTest, TheGearOpensThePanelWhichHoldsTheDuelUntilClosed) {
  ASSERT_NE(settings, nullptr);
  ASSERT_TRUE(game->settingsPanel);
  AttackType1* duel = AttackType1::Existing();
  ASSERT_NE(duel, nullptr);
  // The duel must already accept attacks; otherwise a press count of 0 behind the open panel would
  // prove nothing.
  ASSERT_TRUE(tw.StepUntil([&] { return duel->PlayerMayAttack(); }, 600));
  EXPECT_FALSE(game->settingsPanel->activeInHierarchy());

  tw.Tap(Centre(game->startPanel->transform().Find("SettingsButton")));
  EXPECT_TRUE(settings->isActiveSettingPanel);
  EXPECT_TRUE(game->settingsPanel->activeInHierarchy());
  EXPECT_EQ(Selections(), 1);
  EXPECT_EQ(Clicks(), 1);

  tw.Tap(Ring());
  tw.StepFrames(3);
  EXPECT_EQ(duel->playerPresses, 0) << "the open panel takes the tap";

  // Vibration off: the next clicks are heard but not felt.
  tw.Tap(CardButton("HapticButton"));
  EXPECT_FALSE(settings->Haptic());
  EXPECT_EQ(Selections(), 1) << "the library was switched off before the click's own pulse";
  tw.Tap(CardButton("CloseButton"));
  EXPECT_FALSE(settings->isActiveSettingPanel);
  EXPECT_FALSE(game->settingsPanel->activeInHierarchy());
  EXPECT_EQ(Selections(), 1);
  // Three clicks were heard, from the gear, the vibration switch and the close button, but only
  // the gear's was felt.
  EXPECT_EQ(Clicks(), 3);

  // The same point as before now counts, which shows that the panel, not a badly aimed tap, kept
  // the earlier count at 0.
  tw.Tap(Ring());
  tw.StepFrames(3);
  EXPECT_EQ(duel->playerPresses, 1) << "closed, the duel takes the next tap";
}

TEST_F(SettingsPanelTest, EscapeClosesTheSettingsBeforeAskingToQuit) {
  ASSERT_TRUE(tw.StepUntil([&] { return AttackType1::Existing()->PlayerMayAttack(); }, 600));
  tw.Tap(Centre(game->startPanel->transform().Find("SettingsButton")));
  ASSERT_TRUE(settings->isActiveSettingPanel);
  // Key down and key up get a frame each, so the game sees one complete press, and that one press
  // may close only the settings.
  tw.world().input().QueueKeyDown(engine::Keys::Escape);
  tw.StepFrames(1);
  tw.world().input().QueueKeyUp(engine::Keys::Escape);
  tw.StepFrames(1);
  EXPECT_FALSE(settings->isActiveSettingPanel);
  EXPECT_FALSE(game->quitPanel->activeSelf()) << "the question would open hidden behind the settings";
}

// The rating box sits over the match too: Escape answers it as its close button does.
TEST_F(SettingsPanelTest, EscapeClosesTheRatingBoxWithoutRatingBeforeAskingToQuit) {
  RateMe* rate = engine::Objects::FindObjectOfType<RateMe>();
  ASSERT_NE(rate, nullptr);
  rate->ShowOffer(true);
  // Escape is sent only after the box has settled, so the press meets a fully opened offer.
  ASSERT_TRUE(tw.StepUntil([&] { return rate->settled(); }, 600));
  tw.world().input().QueueKeyDown(engine::Keys::Escape);
  tw.StepFrames(1);
  tw.world().input().QueueKeyUp(engine::Keys::Escape);
  tw.StepFrames(1);
  EXPECT_FALSE(game->quitPanel->activeSelf()) << "the question would open hidden behind the rating box";
  // The box may take some frames to close, so its state is polled instead of read once.
  ASSERT_TRUE(tw.StepUntil([&] { return !rate->isOpenPanel; }, 600));
  // The fallback is 0, so a key never written and a stored 0 both count as not rated.
  EXPECT_EQ(engine::Prefs::GetInt("isRate", 0), 0);
  EXPECT_TRUE(tw.host().openedURLs().empty());
}

TEST_F(SettingsPanelTest, SoundOffSilencesTheButtonsAndTheCrowdAtOnce) {
  AudioPlayer* sound = AudioPlayer::Existing();
  ASSERT_NE(sound, nullptr);
  ASSERT_TRUE(sound->musicSource->isPlaying());
  ASSERT_TRUE(tw.StepUntil([&] { return AttackType1::Existing()->PlayerMayAttack(); }, 600));
  tw.Tap(Centre(game->startPanel->transform().Find("SettingsButton")));
  tw.Tap(CardButton("SoundButton"));
  EXPECT_EQ(engine::Prefs::GetInt("Sound"), 0);
  EXPECT_EQ(sound->musicSource->volume, 0.0f);
  // Taken after sound went off, so the next tap must add exactly one click, whatever was counted
  // before.
  const int clicks = Clicks();
  tw.Tap(CardButton("SoundButton"));
  EXPECT_EQ(Clicks(), clicks + 1) << "the click that switches sound on is heard";
  EXPECT_EQ(sound->musicSource->volume, AudioPlayer::kMusicOnVolume);
}

}  // namespace
