// Sessions recorded and replayed end to end: a headless autoplayed run and a run of jittery frame
// times with presses, focus and pause changes verify frame for frame; a changed outcome is
// reported at the checkpoint where it parts, with its field, and an answer that cannot come by its
// recorded frame at that frame.
#include <gtest/gtest.h>

#include <bit>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <set>
#include <string>

#include "app/desktop_runner.hpp"
#include "app/replay_command.hpp"
#include "app/run_log.hpp"
#include "app/run_parts.hpp"
#include "engine/headless_host.hpp"
#include "engine/world.hpp"
#include "replay/recorder.hpp"
#include "replay/replay_file.hpp"
#include "sdk/executor.hpp"

namespace {

class ReplaySession : public ::testing::Test {
 protected:
  void SetUp() override {
    char pattern[] = "/tmp/ringside-replay-test-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    dir_ = pattern;
    std::filesystem::create_directories(dir_ + "/data");
  }
  void TearDown() override { std::filesystem::remove_all(dir_); }

  // `ringside replay FILE --verify`: the exit code, with what it printed in `out`.
  int Verify(const std::string& file, std::string& out) {
    ::testing::internal::CaptureStdout();
    const int code = runner::RunReplayCommand({file, false, true, false}, nullptr);
    out = ::testing::internal::GetCapturedStdout();
    return code;
  }

  std::string dir_;
};

TEST_F(ReplaySession, AnAutoplayedHeadlessRunVerifiesAndAChangedOutcomePartsAtItsCheckpoint) {
  runner::DesktopOptions options;
  options.headless = true;
  options.autoplay.on = true;
  options.autoplay.levels = 1;
  options.seed = 2;
  options.frames = 1500;
  options.dataPath = dir_ + "/data";
  options.record = dir_ + "/run.replay";
  ::testing::internal::CaptureStdout();
  ASSERT_EQ(runner::RunDesktop(options), 0);
  ::testing::internal::GetCapturedStdout();

  std::string out;
  EXPECT_EQ(Verify(options.record, out), 0);
  EXPECT_EQ(out, "replay verified: 1500 frames, 25 checkpoints\n");

  // The coins of the third checkpoint as another build would have had them.
  std::string error;
  std::optional<replay::Replay> recording = replay::ReadFile(options.record, error);
  ASSERT_TRUE(recording) << error;
  replay::Checkpoint& third = recording->checkpoints.at(2);
  for (StateDigest::Field& field : third.digest.fields) {
    if (field.name == "coins") field.hash ^= 1;
  }
  third.digest.total ^= 1;
  ASSERT_TRUE(replay::WriteFile(*recording, dir_ + "/changed.replay", error)) << error;
  EXPECT_EQ(Verify(dir_ + "/changed.replay", out), runner::kReplayPartedExitCode);
  EXPECT_EQ(out, "replay parted from the recording at frame 180: coins differ\n");

  // An answer written down as reaching the game before the frame it can come: the replay says so
  // at that frame instead of waiting for it.
  recording = replay::ReadFile(options.record, error);
  ASSERT_TRUE(recording) << error;
  std::size_t frame = 0;
  while (frame < recording->frames.size() && recording->frames[frame].answers.empty()) ++frame;
  ASSERT_LT(frame, recording->frames.size());
  ASSERT_GT(frame, 0u);
  recording->frames[frame - 1].answers.push_back(recording->frames[frame].answers.front());
  recording->frames[frame].answers.erase(recording->frames[frame].answers.begin());
  ASSERT_TRUE(replay::WriteFile(*recording, dir_ + "/early.replay", error)) << error;
  EXPECT_EQ(Verify(dir_ + "/early.replay", out), runner::kReplayPartedExitCode);
  EXPECT_EQ(out, "replay parted from the recording at frame " + std::to_string(frame) +
                     ": 1 outside answer(s) recorded at frame " + std::to_string(frame) + " did not come by then\n");
}

// A window's frames: every one a different length, presses and typed keys now and then, the focus
// lost and the game paused between frames and inside one, as a desktop host delivers them.
class JitteryHost final : public engine::HeadlessHost {
 public:
  double FrameDelta() override {
    seed_ = seed_ * 6364136223846793005ull + 1442695040888963407ull;
    return 1.0 / 144.0 + static_cast<double>(seed_ >> 40) / static_cast<double>(1ull << 24) * (1.0 / 20.0);
  }
  void PollInput(engine::World& world) override {
    const uint64_t frame = world.time().frameCount;
    const glm::vec2 centre{270.0f, 480.0f};
    if (frame % 97 == 40) world.input().QueuePointerDown(centre);
    if (frame % 97 == 44) world.input().QueuePointerUp(centre + glm::vec2(3.0f, -2.0f));
    if (frame % 131 == 7) world.input().QueueKeyDown(engine::Keys::Escape);
    if (frame % 131 == 9) world.input().QueueKeyUp(engine::Keys::Escape);
    if (frame == 500) world.NotifyFocus(false);
    if (frame == 530) world.NotifyFocus(true);
  }

 private:
  uint64_t seed_ = 12345;
};

TEST_F(ReplaySession, ARunOfVariableFrameTimesWithInputAndLifecycleReplaysBitExactlyHeadless) {
  const std::string file = dir_ + "/window.replay";
  const std::string data = dir_ + "/data";
  constexpr int kFrames = 900;
  {
    runner::DesktopOptions options;
    options.seed = 5;
    options.dataPath = data;
    RunLog log(false);
    JitteryHost host;
    host.SetDataPath(data);
    host.SetScreen({540, 960, 160});
    std::string error;
    std::unique_ptr<replay::Recorder> recorder = runner::BeginRecording(data, error);
    ASSERT_TRUE(recorder) << error;
    engine::World world(host, runner::parts::WorldSettings(options, data, log));
    auto answers = std::make_shared<sdk::ManualExecutor>([&world] { return world.time().realtime; });
    runner::DesktopOptions run = options;
    run.launch.executor = answers;
    runner::StartRecording(*recorder, world, run);
    runner::parts::LoadGame(world, run);
    for (int i = 0; i < kFrames; ++i) {
      if (i == 300) world.NotifyPause(true);  // minimised between frames, and back
      if (i == 320) world.NotifyPause(false);
      answers->RunAll();
      recorder->AnswersRan();
      world.Step();
    }
    host.EndRun(world);
    ASSERT_TRUE(runner::FinishRecording(*recorder, world, file));
    answers->SetClock(nullptr);
    engine::World::ClearCurrent();
  }

  std::string error;
  std::optional<replay::Replay> recording = replay::ReadFile(file, error);
  ASSERT_TRUE(recording) << error;
  std::set<uint64_t> steps;
  std::size_t inputs = 0, events = 0;
  for (const replay::Frame& f : recording->frames) {
    steps.insert(std::bit_cast<uint64_t>(f.delta));
    inputs += f.input.size();
    events += f.events.size();
  }
  ASSERT_EQ(recording->frames.size(), std::size_t(kFrames));
  EXPECT_GT(steps.size(), std::size_t(kFrames / 2));
  EXPECT_GT(inputs, 20u);
  EXPECT_EQ(events, 4u);
  EXPECT_EQ(recording->endEvents.size(), 3u);  // focus lost, paused, quit

  std::string out;
  EXPECT_EQ(Verify(file, out), 0);
  EXPECT_EQ(out, "replay verified: 900 frames, 15 checkpoints\n");
}

}  // namespace

namespace {

TEST_F(ReplaySession, ARecordingThatCannotBeWrittenIsRefusedBeforeTheSessionPlays) {
  runner::DesktopOptions options;
  options.headless = true;
  options.autoplay.on = true;
  options.seed = 2;
  options.dataPath = dir_ + "/data";
  options.record = dir_ + "/missing/run.replay";
  ::testing::internal::CaptureStdout();
  ::testing::internal::CaptureStderr();
  EXPECT_EQ(runner::RunDesktop(options), runner::kReplayRefusedExitCode);
  const std::string out = ::testing::internal::GetCapturedStdout();
  const std::string err = ::testing::internal::GetCapturedStderr();
  EXPECT_EQ(out, "") << "nothing was played";
  EXPECT_NE(err.find("--record: cannot write the replay " + options.record), std::string::npos) << err;
  EXPECT_FALSE(std::filesystem::exists(dir_ + "/data/ringside.log")) << "the game never started";
}

}  // namespace
