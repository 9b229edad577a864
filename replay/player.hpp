// Player: plays a recorded session back into a World. It is the World's host — a decorator over
// the real one (the headless host, or the window's, which still draws, sounds and paces the
// frames) that reports the recorded screen and device and feeds the recorded events — and the
// World's session tap, which puts the recorded time step and input into each frame, lets through
// only the lifecycle notifications and viewer calls it delivers itself, holds every outside answer
// until the frame it reached the game in the recording, and compares the state digests at the
// recorded checkpoints. The replay command drives it:
//
//   while (!player.done()) { player.BeforeAnswers(world); run the answers; player.BeforeFrame(world);
//                            world.Step(); }
//   player.Finish(world);
//
// An answer that has not come by its recorded frame, or a checkpoint whose digest differs (when
// verifying), is a divergence: the player stops there and says what parted, never waits.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "engine/host.hpp"
#include "engine/session_tap.hpp"
#include "replay/replay_file.hpp"

namespace replay {

class Player final : public engine::Host, public engine::SessionTap {
 public:
  // Carries out a recorded viewer call (its name and argument).
  using OutsideCall = std::function<void(const std::string& what, double value)>;

  struct Divergence {
    int64_t frame = 0;                // frames stepped when it was seen
    std::vector<std::string> fields;  // the digest's fields that differ, if a digest parted
    std::string what;                 // otherwise what happened
  };

  Player(const Replay& replay, engine::Host& real, bool verify, OutsideCall outside);

  // Delivers what reached the game before the next frame's answers ran; then after them.
  void BeforeAnswers(engine::World& world) { Deliver(world, Phase::BeforeAnswers); }
  void BeforeFrame(engine::World& world) { Deliver(world, Phase::BeforeFrame); }
  // Every recorded frame was played, or the replay parted from the recording.
  bool done() const { return divergence_.has_value() || next_ >= replay_.frames.size(); }
  // After the last frame: the recorded end-of-run notifications, then the final digest.
  void Finish(engine::World& world);

  int64_t framesPlayed() const { return static_cast<int64_t>(next_); }
  int checkpointsChecked() const { return checked_; }
  const std::optional<Divergence>& divergence() const { return divergence_; }

  // engine::Host
  double FrameDelta() override { return real_.FrameDelta(); }
  engine::ScreenInfo screen() const override;
  void PollInput(engine::World& world) override;
  void Draw(engine::World& world) override { real_.Draw(world); }
  void PlaySound(std::string_view clip, float volume) override { real_.PlaySound(clip, volume); }
  void ApplyScreenSettings(const engine::ScreenSettings& settings) override { real_.ApplyScreenSettings(settings); }
  std::string deviceModel() const override { return replay_.deviceModel; }
  std::string dataPath() const override { return real_.dataPath(); }
  void Quit() override { real_.Quit(); }

  // engine::SessionTap
  void BeginFrame(engine::World& world, double& realDelta) override;
  void FrameInput(engine::World& world, engine::InputState& input) override;
  bool Lifecycle(engine::World&, engine::LifecycleKind, bool) override { return delivering_; }
  bool Outside(engine::World&, std::string_view, double) override { return delivering_; }
  void Drained(engine::World& world, std::vector<engine::PostedWork>& batch) override;
  void EndFrame(engine::World& world) override;

 protected:
  // A replay never leaves the game for a browser.
  void DoOpenURL(std::string_view url) override;

 private:
  void Deliver(engine::World& world, Phase phase);
  void DeliverEvent(engine::World& world, const Event& event);
  void Check(engine::World& world, const Checkpoint& checkpoint);

  const Replay& replay_;
  engine::Host& real_;
  bool verify_;
  OutsideCall outside_;
  std::size_t next_ = 0;       // the frame to play next (the one playing, inside a step)
  bool delivering_ = false;
  std::size_t checkpoint_ = 0;  // the next checkpoint to compare
  int checked_ = 0;
  std::optional<Divergence> divergence_;
  // Where each answer reached the game in the recording, and the ones that came early.
  std::map<std::pair<std::string, uint64_t>, std::size_t> answerFrames_;
  std::vector<engine::PostedWork> held_;
  std::vector<std::size_t> heldFrames_;
  std::size_t answersDue_ = 0;  // answers recorded for the frame playing, not yet delivered
};

}  // namespace replay
