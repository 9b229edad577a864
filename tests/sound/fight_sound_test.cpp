// A fight you can hear: the real main scene, played by the autoplayer, mixed by AudioOutput into
// OpenAL's wave writer in real time, and the file's loudness envelope read back. Every blow the
// fighters report (landed, blocked, knock-down, the last one) must stand clearly above the crowd
// bed at the moment it was reported, and so must the result's sting. A sound that is started but
// never reaches the speakers (a voice left stopped, a listener in the wrong place, a clip too
// quiet for the crowd) fails here, where the engine's own lists would still look right.
//
// The wave writer mixes at the pace of the wall clock, so the game is stepped at that pace too,
// and only for the few seconds of one short match. Its own executable: OpenAL reads its
// configuration once per process, before the first device opens.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <unistd.h>

#include "engine/event.hpp"
#include "engine/headless_host.hpp"
#include "engine/objects.hpp"
#include "engine/scenes.hpp"
#include "engine/world.hpp"
#include "framework/services/launch_options.hpp"
#include "game/match/character_move.hpp"
#include "game/match/game_manager.hpp"
#include "game/scenes/autoplayer.hpp"
#include "game/scenes/main_scene.hpp"
#include "render/audio_output.hpp"
#include "sdk/executor.hpp"
#include "sdk/gma/mobile_ads.hpp"

namespace {

using Clock = std::chrono::steady_clock;
constexpr double kStep = 1.0 / 60.0;

// The mix as the wave writer left it: interleaved 16-bit frames.
struct Wave {
  int rate = 0;
  int channels = 0;
  std::vector<int16_t> samples;
  double seconds() const { return channels && rate ? double(samples.size()) / channels / rate : 0.0; }
};

// Reads a canonical or extensible 16-bit PCM wave file; empty on anything else.
Wave ReadWave(const std::string& path) {
  Wave wave;
  std::ifstream in(path, std::ios::binary);
  std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  auto u16 = [&](std::size_t at) { return uint16_t(uint8_t(bytes[at]) | uint8_t(bytes[at + 1]) << 8); };
  auto u32 = [&](std::size_t at) { return uint32_t(u16(at)) | uint32_t(u16(at + 2)) << 16; };
  if (bytes.size() < 12 || bytes.compare(0, 4, "RIFF") != 0 || bytes.compare(8, 4, "WAVE") != 0) return wave;
  int bits = 0;
  for (std::size_t at = 12; at + 8 <= bytes.size();) {
    const std::string id = bytes.substr(at, 4);
    // The writer fills in the data size only when the device closes; the rest of the file counts.
    const std::size_t size = std::min<std::size_t>(u32(at + 4), bytes.size() - at - 8);
    if (id == "fmt " && size >= 16) {
      wave.channels = u16(at + 10);
      wave.rate = int(u32(at + 12));
      bits = u16(at + 22);
    } else if (id == "data" && bits == 16 && wave.channels > 0) {
      wave.samples.resize(size / 2);
      std::memcpy(wave.samples.data(), bytes.data() + at + 8, wave.samples.size() * 2);
      return wave;
    }
    at += 8 + size + (size & 1);
  }
  return Wave{};
}

// What a phone's or a laptop's speaker makes of the mix: next to nothing below 150 Hz. Two
// one-pole high-passes per channel.
std::vector<double> SmallSpeaker(const Wave& wave) {
  const double a = std::exp(-2.0 * M_PI * 150.0 / wave.rate);
  std::vector<double> out(wave.samples.size());
  for (int c = 0; c < wave.channels; ++c) {
    double low1 = 0, low2 = 0;
    for (std::size_t i = std::size_t(c); i < out.size(); i += std::size_t(wave.channels)) {
      const double x = wave.samples[i] / 32768.0;
      low1 += (1 - a) * (x - low1);
      const double high1 = x - low1;
      low2 += (1 - a) * (high1 - low2);
      out[i] = high1 - low2;
    }
  }
  return out;
}

// Root mean square of `samples` (interleaved, `channels` of them) over consecutive windows of
// `seconds`.
std::vector<double> Envelope(const std::vector<double>& samples, const Wave& wave, double seconds) {
  const std::size_t window = std::size_t(seconds * wave.rate) * std::size_t(wave.channels);
  std::vector<double> out;
  for (std::size_t from = 0; window && from + window <= samples.size(); from += window) {
    double sum = 0;
    for (std::size_t i = from; i < from + window; ++i) sum += samples[i] * samples[i];
    out.push_back(std::sqrt(sum / double(window)));
  }
  return out;
}

double Db(double level) { return 20.0 * std::log10(std::max(level, 1e-9)); }

// Something the test should hear: a blow a fighter reported, a fall's boom, or the result.
struct Moment {
  std::string what;
  double at = 0;  // seconds by the sound device's clock, which is the wave file's
};

class FightSound : public ::testing::Test {
 protected:
  // OpenAL reads its configuration at the process's first device, so the file and the wave it
  // names serve every test of a run of this executable.
  static void SetUpTestSuite() {
    Folder() = std::filesystem::temp_directory_path() / ("ringside-fight-sound-" + std::to_string(::getpid()));
    std::filesystem::remove_all(Folder());
    std::filesystem::create_directories(Folder());
    const std::string conf = (Folder() / "alsoft.conf").string();
    std::ofstream(conf) << "[general]\ndrivers = wave\nchannels = stereo\nsample-type = int16\nfrequency = 44100\n"
                           "[wave]\nfile = "
                        << (Folder() / "mix.wav").string() << "\n";
    // The suite runs with OpenAL's null driver named in the environment, which would win over
    // the file's.
    setenv("ALSOFT_CONF", conf.c_str(), 1);
    setenv("ALSOFT_DRIVERS", "wave", 1);
  }
  static void TearDownTestSuite() { std::filesystem::remove_all(Folder()); }
  static std::filesystem::path& Folder() {
    static std::filesystem::path folder;
    return folder;
  }

  void SetUp() override {
    wavePath_ = (Folder() / "mix.wav").string();
    std::filesystem::remove(wavePath_);
    folder_ = Folder() / ::testing::UnitTest::GetInstance()->current_test_info()->name();
    std::filesystem::create_directories(folder_);
  }
  void TearDown() override {
    world_.reset();
    engine::World::ClearCurrent();
    gma::Terminate();
  }

  void StartGame() {
    host_.SetDataPath(folder_.string());
    host_.SetScreen({540, 960, 160});
    engine::World::Settings settings;
    settings.seed = 11;
    settings.dataPath = folder_.string();
    settings.consoleLog = false;
    world_ = std::make_unique<engine::World>(host_, settings);
    world_->MakeCurrent();
    Pylon::LaunchOptions::Current().executor = answers_;
    MainScene::Register(*world_);
    world_->scenes().LoadScene(MainScene::kPreloaderIndex);
    Autoplayer::Options play;
    play.matches = 0;
    play.accuracy = 1.0;
    play.videoChance = 0;
    Autoplayer::Start(*world_, play)->print = [](const std::string&) {};
  }

  void Step() {
    answers_->RunAll();
    world_->Step();
  }

  GameManager* Game() const { return engine::Objects::FindObjectOfType<GameManager>(); }

  // Up to the first tap, silent and as fast as the machine goes: the loading screens are not what
  // these tests listen for.
  bool ReachMatch() {
    auto inMatch = [&] {
      const GameManager* game = Game();
      return game && engine::SceneManager::GetActiveScene().buildIndex == MainScene::kMainIndex &&
             game->status == GameStatus::WAIT;
    };
    for (int i = 0; i < 60 * 120 && !inMatch(); ++i) Step();
    return inMatch() && MainScene::Player() && MainScene::Bot();
  }

  // Plays on in real time, one step per sixtieth of a second of the wall clock, with the speakers
  // on the wave writer, until `done` (given the device's seconds) or 30 s of game time; then
  // reads the mix back. Blows the fighters report, the result and the falls' booms are noted as
  // moments.
  void Listen(const std::function<bool(double)>& done) {
    render::AudioOutput output;
    ASSERT_TRUE(output.Init());
    const Clock::time_point opened = Clock::now();
    // Moments are timed by the device's own clock, which is the file's: on a busy machine the
    // writer falls behind the wall clock and catches up in bursts.
    auto since = [&] { return output.deviceSeconds(); };
    auto listen = [&](CharacterMove* fighter, const char* who) {
      return fighter->onBlowTaken.Connect([this, &since, who](const BlowTaken& blow) {
        static constexpr const char* kOutcome[] = {"blocked", "hit", "knock-down", "death"};
        moments_.push_back({std::string(who) + " " + kOutcome[int(blow.outcome)], since()});
      });
    };
    engine::ScopedConnection onPlayer = listen(MainScene::Player(), "player");
    engine::ScopedConnection onBot = listen(MainScene::Bot(), "bot");
    std::size_t soundsSeen = host_.sounds().size();
    // A machine too busy to keep up stops at a minute of the wall clock rather than crawl on.
    for (int frame = 1; frame < 60 * 30 && !done(since()) && Clock::now() - opened < std::chrono::seconds(60); ++frame) {
      Step();
      output.Update(*world_);
      const GameStatus status = Game()->status;
      if (resultAt_ < 0 && (status == GameStatus::SUCCESS || status == GameStatus::FAIL)) {
        resultAt_ = since();
        moments_.push_back({"result", resultAt_});
      }
      for (; soundsSeen < host_.sounds().size(); ++soundsSeen) {
        if (host_.sounds()[soundsSeen].clip == "body_drop") moments_.push_back({"fall", since()});
      }
      std::this_thread::sleep_until(opened + std::chrono::duration_cast<Clock::duration>(
                                                 std::chrono::duration<double>(frame * kStep)));
    }
    const double listened = since();
    output.Shutdown();
    ASSERT_GT(listened, 1.0) << "the device keeps no clock to line the file up with";

    const Wave wave = ReadWave(wavePath_);
    ASSERT_GT(wave.rate, 0) << "no wave file from OpenAL's writer at " << wavePath_;
    ASSERT_GT(wave.seconds(), listened - 0.1) << "the writer stopped early";
    // Heard as most players hear it: through a small speaker.
    envelope_ = Envelope(SmallSpeaker(wave), wave, kWindow);
    // The crowd: the median level, most of the run being only the crowd.
    std::vector<double> sorted = envelope_;
    std::nth_element(sorted.begin(), sorted.begin() + std::ptrdiff_t(sorted.size() / 2), sorted.end());
    crowd_ = sorted[sorted.size() / 2];
  }

  bool Noted(const std::string& what) const {
    return std::any_of(moments_.begin(), moments_.end(), [&](const Moment& m) { return m.what == what; });
  }

  // Decibels above the crowd of the loudest 20 ms from just before `at` to a little after it: a
  // sound reaches the file with the writer's next update or two. A swing's whoosh, quieter, ends
  // about 80 ms before its blow.
  double OverCrowd(double at) const {
    const std::size_t from = std::size_t(std::max(0.0, at - 0.08) / kWindow);
    const std::size_t to = std::min(envelope_.size(), std::size_t((at + 0.15) / kWindow) + 1);
    double loudest = 0;
    for (std::size_t i = from; i < to; ++i) loudest = std::max(loudest, envelope_[i]);
    return Db(loudest) - Db(crowd_);
  }

  // Every moment at least `margin` dB above the crowd: four times its level for 12.
  void ExpectEveryMomentHeard(double margin) const {
    std::ostringstream heard;
    for (const Moment& m : moments_) heard << m.what << " at " << m.at << " s: " << OverCrowd(m.at) << " dB over the crowd\n";
    for (const Moment& m : moments_) {
      SCOPED_TRACE(m.what + " at " + std::to_string(m.at) + " s");
      EXPECT_GT(OverCrowd(m.at), margin) << heard.str();
    }
  }

  static constexpr double kWindow = 0.02;  // seconds of the loudness envelope's steps
  engine::HeadlessHost host_{kStep};
  std::shared_ptr<sdk::ManualExecutor> answers_ = std::make_shared<sdk::ManualExecutor>();
  std::unique_ptr<engine::World> world_;
  std::filesystem::path folder_;
  std::string wavePath_;
  std::vector<Moment> moments_;
  double resultAt_ = -1;
  std::vector<double> envelope_;
  double crowd_ = 0;
};

TEST_F(FightSound, EveryBlowAndTheResultStandAboveTheCrowd) {
  StartGame();
  ASSERT_TRUE(ReachMatch());
  CharacterMove* player = MainScene::Player();
  CharacterMove* bot = MainScene::Bot();
  // The player's first combo: the bot blocks its first move (a full-power press blocks none by the
  // duel's rules, so the block is set once the duel has loaded the combo) and falls to the others.
  bot->SetHealth(20);
  engine::ScopedConnection blockOnce = player->onComboStarted.Connect([bot, done = false](int) mutable {
    if (!done) bot->defendCount = 1;
    done = true;
  });
  // Up to the result and the second and a half its stings need.
  Listen([&](double now) { return resultAt_ >= 0 && now > resultAt_ + 1.5; });
  ASSERT_GE(resultAt_, 0) << "the match did not end within 30 s of game time or a minute of the wall clock";
  ASSERT_TRUE(Noted("bot blocked") && Noted("bot hit") && Noted("bot death"));
  EXPECT_GT(Db(crowd_), -45.0) << "the crowd bed itself is too quiet to set a scene";
  ExpectEveryMomentHeard(12.0);

  // One transient per blow: rises of the envelope above the crowd by the same margin, each
  // explained by a noted moment. A swing's whoosh comes just before its blow, a fall's boom up to
  // a second after it, and the stings ring on after the result.
  const double threshold = crowd_ * std::pow(10.0, 12.0 / 20.0);
  std::vector<double> unexplained;
  for (std::size_t i = 1; i < envelope_.size(); ++i) {
    if (envelope_[i] < threshold || envelope_[i - 1] >= threshold) continue;
    const double at = double(i) * kWindow;
    const bool explained = at > resultAt_ - 0.05 || std::any_of(moments_.begin(), moments_.end(), [&](const Moment& m) {
                             return at > m.at - 0.35 && at < m.at + 1.0;
                           });
    if (!explained) unexplained.push_back(at);
  }
  EXPECT_TRUE(unexplained.empty()) << "a rise at " << (unexplained.empty() ? 0.0 : unexplained[0]) << " s";
}

TEST_F(FightSound, AKnockDownIsHeardFromTheBlowToTheFall) {
  StartGame();
  ASSERT_TRUE(ReachMatch());
  CharacterMove* bot = MainScene::Bot();
  // Every heavy move floors the bot; its health lasts the combo.
  bot->knockDownRatio = 1.0f;
  double fallAt = -1;
  Listen([&](double now) {
    for (const Moment& m : moments_) {
      if (m.what == "fall") fallAt = m.at;
    }
    return fallAt >= 0 && now > fallAt + 0.5;
  });
  ASSERT_TRUE(Noted("bot knock-down")) << "no knock-down within 30 s of game time or a minute of the wall clock";
  ASSERT_GE(fallAt, 0) << "the fall made no sound";
  ExpectEveryMomentHeard(12.0);
}

}  // namespace
