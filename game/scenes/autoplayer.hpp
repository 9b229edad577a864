// Autoplayer: a simulated player for headless runs, tools and tests. It plays the real scenes
// through the same input a person gives: it presses on the ring when the needle is near the centre
// (its accuracy sets how near), taps the upgrade buttons when the balance buys one, takes an
// offered rewarded video on the result screens (the multiplier, the revival) half of the time as
// drawn from its seed, and presses the result screens' buttons at their positions through the UI
// event system, never by calling handlers; the rating prompt it answers with a star count of its
// own seeded draws and RATE. It narrates the match as it goes — level, healths, each
// press's power and combo, blocks, knock-downs, results, coins, upgrades — and keeps a summary.
// In the sequence modes it presses the start control, taps each icon of the attack strip near the
// centre (the accuracy narrows a seeded spread), parrying the bot's icons the same way, and tells
// each score, block and hit.
// The balance simulator gives it a player model: an accuracy drawn per press from a distribution,
// a chance of taking a video per reason (multiplier, revival, upgrade, store), a buying policy;
// it counts the videos it takes by reason. Left unset they play exactly as described above.
// Every narrated line starts with the frame it happened at ("[f 412] "): a run with the same seed
// and `--screenshot --frames 412` pictures that moment.
//
// A component on an object that survives scene loads; it quits the application once it has
// played the number of matches asked for and the scene that follows has started (so the progress
// of the last match is stored).
#pragma once

#include <cstdint>
#include <functional>
#include <random>
#include <string>

#include <glm/vec2.hpp>

#include "engine/component.hpp"
#include "engine/event.hpp"
#include "engine/ref.hpp"

class AttackType1;
class AttackItem;
class CharacterMove;
class GameManager;
class SequenceDuel;
class UpgradeManager;
struct BlowTaken;

class Autoplayer : public engine::Component {
 public:
  using Component::Component;

  // Where each press's accuracy comes from: the fixed `accuracy`, or a draw per press from the
  // player's own generator (normal: mean a, deviation b; uniform: a to b), clamped to 0..1.
  struct AccuracyDraw {
    enum class Kind { Fixed, Normal, Uniform };
    Kind kind = Kind::Fixed;
    double a = 0, b = 0;
  };
  // What the player buys. Standard: the cheaper upgrade when affordable, at most three a level,
  // and (with visitsStore) the cheapest fighter when affordable. None buys nothing. Cheapest buys
  // the cheaper upgrade whenever affordable and never a fighter. Greedy buys upgrades whenever
  // affordable and (with visitsStore) the next fighter too.
  enum class Policy { Standard, None, Cheapest, Greedy };
  // The offered videos, by why they are offered (the simulator's own reasons, in this order).
  enum VideoReason { kMultiplierVideo, kRevivalVideo, kUpgradeVideo, kStoreVideo, kVideoReasons };

  struct Options {
    int matches = 3;         // matches to play before quitting; 0 plays on for ever
    double accuracy = 0.8;   // 0..1: how close to the centre the presses land
    AccuracyDraw accuracyDraw;
    std::uint32_t seed = 1;  // the player's own draws (the game's stay untouched)
    double videoChance = 0.5;  // how often an offered video is taken
    // Per reason, when set (0..1): the multiplier and revival offers in place of videoChance; an
    // upgrade video when no upgrade is affordable (once a level; never by default); a store visit
    // for a video (free coins or a video fighter; 0.25 a level from the third by default).
    double videoChances[kVideoReasons] = {-1, -1, -1, -1};
    Policy policy = Policy::Standard;
    // On the first turn of the run, Escape brings up the quit question and the player answers
    // no, so a played run goes through the keyboard's way back as well.
    bool triesQuitQuestion = false;
    // On the first turn of the run (after the quit question), the player opens the settings from
    // the start panel, turns the sound off and on again and closes them, all through the panel's
    // buttons.
    bool togglesSound = false;
    // At the start of a level whose balance buys the cheapest fighter for sale, the player opens
    // the store, slides to that fighter, buys it, chooses it and closes the store (the scene
    // reloads with it in the ring). Now and then, with a video to be had, the visit is for a
    // video instead: the free coins on a fighter it cannot afford yet, or a video fighter's unlock.
    bool visitsStore = false;
    // The privacy dialog, when it shows, is answered ACCEPT or REJECT as drawn from the seed.
    bool answersConsent = true;
  };
  struct Summary {
    int matches = 0, victories = 0, defeats = 0, revivals = 0;
    int videosWatched = 0, videosDeclined = 0, upgrades = 0, presses = 0;
    int knockDowns = 0, blocks = 0;
    int levelReached = 1;  // the level number on screen at the end
    int coins = 0;         // the balance at the end
    int videos[kVideoReasons] = {};  // videos started, by reason
    int lastTurns = 0;     // the player's attacking turns of the last match that ended
  };

  Options options;
  // Where the play-by-play goes; standard output when empty.
  std::function<void(const std::string&)> print;

  // Makes the autoplayer on its own object, kept across scene loads.
  static Autoplayer* Start(engine::World& world, const Options& options);
  const Summary& summary() const { return _summary; }
  // One line: matches, results, videos, upgrades, level and coins.
  std::string SummaryLine() const { return SummaryLine(_summary); }
  static std::string SummaryLine(const Summary& summary);
  // Narrates the summary line, as the autoplayer does when it quits.
  void SaySummary() { Say(SummaryLine()); }

  void Update() override;

 private:
  void Say(const std::string& line);
  void OnNewScene(GameManager& game);
  void Narrate(GameManager& game);
  bool TryUpgrade(GameManager& game);
  // Once a level, when no upgrade is affordable: a video for the cheaper one, by its chance.
  bool TryUpgradeVideo(UpgradeManager& upgrades);
  bool buysFighters() const { return options.policy == Policy::Standard || options.policy == Policy::Greedy; }
  void PlayDuel(GameManager& game, AttackType1& duel);
  // The sequence modes: the start control, then each icon of the strip tapped near the centre,
  // off by a seeded spread that the accuracy narrows.
  void PlaySequence(GameManager& game, SequenceDuel& duel);
  // Follows a sequence duel's strip scores and the fighters' blows, for the narration.
  void WatchSequence(SequenceDuel& duel);
  void TellScore(const AttackItem& item);
  void TellBlow(bool toPlayer, const BlowTaken& blow);
  // Tells how many attacking turns of the player's the match took.
  void TellTurns(const AttackType1* duel, const SequenceDuel* sequence);
  void PlayResult(GameManager& game);
  // Closes the new-move presentation through its button once it was watched; true while it is up.
  bool PlayNewCombo(GameManager& game);
  // Answers the rating prompt with a star count of its own draws and RATE, once it has slid in;
  // true while the prompt is up.
  bool PlayRatePrompt();
  // Escape, then "NO" on the quit question, once per run; true while it is going on.
  bool PlayQuitQuestion(GameManager& game);
  // The settings visit of togglesSound, one press per call; false when there is nothing to do.
  bool PlaySettings(GameManager& game);
  // Answers the privacy dialog once it has slid in; true while it is up.
  bool PlayConsent(GameManager& game);
  // The store visit of visitsStore, one press per call; false when there is nothing to do.
  bool PlayStore(GameManager& game);
  // Tells the pending press once its duel has taken it.
  void TellPress();
  // Presses at `pixel` now and releases on the next frame.
  void PressAt(glm::vec2 pixel);
  // Presses the centre of an active, interactable button object; false when it is not there.
  bool PressButton(engine::GameObject* object);
  bool Chance(double p);
  // The chance of taking a video for `reason`; `standard` when the options leave it unset.
  double VideoChance(VideoReason reason, double standard) const;
  // This press's accuracy, 0..1.
  double DrawAccuracy();
  static glm::vec2 RingPoint();

  std::mt19937 _random{1};
  bool _seeded = false;
  Summary _summary;
  bool _releasePending = false;
  bool _moveAwayPending = false;
  bool _announceMultiplier = false;
  glm::vec2 _releaseAt{0.0f};
  int _cooldownFrames = 0;

  // What this scene load has seen.
  engine::Ref<GameManager> _game;
  int _lastStatus = -1;
  float _pressTarget = -1;
  float _lastPower = -1;  // the needle's power last frame on this turn; <0: none yet
  // A press on the ring not told yet: told once the duel took it, with the power it read.
  engine::Ref<AttackType1> _pressDuel;
  int _pressesBefore = 0;
  int _upgradesThisLevel = 0;
  bool _upgradeVideoDecided = false;
  bool _resultDecided = false;
  bool _takeVideo = false;
  double _resultPressAt = 0;
  bool _newComboSeen = false;
  double _newComboCloseAt = 0;
  bool _resultCounted = false;
  bool _playerDown = false, _botDown = false;
  enum class QuitQuestion { NotAsked, EscapeDown, Asked, Done };
  QuitQuestion _quitQuestion = QuitQuestion::NotAsked;
  int _quitWaitFrames = 0;
  enum class SettingsVisit { NotOpened, Opened, SoundOff, SoundOn, Done };
  SettingsVisit _settingsVisit = SettingsVisit::NotOpened;
  int _settingsWaitFrames = 0;
  int _playerDefend = 0, _botDefend = 0;
  // The sequence duel of this scene load, once seen, and what its strip is at.
  engine::Ref<SequenceDuel> _sequence;
  engine::ScopedConnection _scoreTold, _playerBlows, _botBlows;
  int _exchangesTold = 0;
  engine::Ref<AttackItem> _tapIcon;  // the icon the drawn offset is for
  float _tapOffset = 0;              // where, in icon widths from the centre, the tap is aimed
  float _lastOffset = 0;             // the icon's offset last frame
  std::mt19937 _consentRandom{1};
  bool _consentAnswered = false;
  // The store visit: decided once per scene load, from draws of its own.
  std::mt19937 _storeRandom{1};
  enum class StoreGoal { Buy, FreeCoins, Unlock };
  enum class StoreVisit { Idle, Opened, Sliding, Acting, WaitingForCoins, WaitingForUnlock, Choosing, Closing, Done };
  StoreVisit _storeVisit = StoreVisit::Idle;
  StoreGoal _storeGoal = StoreGoal::Buy;
  int _storeTarget = -1;
  int _storeWaitFrames = 0;
  int _storeCoinsBefore = 0;
  int _storeLevel = 0;  // the level number of the last visit decided
  // The rating prompt's draws come from a generator of their own, so a prompt leaves the rest of
  // the run's choices as they were.
  std::mt19937 _rateRandom{1};
  enum class RatePrompt { Closed, Starring, Answered };
  RatePrompt _ratePrompt = RatePrompt::Closed;
  int _rateStars = 0;
};
