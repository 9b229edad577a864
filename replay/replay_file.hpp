// ReplayFile: a recorded session on disk and in memory. The file is text: a JSON header line (the
// format's name and version, the build's identity, the seed, the run's options, the data folder's
// starting files), one compact JSON line per frame that had anything besides the previous frame's
// time step (input events, lifecycle notifications, the ad viewer's calls, service answers, a new
// screen size), one line per checkpoint digest, a line of what came after the last frame, and an
// end line with the frame count and a CRC-32 of every byte before it. Doubles are written as their
// bits in hex, so a replay gets back exactly the time steps it was recorded with.
//
// The Recorder fills a Replay and writes it; `ringside replay` reads one back, refusing a damaged,
// truncated, foreign-version or foreign-build file with one clear error before anything plays.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/host.hpp"
#include "engine/input.hpp"
#include "game/match/state_digest.hpp"

namespace replay {

// Bumped whenever the file's meaning changes; a file of another version is refused.
inline constexpr int kFormatVersion = 1;
// The largest replay file read, and the largest data folder recorded, in bytes.
inline constexpr std::size_t kMaxFileBytes = 256u << 20;
inline constexpr std::size_t kMaxDataBytes = 16u << 20;

// The game's version with the replay format's: a replay plays only on the build that wrote it.
std::string BuildIdentity();
// The source revision this build was made from (a note only; empty when unknown).
std::string SourceRevision();

// When in a frame an outside event reached the game: before the service answers ran (between
// frames), after them and before the frame, or while the host polled inside the frame.
enum class Phase { BeforeAnswers, BeforeFrame, InPoll };

struct Event {
  enum class Kind { Focus, Pause, Quit, Outside };
  Kind kind = Kind::Focus;
  Phase phase = Phase::BeforeAnswers;
  bool flag = false;   // focused / paused
  std::string name;    // Outside: the call
  double value = 0;    // Outside: its argument
  bool operator==(const Event&) const = default;
};

struct Answer {
  std::string source;
  uint64_t index = 0;
};

struct Frame {
  double delta = 0;  // real seconds
  std::vector<engine::InputState::QueuedEvent> input;
  std::string text;
  std::vector<Event> events;
  std::vector<Answer> answers;
  engine::ScreenInfo screen;
};

struct Checkpoint {
  int64_t frame = 0;  // frames stepped when it was taken
  StateDigest digest;
};

struct DataFile {
  std::string name;   // a plain file name in the data folder
  std::string bytes;
};

struct Replay {
  std::string build = BuildIdentity();
  std::string revision = SourceRevision();
  int seed = 0;
  std::string deviceModel;
  nlohmann::json options = nlohmann::json::object();  // the run's options, as the app wrote them
  std::vector<DataFile> data;                          // the data folder's starting files
  std::vector<Frame> frames;                           // every frame stepped, in order
  std::vector<Event> endEvents;                        // what reached the game after the last frame
  std::vector<Checkpoint> checkpoints;
};

// The file's text for `replay`.
std::string Write(const Replay& replay);
// Writes `replay` to `path` (replacing it atomically); false with `error` set when it cannot.
bool WriteFile(const Replay& replay, const std::string& path, std::string& error);

// Reads a replay from `text`; none, with `error` saying what is wrong, when it is damaged,
// truncated, of another format version or made by another build.
std::optional<Replay> Read(const std::string& text, std::string& error);
// Read() of the file at `path` (at most kMaxFileBytes).
std::optional<Replay> ReadFile(const std::string& path, std::string& error);

}  // namespace replay
