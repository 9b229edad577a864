// ReplayCommand: `ringside --record FILE` and `ringside replay FILE [--window] [--verify]`.
//
// Recording: a run with a file to record into captures its data folder's starting files before its
// World loads (BeginRecording), hands the recorder its options and makes it the World's tap before
// the game loads (StartRecording), and writes the file after its end-of-run notifications
// (FinishRecording). Recorded runs answer the outside services on the main loop between frames, by
// the World's real clock (a manual executor), in a window too: an answer then reaches the game at a
// frame the recorded time steps decide, so the replay gets every one at the same frame.
//
// Replaying: the file is read and checked whole before anything plays (a damaged, truncated,
// foreign-version or foreign-build file is refused with one line and exit code 2); the data folder's
// starting files are written into a fresh temporary folder (never the player's own), and the World
// plays the recorded frames with a replay::Player as its host and tap, headless or through the window
// module. With --verify the state digests are compared at every checkpoint: "replay verified: N
// frames, K checkpoints" (exit 0), or the first frame where they part with the fields that differ
// (exit 1).
#pragma once

#include <functional>
#include <memory>
#include <string>

#include <nlohmann/json.hpp>

#include "app/desktop_runner.hpp"

class RunLog;
namespace engine {
class Host;
class World;
}  // namespace engine
namespace sdk {
class ManualExecutor;
}
namespace replay {
class Player;
class Recorder;
struct Replay;
}  // namespace replay

namespace runner {

inline constexpr int kReplayRefusedExitCode = 2;
inline constexpr int kReplayPartedExitCode = 1;

// The options of a run as a replay keeps them, and back (false with `error` on a malformed value).
nlohmann::json RecordedOptions(const DesktopOptions& options);
bool OptionsFromRecording(const nlohmann::json& recorded, DesktopOptions& options, std::string& error);

// A recorder for a run about to play on `dataPath`, holding the folder's files as they are now;
// null (with `error`) when they cannot be kept.
std::unique_ptr<replay::Recorder> BeginRecording(const std::string& dataPath, std::string& error);
// BeginRecording for a run that asked for one with --record: `recorder` is left null when none was
// asked for; false (after a line on standard error) when the folder's files cannot be kept.
bool BeginRecordingIfAsked(const DesktopOptions& options, const std::string& dataPath,
                           std::unique_ptr<replay::Recorder>& recorder);
// Gives the recorder the run's options (as LoadGame will get them) and makes it `world`'s tap.
void StartRecording(replay::Recorder& recorder, engine::World& world, const DesktopOptions& run);
// Writes the recording to options.record once the run's end-of-run notifications are done; false
// (and a line on standard error) when it cannot.
bool FinishRecording(replay::Recorder& recorder, engine::World& world, const std::string& path);

struct ReplayOptions {
  std::string file;
  bool window = false;
  bool verify = false;
  bool verbose = false;
};

// What the window module needs to play a replay in the window: the replay, the run's options (its
// data folder the temporary one), the player's settings; it answers the exit code.
struct WindowReplay {
  const replay::Replay* replay = nullptr;
  DesktopOptions options;
  bool verify = false;
};
using WindowReplayRun = int (*)(const WindowReplay& run, RunLog& log);

// Plays a World already made on `player` (as host) to its end: the shared loop of both replays.
// `answers` runs the services' answers; `running` (when set) turning false stops the replay early
// (the window was closed). Reports the outcome on standard output; the exit code.
int PlayReplay(replay::Player& player, engine::World& world, sdk::ManualExecutor& answers, bool verify,
               const std::function<bool()>& running = {});

// `ringside replay`: the exit code. `window` plays it in a window (null: --window fails).
int RunReplayCommand(const ReplayOptions& options, WindowReplayRun window);

}  // namespace runner
