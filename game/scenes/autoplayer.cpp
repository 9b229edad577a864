/*
 * Plays the game unattended by queueing pointer and key events, so the game's own screens react as
 * they would to a person. Update drives everything: it finishes a press already begun, sits out
 * pauses and videos, then offers the frame to one handler after another until one claims it by
 * returning true. A handler's progress lives in members, since a press takes effect only frames
 * later. Match state is reset when another GameManager appears; the summary and the random streams
 * run on. The told lines come from comparing the game's state with what was remembered from
 * earlier frames, plus signals in the sequence modes.
 */
#include "game/scenes/autoplayer.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include <fmt/format.h>

#include "engine/application.hpp"
#include "engine/button.hpp"
#include "engine/game_object.hpp"
#include "engine/input.hpp"
#include "engine/objects.hpp"
#include "engine/prefs.hpp"
#include "engine/rect_transform.hpp"
#include "engine/time.hpp"
#include "engine/world.hpp"
#include "game/match/attack_item.hpp"
#include "game/match/attack_sequance.hpp"
#include "game/match/attack_type1.hpp"
#include "game/match/attack_type2.hpp"
#include "game/match/character_move.hpp"
#include "game/match/game_manager.hpp"
#include "game/match/health_bar.hpp"
#include "game/match/level_manager.hpp"
#include "game/match/power_bar.hpp"
#include "game/match/store_manager.hpp"
#include "game/progression/upgrade_manager.hpp"
#include "game/scenes/new_combo_screen.hpp"
#include "game/scenes/rate_panel.hpp"
#include "game/services/ads_manager.hpp"
#include "game/services/gdpr_consent_window.hpp"
#include "game/services/rate_me.hpp"
#include "game/services/setting_manager.hpp"
#include "sdk/gma/mobile_ads.hpp"

namespace {

// How long the player watches a new move before closing its presentation: two turns of it.
constexpr double kNewComboWatchSeconds = 3.0;

// Accepts null, so a failed lookup can be passed straight in. A button that is shown but not
// interactable counts as unusable, which is how callers notice an offer that can't be taken.
bool Usable(const engine::GameObject* object) {
  if (!object || !object->activeInHierarchy()) return false;
  const auto* button = const_cast<engine::GameObject*>(object)->GetComponent<engine::Button>();
  return button && button->interactable();
}

// A blow may take more than is left, so health is floored at zero: -12 of 100 reads "0/100".
// Without a fighter or a bar the text is "?".
std::string Health(const CharacterMove* fighter) {
  if (!fighter || !fighter->healthBar) return "?";
  const HealthBar* bar = fighter->healthBar.Get();
  return fmt::format("{:.0f}/{:.0f}", std::max(0.0f, bar->currentHealth), bar->maxHeath);
}

// levelIndex counts from 0 and people from 1, so index 4 reads as level 5. With no LevelManager
// the answer is 1.
int LevelNumber(const LevelManager* levels) { return (levels ? levels->levelIndex : 0) + 1; }

// "1 match", "2 matches", "0 matches".
std::string Count(long long n, std::string_view one, std::string_view many) {
  return fmt::format("{} {}", n, n == 1 ? one : many);
}

// A price as the upgrade buttons show it ("1", "35", "1.2K"): one coin only when it reads "1".
std::string Coins(const std::string& shown) { return shown + (shown == "1" ? " coin" : " coins"); }

}  // namespace

// The object must outlive scene loads, because one run spans many matches. The options are set
// only after AddComponent, so whatever depends on them, such as the seeds, waits for the first
// Update.
Autoplayer* Autoplayer::Start(engine::World& world, const Options& options) {
  engine::GameObject* object = world.CreateGameObject("Autoplayer");
  engine::Objects::DontDestroyOnLoad(object);
  auto* player = object->AddComponent<Autoplayer>();
  player->options = options;
  return player;
}

// Wins and losses are counted as a result appears, but the match itself only when the next scene
// arrives. A line made on a result screen can therefore show one win more than its matches would
// explain.
std::string Autoplayer::SummaryLine(const Summary& s) {
  return fmt::format("Autoplay: {}, {} won, {} lost, {}; {}, {}, {}; {} watched, {} declined; {}; now at level {} with {}",
                     Count(s.matches, "match", "matches"), s.victories, s.defeats,
                     Count(s.revivals, "revival", "revivals"), Count(s.presses, "press", "presses"),
                     Count(s.blocks, "block", "blocks"), Count(s.knockDowns, "knock-down", "knock-downs"),
                     Count(s.videosWatched, "video", "videos"), s.videosDeclined,
                     Count(s.upgrades, "upgrade", "upgrades"), s.levelReached, Count(s.coins, "coin", "coins"));
}

void Autoplayer::Say(const std::string& line) {
  // The frame this happened in: World::Step counts from 1, as --frames does.
  const std::string said = fmt::format("[f {}] {}", engine::Time::frameCount(), line);
  // A print hook, when set, replaces standard output. Otherwise each line is flushed, so a log
  // read through a pipe keeps up with the play.
  if (print) {
    print(said);
  } else {
    std::printf("%s\n", said.c_str());
    std::fflush(stdout);
  }
}

glm::vec2 Autoplayer::RingPoint() {
  // The ring, clear of the buttons: the middle of the screen.
  return {engine::Screen::width() * 0.5f, engine::Screen::height() * 0.55f};
}

// Each call takes a value from the main random stream, so adding or skipping a call changes every
// later draw of a run with the same seed. A p of 0 never succeeds.
bool Autoplayer::Chance(double p) { return std::uniform_real_distribution<double>(0.0, 1.0)(_random) < p; }

// A negative setting means "not set" and yields the caller's standard. Zero is a real choice: that
// video is never taken.
double Autoplayer::VideoChance(VideoReason reason, double standard) const {
  const double set = options.videoChances[reason];
  return set >= 0 ? set : standard;
}

// A fixed accuracy takes nothing from the random stream. For a normal draw a is the mean and b the
// deviation; for a uniform one they are the two ends, accepted in either order.
double Autoplayer::DrawAccuracy() {
  const AccuracyDraw& draw = options.accuracyDraw;
  double accuracy = options.accuracy;
  if (draw.kind == AccuracyDraw::Kind::Normal) {
    accuracy = std::normal_distribution<double>(draw.a, std::max(0.0, draw.b))(_random);
  } else if (draw.kind == AccuracyDraw::Kind::Uniform) {
    accuracy = std::uniform_real_distribution<double>(std::min(draw.a, draw.b), std::max(draw.a, draw.b))(_random);
  }
  // std::clamp would let a NaN through, so anything not finite becomes 0 first. A draw of 1.3 ends
  // as 1.0 and one of -0.2 as 0.
  return std::isfinite(accuracy) ? std::clamp(accuracy, 0.0, 1.0) : 0.0;
}

// Queues only the pointer going down. The release is left to the next Update, at the same pixel,
// so that both land on the same button.
void Autoplayer::PressAt(glm::vec2 pixel) {
  engine::World::Require().input().QueuePointerDown(pixel);
  _releasePending = true;
  _releaseAt = pixel;
}

// True means the press was queued, not that the button has acted; that follows the release.
// Callers therefore move their own state on first and check the game's reaction in later frames.
// False means nothing was queued and the call can be repeated.
bool Autoplayer::PressButton(engine::GameObject* object) {
  if (!Usable(object)) return false;
  const auto* rect = object->GetComponent<engine::RectTransform>();
  if (!rect) return false;
  PressAt(rect->screenRect().center());
  return true;
}

void Autoplayer::Update() {
  // The same seed repeats the same choices. The rating box, the store and the privacy dialog have
  // streams of their own, derived from that seed, so whether they come up does not shift the draws
  // that decide the fighting.
  if (!_seeded) {
    _random.seed(options.seed);
    _rateRandom.seed(options.seed ^ 0x5eed5u);
    _storeRandom.seed(options.seed ^ 0x570feu);
    _consentRandom.seed(options.seed ^ 0xc0de5u);
    _seeded = true;
  }
  // Comes before the early returns below, so a press the duel has taken is told even in the frames
  // spent on the release or a pause.
  TellPress();
  engine::InputState& input = engine::World::Require().input();
  // A press at frame 10 is released at 11, and the pointer moves away at 12. Each of these steps
  // uses up its frame, so no handler can start a second press in between.
  if (_releasePending) {
    input.QueuePointerUp(_releaseAt);
    _releasePending = false;
    _moveAwayPending = true;
    return;
  }
  // The release step above returns first, so this runs one frame after the release was queued,
  // when the button has had it and the multiplier shown is the one taken.
  if (_announceMultiplier) {
    _announceMultiplier = false;
    if (GameManager* game = _game.Get()) Say(fmt::format("  Takes the video for x{}", game->ShownMultiplier()));
  }
  if (_moveAwayPending) {
    // A finger leaves the screen: the pointer no longer rests on the button it pressed, which
    // would otherwise count as "over the interface" for the next press on the ring. A frame after
    // the release, so the release itself lands on the button.
    input.QueuePointerMove(RingPoint());
    _moveAwayPending = false;
    return;
  }
  // Counts only after the release and the move away. With a pause of 2, a press at frame 10 leaves
  // 13 and 14 idle and the handlers run again at 15.
  if (_cooldownFrames > 0) {
    --_cooldownFrames;
    return;
  }
  // A video on screen is the viewer's business; the game is stopped meanwhile.
  if (auto video = gma::CurrentVideo(); video && video->playing()) return;

  GameManager* game = GameManager::Existing();
  if (!game) return;
  // The manager kept from the last frame no longer matches after a scene load, including a reload
  // of the same level. The reset must come before any handler reads state left from the old scene.
  if (_game.Get() != game) OnNewScene(*game);
  // OnNewScene may just have disabled the player because the run is complete; this stops the same
  // frame from playing on.
  if (!enabled()) return;
  // Placed ahead of Narrate, so the match's opening line waits until the presentation of the new
  // move is closed.
  if (PlayNewCombo(*game)) return;
  Narrate(*game);
  if (PlayConsent(*game)) return;
  if (PlayRatePrompt()) return;
  if (PlayQuitQuestion(*game)) return;
  if (PlaySettings(*game)) return;
  // A store visit under way goes on; a new one starts from the duel's turn, after the upgrades.
  if (_storeVisit != StoreVisit::Idle && PlayStore(*game)) return;

  // The result screens come first because a duel object may still exist behind them. An active
  // sequence duel is preferred to an AttackType1.
  if (game->status == GameStatus::SUCCESS || game->status == GameStatus::FAIL) {
    PlayResult(*game);
  } else if (SequenceDuel* sequence = SequenceDuel::Active()) {
    PlaySequence(*game, *sequence);
  } else if (AttackType1* duel = AttackType1::Existing()) {
    PlayDuel(*game, *duel);
  }
}

// A match is counted here, when the scene after its result arrives. A reload with no result behind
// it, such as the one after choosing another fighter, adds nothing. The quit question, the
// settings visit, the privacy answer and the last store level are left alone, since they are
// limited per run or per level and not per scene.
void Autoplayer::OnNewScene(GameManager& game) {
  if (_resultCounted) ++_summary.matches;
  _game = &game;
  _lastStatus = -1;
  _pressTarget = -1;
  _upgradesThisLevel = 0;
  _upgradeVideoDecided = false;
  _resultDecided = false;
  _resultCounted = false;
  _playerDown = _botDown = false;
  _newComboSeen = false;
  _storeVisit = StoreVisit::Idle;
  _sequence = nullptr;
  // The handlers belong to objects of the previous scene; they are let go before Narrate connects
  // to the new duel.
  _scoreTold.Disconnect();
  _playerBlows.Disconnect();
  _botBlows.Disconnect();
  _exchangesTold = 0;
  _tapIcon = nullptr;
  _summary.levelReached = LevelNumber(LevelManager::Existing());
  _summary.coins = engine::Prefs::GetInt("Coin", 0);
  // A limit of 0 plays on without end. With a limit of 3, the run ends when the scene after the
  // third result loads, not on the result screen itself.
  if (options.matches > 0 && _summary.matches >= options.matches) {
    Say(SummaryLine());
    SetEnabled(false);
    engine::Application::Quit();
  }
}

// Claims each frame while the panel shows, so nothing behind it is pressed. If the close button
// isn't usable when the watching time is over, the press is tried again on the next frame.
bool Autoplayer::PlayNewCombo(GameManager& game) {
  engine::GameObject* panel = game.newComboPanel.Get();
  if (!panel || !panel->activeInHierarchy()) return false;
  const double now = engine::Time::time();
  if (!_newComboSeen) {
    _newComboSeen = true;
    Say(fmt::format("  A new move is shown: {}", NewComboScreen::MoveName(engine::Prefs::GetInt("NewCombo"))));
    // Watches the move once before closing, as a player would.
    _newComboCloseAt = now + kNewComboWatchSeconds;
  }
  if (now >= _newComboCloseAt && PressButton(NewComboScreen::CloseButton(panel))) {
    Say("  Closes the new move");
    _newComboCloseAt = now + 1e9;  // one press; the panel goes with it
  }
  return true;
}

// Works by difference: it compares status, block counts and knock-downs with the values of the
// last call. It therefore has to run before the handlers that may end the frame early, or a
// short-lived change could be missed.
void Autoplayer::Narrate(GameManager& game) {
  AttackType1* duel = AttackType1::Existing();
  SequenceDuel* sequence = duel ? nullptr : SequenceDuel::Active();
  if (sequence && _sequence.Get() != sequence) WatchSequence(*sequence);
  CharacterMove* player = duel ? duel->player.Get() : sequence ? sequence->player.Get() : nullptr;
  CharacterMove* bot = duel ? duel->bot.Get() : sequence ? sequence->bot.Get() : nullptr;
  const int status = static_cast<int>(game.status);

  // A _lastStatus of -1 means the match has not been introduced. Nothing else is told or counted
  // until the status is WAIT and both fighters exist.
  if (_lastStatus == -1 && game.status == GameStatus::WAIT && player && bot) {
    const UpgradeManager* upgrades = UpgradeManager::Existing();
    Say(fmt::format("— Level {} — you {} hp, power {} · bot {} hp, power {} · {}", LevelNumber(LevelManager::Existing()), Health(player),
                    PowerBar::PowerText(player->powerMultiplier), Health(bot), PowerBar::PowerText(bot->powerMultiplier),
                    Count(upgrades ? upgrades->playerCoin : engine::Prefs::GetInt("Coin", 0), "coin", "coins")));
    _lastStatus = status;
  }
  if (_lastStatus == -1) return;

  // Blocks and knock-downs as they happen.
  auto watch = [&](CharacterMove* fighter, bool& wasDown, int& lastDefend, const char* blocks, const char* floored) {
    if (!fighter) return;
    // Blocks show as a fall in defendCount. A fall from 3 to 1 between two frames adds 2 to the
    // summary but tells one line; a rise is only remembered.
    if (fighter->defendCount < lastDefend) {
      _summary.blocks += lastDefend - fighter->defendCount;
      Say(fmt::format("    {}", blocks));
    }
    lastDefend = fighter->defendCount;
    // Counts the moment of falling, not each frame on the floor. A fighter who falls dead is left
    // to the result line.
    if (fighter->knockDown && !wasDown && !fighter->isDead) {
      ++_summary.knockDowns;
      Say(fmt::format("    {}", floored));
    }
    wasDown = fighter->knockDown;
  };
  watch(player, _playerDown, _playerDefend, "You block a blow", "You are knocked down!");
  watch(bot, _botDown, _botDefend, "The bot blocks a blow", "The bot is knocked down!");

  // The end of an exchange is told when the next one waits to start, as only then are both the new
  // count and the final health known. Before the first exchange _exchangesTold is 0, so no end is
  // told.
  if (sequence && sequence->exchanges != _exchangesTold && sequence->WaitingForStart()) {
    if (_exchangesTold > 0) Say(fmt::format("    The exchange ends: you {} · bot {}", Health(player), Health(bot)));
    _exchangesTold = sequence->exchanges;
    const int mine = sequence->SideIcons(true), theirs = sequence->SideIcons(false);
    Say(fmt::format("  Exchange {}: {} to strike, {} to parry", _exchangesTold, Count(mine, "icon", "icons"),
                    theirs));
  }

  // From here on only a change of status matters. The previous value is kept, because WAIT means
  // the end of a combo after START but a revival after FAIL.
  if (status == _lastStatus) return;
  const auto previous = static_cast<GameStatus>(_lastStatus);
  _lastStatus = status;
  if (previous == GameStatus::START && game.status == GameStatus::WAIT && duel) {
    Say(fmt::format("    {} combo of {} ends: you {} · bot {}", duel->punchPlayer ? "Your" : "The bot's",
                    duel->comboCount, Health(player), Health(bot)));
  } else if (game.status == GameStatus::START && duel && !duel->punchPlayer) {
    // Only the bot's attack is announced here; the player's own is told by TellPress with its
    // power.
    Say("  The bot attacks");
  } else if (game.status == GameStatus::SUCCESS) {
    ++_summary.victories;
    _resultCounted = true;
    const LevelManager* levels = LevelManager::Existing();
    Say(fmt::format("  Victory! The level pays {}", Count(levels && levels->current ? levels->current->coin : 0, "coin", "coins")));
    TellTurns(duel, sequence);
  } else if (game.status == GameStatus::FAIL) {
    ++_summary.defeats;
    _resultCounted = true;
    Say(fmt::format("  Defeat. The consolation is {}", Count(game.failCoin, "coin", "coins")));
    TellTurns(duel, sequence);
  } else if (previous == GameStatus::FAIL && game.status == GameStatus::WAIT) {
    // A revival takes back the defeat counted on the way in. Losing, being revived and then
    // winning ends as one revival, one victory and no defeat. The decision flag is cleared too, so
    // the next result screen gets a choice of its own.
    ++_summary.revivals;
    --_summary.defeats;  // revived: the match goes on
    _resultCounted = false;
    _resultDecided = false;
    Say("  Revived for one more hit");
  }
}

// Policy None never buys, and Standard stops after three purchases in a scene. True means a button
// was pressed, so the caller must leave the rest of its turn for a later frame.
bool Autoplayer::TryUpgrade(GameManager&) {
  UpgradeManager* upgrades = UpgradeManager::Existing();
  if (!upgrades || options.policy == Policy::None) return false;
  if (options.policy == Policy::Standard && _upgradesThisLevel >= 3) return false;
  // Takes the cheaper of two affordable upgrades, with a tie going to power. At 120 for power and
  // 100 for health, both within reach, it is health; with only one in reach, it is that one.
  const bool power = upgrades->CanAffordPower() && (!upgrades->CanAffordHealth() ||
                                                    upgrades->upgradePowerCost <= upgrades->upgradeHealthCost);
  const bool health = !power && upgrades->CanAffordHealth();
  if (!power && !health) return TryUpgradeVideo(*upgrades);
  UpgradeButton& button = power ? upgrades->power : upgrades->health;
  engine::GameObject* object = button.button ? &button.button->gameObject() : nullptr;
  const float cost = power ? upgrades->upgradePowerCost : upgrades->upgradeHealthCost;
  if (!PressButton(object)) return false;
  ++_upgradesThisLevel;
  ++_summary.upgrades;
  Say(fmt::format("  Buys a {} upgrade for {}", power ? "power" : "health", Coins(PowerBar::PowerText(cost))));
  // Gives the purchase time to go through before the costs and the balance are read again for
  // another one.
  _cooldownFrames = 3;
  return true;
}

bool Autoplayer::TryUpgradeVideo(UpgradeManager& upgrades) {
  // Unset, the player never takes one, and draws nothing for it.
  if (_upgradeVideoDecided || options.videoChances[kUpgradeVideo] <= 0) return false;
  // While no video is ready the decision stays open. It is drawn once per scene, the first time
  // one is available, or a low chance would be tried every frame until it came up.
  const AdsManager* ads = AdsManager::Existing();
  if (!ads || !ads->isAvailabilityRV) return false;
  _upgradeVideoDecided = true;
  if (!Chance(options.videoChances[kUpgradeVideo])) return false;
  // Neither upgrade is affordable here, so the video goes to the cheaper one, a tie again going to
  // power.
  const bool power = upgrades.upgradePowerCost <= upgrades.upgradeHealthCost;
  UpgradeButton& button = power ? upgrades.power : upgrades.health;
  if (!PressButton(button.button ? &button.button->gameObject() : nullptr)) return false;
  ++_summary.videosWatched;
  ++_summary.videos[kUpgradeVideo];
  Say(fmt::format("  Watches a video for a {} upgrade", power ? "power" : "health"));
  _cooldownFrames = 3;
  return true;
}

// Holds the play while the box is open: first a star, then the submit button, then waiting for it
// to close. Seeing it closed resets the steps, so a later box is answered afresh.
bool Autoplayer::PlayRatePrompt() {
  RateMe* rate = RateMe::Existing();
  if (!rate || !rate->isOpenPanel) {
    _ratePrompt = RatePrompt::Closed;
    return false;
  }
  // Buttons that slide are pressed where they come to rest.
  if (!rate->settled() || _ratePrompt == RatePrompt::Answered) return true;
  RateMeStars* stars = rate->_rateMeStars.Get();
  if (!stars) return true;
  switch (_ratePrompt) {
    case RatePrompt::Closed: {
      // Stars are numbered from 1 and the array from 0, hence the -1 below. A press that fails
      // leaves the step unchanged, and the next frame draws a new number.
      _rateStars = std::uniform_int_distribution<int>(1, static_cast<int>(stars->stars.size()))(_rateRandom);
      const engine::Button* star = stars->stars[_rateStars - 1].starButton.Get();
      if (star && PressButton(&const_cast<engine::Button*>(star)->gameObject())) {
        _ratePrompt = RatePrompt::Starring;
        _cooldownFrames = 20;
      }
      return true;
    }
    case RatePrompt::Starring:
      if (PressButton(RatePanel::SubmitButton(*rate))) {
        Say(fmt::format("  The rating box: {} and RATE{}", Count(_rateStars, "star", "stars"),
                        _rateStars >= RateMe::kStoreStars ? ", off to the store page" : ""));
        _ratePrompt = RatePrompt::Answered;
      }
      return true;
    case RatePrompt::Answered:
      return true;
  }
  return true;
}

// Asked once per run. Escape goes down in one frame and up in the next; PressAt's pending release
// covers only the pointer, so the steps here do the same for the key.
bool Autoplayer::PlayQuitQuestion(GameManager& game) {
  engine::InputState& input = engine::World::Require().input();
  switch (_quitQuestion) {
    case QuitQuestion::Done:
      return false;
    case QuitQuestion::NotAsked: {
      AttackType1* duel = AttackType1::Existing();
      // Escape is tried only when the player may attack. Until then the answer is false and the
      // other handlers go on playing.
      if (!options.triesQuitQuestion || !duel || game.status != GameStatus::WAIT || !duel->PlayerMayAttack()) {
        return false;
      }
      input.QueueKeyDown(engine::Keys::Escape);
      _quitQuestion = QuitQuestion::EscapeDown;
      return true;
    }
    case QuitQuestion::EscapeDown:
      input.QueueKeyUp(engine::Keys::Escape);
      _quitQuestion = QuitQuestion::Asked;
      _quitWaitFrames = 0;
      return true;
    case QuitQuestion::Asked: {
      engine::GameObject* panel = game.quitPanel.Get();
      engine::Transform* no = panel && panel->activeInHierarchy() ? panel->transform().Find("Card") : nullptr;
      if (no) no = no->Find("NoButton");
      if (no && PressButton(&no->gameObject())) {
        Say("  Escape asks to quit: no, the match goes on");
        _quitQuestion = QuitQuestion::Done;
        _cooldownFrames = 2;
        return true;
      }
      // No question came up (no keyboard way back in this scene): carry on without it.
      if (++_quitWaitFrames > 30) _quitQuestion = QuitQuestion::Done;
      return true;
    }
  }
  return false;
}

// One visit per run, a step at a time. Before each further press the SettingManager must report
// the effect of the last one, so a toggle still under way isn't pressed twice.
bool Autoplayer::PlaySettings(GameManager& game) {
  if (!options.togglesSound || _settingsVisit == SettingsVisit::Done) return false;
  // A button of the open panel's card, when the panel shows.
  const auto onCard = [&game](const char* name) -> engine::GameObject* {
    engine::GameObject* panel = game.settingsPanel.Get();
    engine::Transform* card = panel && panel->activeInHierarchy() ? panel->transform().Find("Card") : nullptr;
    engine::Transform* button = card ? card->Find(name) : nullptr;
    return button ? &button->gameObject() : nullptr;
  };
  const SettingManager* settings = SettingManager::Existing();
  switch (_settingsVisit) {
    case SettingsVisit::NotOpened: {
      AttackType1* duel = AttackType1::Existing();
      if (!duel || game.status != GameStatus::WAIT || !duel->PlayerMayAttack()) return false;
      engine::GameObject* start = game.startPanel.Get();
      engine::Transform* gear = start ? start->transform().Find("SettingsButton") : nullptr;
      // A missing or unusable gear ends the visit for the whole run, rather than trying again on
      // each turn.
      if (!gear || !settings || !PressButton(&gear->gameObject())) {
        _settingsVisit = SettingsVisit::Done;  // no settings in this scene: carry on without them
        return false;
      }
      _settingsVisit = SettingsVisit::Opened;
      break;
    }
    case SettingsVisit::Opened:
      if (PressButton(onCard("SoundButton"))) _settingsVisit = SettingsVisit::SoundOff;
      break;
    case SettingsVisit::SoundOff:
      if (settings && !settings->Sound() && PressButton(onCard("SoundButton"))) _settingsVisit = SettingsVisit::SoundOn;
      break;
    case SettingsVisit::SoundOn:
      if (settings && settings->Sound() && PressButton(onCard("CloseButton"))) {
        Say("  Opens the settings, turns the sound off and on again, closes them");
        _settingsVisit = SettingsVisit::Done;
        _settingsWaitFrames = 0;
        _cooldownFrames = 2;
        return true;
      }
      break;
    case SettingsVisit::Done:
      return false;
  }
  // Each press is taken on its release a frame on; a panel that never answers is left behind.
  _cooldownFrames = 2;
  // Counts steps, not frames: the pause set above adds two idle frames to each, so giving up after
  // more than 60 steps takes about 180 frames.
  if (++_settingsWaitFrames > 60) _settingsVisit = SettingsVisit::Done;
  return true;
}

// While the dialog is up it claims the frame, also after the answer, until the panel has gone.
// With answersConsent off the dialog is ignored and play goes on.
bool Autoplayer::PlayConsent(GameManager& game) {
  engine::GameObject* panel = game.consentPanel.Get();
  if (!options.answersConsent || !panel || !panel->activeInHierarchy()) return false;
  auto* window = panel->GetComponent<GdprConsentWindow>();
  // Once it has slid in, and once: the press hides it, which takes a moment.
  if (!window || !window->Visible() || window->TransitionsActive() || _consentAnswered) return true;
  // An even draw. If the chosen button can't be pressed, nothing is remembered and the next frame
  // draws again.
  const bool accept = std::uniform_int_distribution<int>(0, 1)(_consentRandom) == 1;
  engine::Button* button = accept ? window->_acceptButton : window->_rejectButton;
  if (!button || !PressButton(&button->gameObject())) return true;
  _consentAnswered = true;
  Say(accept ? "  The privacy dialog: ACCEPT" : "  The privacy dialog: REJECT");
  _cooldownFrames = 2;
  return true;
}

// One store visit as a chain of steps: open, slide to the target, act on it, wait for coins or an
// unlock if a video was taken, choose the fighter, close. The duel handlers start it from Idle;
// after that Update calls it directly, ahead of the duel, until it reaches Done. True means the
// frame is used up.
bool Autoplayer::PlayStore(GameManager& game) {
  if (!options.visitsStore || _storeVisit == StoreVisit::Done) return false;
  StoreManager* store = StoreManager::Existing();
  if (!store || store->fighterCount() == 0) return false;
  const auto name = [store](int i) {
    return i >= 0 && std::size_t(i) < store->characterNames.size() ? store->characterNames[std::size_t(i)]
                                                                    : fmt::format("fighter {}", i);
  };
  const auto object = [](const auto& ref) -> engine::GameObject* { return ref ? &ref->gameObject() : nullptr; };
  if (_storeVisit == StoreVisit::Idle) {
    // One visit a level: the reload after a new choice plays the same level again.
    const int level = LevelNumber(LevelManager::Existing());
    if (_storeLevel == level) return false;
    AttackType1* duel = AttackType1::Existing();
    if (!duel || game.status != GameStatus::WAIT || !duel->PlayerMayAttack() || duel->oneTimeStart) return false;
    // Noted before a goal is found, so a level gets one look at the store even when nothing there
    // is worth a visit.
    _storeLevel = level;
    // The cheapest fighter for sale not owned yet, and the video fighter nearest the front.
    const int coins = engine::Prefs::GetInt("Coin", 0);
    int cheapest = -1, video = -1;
    for (int i = 0; i < store->fighterCount(); ++i) {
      if (StoreManager::Owned(i)) continue;
      // An entry of 1 marks a fighter unlocked by video; the others are for sale. The first video
      // fighter wins, and so does the first of two equal prices.
      if (store->unlockItem[std::size_t(i)] == 1) {
        if (video < 0) video = i;
      } else if (cheapest < 0 || store->prices[std::size_t(i)] < store->prices[std::size_t(cheapest)]) {
        cheapest = i;
      }
    }
    const AdsManager* ads = AdsManager::Existing();
    const bool videoReady = ads && ads->isAvailabilityRV;
    // The draw is made only when a video is ready and the level is at least 3, so earlier levels
    // take nothing from the store's stream.
    const bool wantsVideo = videoReady && level >= 3 &&
                            std::uniform_real_distribution<double>(0, 1)(_storeRandom) <
                                VideoChance(kStoreVideo, 0.25);
    // Buying comes first if the coins suffice. Otherwise, with the standard chance of 0.25 and
    // both kinds on offer, an unlock and free coins each come up in about one visit in eight. With
    // no video fighter left, the second draw is skipped and free coins get the full quarter.
    if (buysFighters() && cheapest >= 0 && coins >= store->prices[std::size_t(cheapest)]) {
      _storeGoal = StoreGoal::Buy;
      _storeTarget = cheapest;
    } else if (wantsVideo && video >= 0 && std::uniform_real_distribution<double>(0, 1)(_storeRandom) < 0.5) {
      _storeGoal = StoreGoal::Unlock;
      _storeTarget = video;
    } else if (wantsVideo && cheapest >= 0) {
      _storeGoal = StoreGoal::FreeCoins;
      _storeTarget = cheapest;
    } else {
      return false;
    }
    engine::GameObject* start = game.startPanel.Get();
    engine::Transform* button = start ? start->transform().Find("StoreButton") : nullptr;
    if (!button || !PressButton(&button->gameObject())) return false;
    _storeVisit = StoreVisit::Opened;
    _storeWaitFrames = 0;
    _cooldownFrames = 2;
    return true;
  }
  // A visit that never gets anywhere is given up: close the store and play on.
  if (++_storeWaitFrames > 1200 && _storeVisit != StoreVisit::Closing) _storeVisit = StoreVisit::Closing;
  // The panel may take some frames to appear after the press. If it isn't up within 30 counted
  // frames, the visit is dropped.
  if (!store->isActivePanel) {
    if (_storeWaitFrames > 30) _storeVisit = StoreVisit::Done;
    return true;
  }
  // Buttons are left alone while the store is in motion, such as during a slide or while coins
  // fly.
  if (store->busy()) return true;
  const int v = store->wiewCharacter;
  switch (_storeVisit) {
    case StoreVisit::Opened:
      Say(fmt::format("  Opens the store: {}, {}", store->storeText ? store->storeText->text() : std::string(),
                      Count(store->coin, "coin", "coins")));
      _storeVisit = StoreVisit::Sliding;
      return true;
    case StoreVisit::Sliding:
      if (v == _storeTarget) {
        Say(fmt::format("  Slides to {} ({} of {})", name(v), v + 1, store->fighterCount()));
        _storeVisit = StoreVisit::Acting;
        return true;
      }
      // One press moves one place, and the position is read again before the next. From fighter 2
      // to fighter 5 that makes three presses to the right.
      PressButton(object(v < _storeTarget ? store->rightButton : store->leftButton));
      break;
    case StoreVisit::Acting:
      // The fighter may already be owned by the time this step is reached, so the visit goes
      // straight on to choosing.
      if (StoreManager::Owned(v)) {
        _storeVisit = StoreVisit::Choosing;
        return true;
      }
      if (_storeGoal == StoreGoal::Unlock) {
        if (!PressButton(object(store->unlockItemButton))) {
          _storeVisit = StoreVisit::Closing;
          return true;
        }
        Say(fmt::format("  Watches a video to unlock {}", name(v)));
        ++_summary.videosWatched;
        ++_summary.videos[kStoreVideo];
        _storeVisit = StoreVisit::WaitingForUnlock;
        _storeWaitFrames = 0;
        break;
      }
      // Tried before the free coins, because this step is entered again after a coin video and the
      // balance may now be enough.
      if (buysFighters() && PressButton(object(store->buyButton))) {
        Say(fmt::format("  Buys {} for {}", name(v), Count(store->prices[std::size_t(v)], "coin", "coins")));
        _storeVisit = StoreVisit::Choosing;
        break;
      }
      if (_storeGoal == StoreGoal::FreeCoins && PressButton(object(store->getFreeCoinButton))) {
        Say(fmt::format("  Watches a video for {} free coins", store->getMoreCoinValue));
        ++_summary.videosWatched;
        ++_summary.videos[kStoreVideo];
        // With the goal changed to Buy, a second pass that still can't afford the fighter falls
        // through to closing the store instead of watching again.
        _storeGoal = StoreGoal::Buy;  // one video per visit
        _storeCoinsBefore = store->coin;
        _storeVisit = StoreVisit::WaitingForCoins;
        _storeWaitFrames = 0;
        break;
      }
      _storeVisit = StoreVisit::Closing;
      return true;
    case StoreVisit::WaitingForCoins:
      // The coins count up in flight; the balance is paid when they land (busy() until then).
      if (store->coin > _storeCoinsBefore) {
        Say(fmt::format("  The store's balance is now {}", Count(store->coin, "coin", "coins")));
        _storeVisit = StoreVisit::Acting;
      } else if (_storeWaitFrames > 120) {
        // The wait was reset when the video was pressed, and Update returns early while one plays,
        // so the 120 frames measure only the time around it.
        _storeVisit = StoreVisit::Closing;
      }
      return true;
    case StoreVisit::WaitingForUnlock:
      if (StoreManager::Owned(v)) {
        Say(fmt::format("  {} is unlocked", name(v)));
        _storeVisit = StoreVisit::Choosing;
      } else if (_storeWaitFrames > 120) {
        _storeVisit = StoreVisit::Closing;
      }
      return true;
    case StoreVisit::Choosing:
      if (PressButton(object(store->useButton))) {
        Say(fmt::format("  Chooses {} for the ring", name(v)));
        _storeVisit = StoreVisit::Closing;
        break;
      }
      // The store closes whether or not the fighter could be chosen; the choice gets a single try.
      _storeVisit = StoreVisit::Closing;
      return true;
    case StoreVisit::Closing: {
      engine::Transform* top = store->storePanel ? store->storePanel->transform().Find("Top") : nullptr;
      engine::Transform* close = top ? top->Find("CloseButton") : nullptr;
      if (close && PressButton(&close->gameObject())) {
        // A selection that differs from the one before the visit is what tells a reload from a
        // plain close.
        Say(store->selectedCharacter != store->oldSelectedCharacter
                ? fmt::format("  Closes the store; the ring reloads with {}", name(store->selectedCharacter))
                : std::string("  Closes the store"));
        _storeVisit = StoreVisit::Done;
      }
      break;
    }
    case StoreVisit::Idle:
    case StoreVisit::Done:
      return false;
  }
  // Steps that break out of the switch are the pressing ones, and they pause for the button to
  // act. Steps that only move on have returned above and continue on the next frame.
  _cooldownFrames = 2;
  return true;
}

// Waits for the player's turn, spends coins if it can, then watches the needle frame by frame
// until it reaches this turn's target.
void Autoplayer::PlayDuel(GameManager& game, AttackType1& duel) {
  if (game.status != GameStatus::WAIT || !duel.PlayerMayAttack()) return;
  if (!duel.oneTimeStart && (TryUpgrade(game) || PlayStore(game))) return;
  const PowerBar* bar = duel.powerBar.Get();
  if (!bar) return;
  // The target is drawn once per turn and kept, as a new draw every frame would soon produce an
  // easy one. Accuracy 0.9 leaves a spread of 0.1; a draw of 0.5 then gives 1 - 0.05 = 0.95.
  // Perfect accuracy gives 1.0, capped at 0.97.
  if (_pressTarget < 0) {
    // The spread below the centre: a perfect player waits for the very top, a sloppy one takes less.
    const double spread = std::clamp(1.0 - DrawAccuracy(), 0.0, 1.0);
    _pressTarget = static_cast<float>(std::min(0.97, 1.0 - spread * std::uniform_real_distribution<double>(0, 1)(_random)));
  }
  const float power = bar->Power();
  // With long frames the needle jumps: the samples near the centre are a step apart, so the
  // target comes down by a step or the press would wait for a value the frames never show.
  const float step = _lastPower >= 0 ? std::abs(power - _lastPower) : 0.0f;
  _lastPower = power;
  // With a target of 0.95 and the needle going from 0.80 to 0.92, the step is 0.12 and the bar
  // drops to 0.88, so 0.92 is taken. On the first sample the step is 0 and the full target holds.
  if (power < std::min(_pressTarget, 1.0f - step)) return;
  _lastPower = -1;
  _pressTarget = -1;
  ++_summary.presses;
  // The duel reads the needle when it takes the press, a frame later, and the needle moves
  // meanwhile: the line waits for the power the attack was really chosen with.
  _pressDuel = &duel;
  // TellPress recognises the taken press by this count changing, so it has to be read before the
  // press is queued.
  _pressesBefore = duel.playerPresses;
  PressAt(RingPoint());
}

void Autoplayer::TellTurns(const AttackType1* duel, const SequenceDuel* sequence) {
  // The player's attacking turns: presses of the power bar; the player's exchanges of the
  // alternating strip (they start it); every exchange of the mixed strip.
  int turns = 0;
  if (duel) {
    turns = duel->playerPresses;
  } else if (const auto* alternating = dynamic_cast<const AttackType2*>(sequence)) {
    // The player has the odd exchanges: after 5 exchanges 3 were the player's, after 4 it was 2.
    // The cast also fails on a null sequence, which leaves the count at 0.
    turns = (alternating->exchanges + 1) / 2;
  } else if (sequence) {
    turns = sequence->exchanges;
  }
  _summary.lastTurns = turns;
  Say(fmt::format("    The match took {} of yours", Count(turns, "turn", "turns")));
}

// Called by Narrate only when the duel differs from the one remembered here, which keeps a blow
// from being told twice.
void Autoplayer::WatchSequence(SequenceDuel& duel) {
  _sequence = &duel;
  if (AttackSequance* strip = duel.attackSequance.Get()) {
    _scoreTold = strip->attack.Connect([this](AttackItem* item) {
      if (item) TellScore(*item);
    });
  }
  if (CharacterMove* p = duel.player.Get()) {
    _playerBlows = p->onBlowTaken.Connect([this](const BlowTaken& blow) { TellBlow(true, blow); });
  }
  if (CharacterMove* b = duel.bot.Get()) {
    _botBlows = b->onBlowTaken.Connect([this](const BlowTaken& blow) { TellBlow(false, blow); });
  }
}

void Autoplayer::TellScore(const AttackItem& item) {
  // The limits belong to the band above them: 0 is red, 0.1 orange, 0.25 already yellow and 0.5
  // already green.
  const char* band = item.damage <= 0 ? "red" : item.damage < 0.25f ? "orange" : item.damage < 0.5f ? "yellow" : "green";
  Say(fmt::format("  {} scores {:.2f} ({})", item.attack ? "Your strike" : "Your parry", item.damage, band));
}

void Autoplayer::TellBlow(bool toPlayer, const BlowTaken& blow) {
  if (blow.outcome == BlowTaken::Outcome::Blocked) return;  // told by the block watch
  Say(fmt::format("    {} for {:.0f}", toPlayer ? "The bot hits you" : "You hit the bot", blow.damage));
}

// Has two phases. Between exchanges it shops or taps the start panel; during one it follows the
// active icon and taps as it nears the chosen spot.
void Autoplayer::PlaySequence(GameManager& game, SequenceDuel& duel) {
  if (duel.WaitingForStart()) {
    if (game.status != GameStatus::WAIT && game.status != GameStatus::START) return;
    if (game.AnyPanelOpen()) return;
    if (!duel.oneTimeStart && (TryUpgrade(game) || PlayStore(game))) return;
    if (PressButton(duel.tapToStartPanel.Get())) {
      ++_summary.presses;
      Say("  Taps to start the exchange");
      _cooldownFrames = 2;
    }
    return;
  }
  AttackSequance* strip = duel.attackSequance.Get();
  AttackItem* icon = strip && strip->ready ? strip->active.Get() : nullptr;
  // An icon already scored is skipped until the strip moves on to another. The width must be
  // positive, as it divides the distance below.
  if (!icon || icon->done || strip->imageWidth <= 0) return;
  const auto* rect = icon->gameObject().GetComponent<engine::RectTransform>();
  if (!rect) return;
  // Distance from the centre in icon widths, positive to the right. With screenWidth 1080 and
  // imageWidth 125, an icon at 602.5 is at 0.5. The value falls as the icon scrolls left.
  const float offset = (rect->Resolve().origin.x - strip->screenWidth * 0.5f) / strip->imageWidth;
  if (_tapIcon.Get() != icon) {
    // Where this tap lands: the accuracy narrows the spread around the centre, either side of it.
    _tapIcon = icon;
    // One aim per icon. Accuracy 0.8 leaves a spread of 0.2, and a draw of -0.5 puts the tap at
    // -0.1, just after the icon has crossed the centre.
    const double spread = std::clamp(1.0 - DrawAccuracy(), 0.0, 1.0);
    const double off = spread * std::uniform_real_distribution<double>(-1.0, 1.0)(_random);
    _tapOffset = static_cast<float>(off);
    _lastOffset = offset;
    if (offset <= _tapOffset) _tapOffset = offset;  // already past the aim: tap at once
  }
  // The strip reads the tap a frame on, after another step of the scroll: aim a step early.
  const float step = std::max(0.0f, _lastOffset - offset);
  _lastOffset = offset;
  // At offset 0.03 with a step of 0.06, the icon will be at -0.03 when the tap is read. An aim of
  // -0.02 is met by then, so the tap goes out now.
  if (offset - step > _tapOffset) return;
  _tapIcon = nullptr;
  ++_summary.presses;
  PressAt(RingPoint());
}

// Polled every frame until the duel's press count moves, then told once and forgotten. The band is
// worked out from the power the duel recorded, not from the one seen when the press was queued.
void Autoplayer::TellPress() {
  AttackType1* duel = _pressDuel.Get();
  if (!duel) return;  // none pending, or its scene is gone
  if (duel->playerPresses == _pressesBefore) return;
  _pressDuel = nullptr;
  const PowerBand band = AttackType1::Band(duel->playerPressPower);
  Say(fmt::format("  You press at power {:.2f}: {}, {} blocked", duel->playerPressPower,
                  Count(band.comboCount, "move", "moves"), band.defendCount));
}

// Decides once per result screen whether to take the video, waits a moment as a person would, then
// presses either the offer or the plain way on.
void Autoplayer::PlayResult(GameManager& game) {
  const bool victory = game.status == GameStatus::SUCCESS;
  engine::GameObject* panel = victory ? game.successPanel.Get() : game.failPanel.Get();
  if (!panel || !panel->activeInHierarchy()) return;
  const double now = engine::Time::time();
  engine::GameObject* offer =
      victory ? (game.coinMultiplierImage ? &game.coinMultiplierImage->gameObject() : nullptr) : game.oneMoreHitButton.Get();
  engine::GameObject* way = victory ? game.noThanksButtonObject.Get() : game.retryButton.Get();
  if (!_resultDecided) {
    // Sampled once the offer is on screen: the screens decide usability when they open. A defeat
    // after a revival offers none, only the retry.
    const bool offered = offer && offer->activeInHierarchy();
    // After a victory it keeps waiting until the offer shows. After a defeat a visible retry
    // button is enough to go on without one.
    if (!offered && (victory || !way || !way->activeInHierarchy())) return;
    _resultDecided = true;
    // Chance is reached only for an offer that can be pressed, so the other cases draw nothing
    // here.
    _takeVideo = offered && Usable(offer) &&
                 Chance(VideoChance(victory ? kMultiplierVideo : kRevivalVideo, options.videoChance));
    // The wait is 0.3 to 3.5 seconds after a victory and 0.3 to 0.8 after a defeat.
    std::uniform_real_distribution<double> wait(0.3, victory ? 3.5 : 0.8);
    _resultPressAt = now + wait(_random);
    if (!_takeVideo) ++_summary.videosDeclined;
  }
  if (now < _resultPressAt) return;
  if (_takeVideo) {
    if (PressButton(offer)) {
      ++_summary.videosWatched;
      ++_summary.videos[victory ? kMultiplierVideo : kRevivalVideo];
      // The button takes the press when it is released, a frame on: the multiplier is told then.
      if (victory) {
        _announceMultiplier = true;
      } else {
        Say("  Takes the video for one more hit");
      }
    }
    _takeVideo = false;
    _resultPressAt = now + 1e9;  // whatever the video brings, nothing more to press on this screen
    return;
  }
  // The time is pushed out of reach only once the press is queued, so a button not yet usable is
  // tried again on the next frame.
  if (PressButton(way)) {
    Say(victory ? "  No, thanks: the plain reward" : "  Replays the level");
    _resultPressAt = now + 1e9;
  }
}
