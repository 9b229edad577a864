// Recorder: the session tap of a run started with `--record FILE`. It writes down, frame by frame,
// the real time step, the screen size, the input events and typed text the host queued, the
// lifecycle notifications, the ad viewer's calls and which outside answers reached the game, and
// takes a digest of the game's state every kCheckpointFrames frames and at the end. The runner makes
// one (with the run's seed, options and the data folder's starting files) before the World, sets it
// as the World's tap, tells it when it has run the services' answers before a frame, and calls
// Finish after the run's end-of-run notifications.
#pragma once

#include <string>
#include <vector>

#include "engine/session_tap.hpp"
#include "replay/replay_file.hpp"

namespace replay {

inline constexpr int kCheckpointFrames = 60;

class Recorder final : public engine::SessionTap {
 public:
  // `start` holds the data folder's starting files (and whatever else is known before the World).
  explicit Recorder(Replay start) : replay_(std::move(start)) {}

  // What the run starts from besides its files: the seed, the host's device and the options.
  void SetStart(int seed, std::string deviceModel, nlohmann::json options) {
    replay_.seed = seed;
    replay_.deviceModel = std::move(deviceModel);
    replay_.options = std::move(options);
  }

  // The loop has run the services' answers for the coming frame (what reaches the game after this
  // and before the frame is delivered after them on replay).
  void AnswersRan() { phase_ = Phase::BeforeFrame; }

  // The run is over: the final digest, and the file written to `path`. False with `error` set
  // when it cannot be written.
  bool Finish(engine::World& world, const std::string& path, std::string& error);

  const Replay& replay() const { return replay_; }

  void BeginFrame(engine::World& world, double& realDelta) override;
  void FrameInput(engine::World& world, engine::InputState& input) override;
  bool Lifecycle(engine::World& world, engine::LifecycleKind kind, bool value) override;
  bool Outside(engine::World& world, std::string_view what, double value) override;
  void Drained(engine::World& world, std::vector<engine::PostedWork>& batch) override;
  void EndFrame(engine::World& world) override;

 private:
  void Add(Event event);

  Replay replay_;
  Phase phase_ = Phase::BeforeAnswers;
  bool inFrame_ = false;
  std::vector<Event> pending_;  // for the coming frame
};

}  // namespace replay
