/*
 * Builds a Replay in memory as the tap's callbacks arrive and writes it out in Finish. BeginFrame
 * opens a new entry that FrameInput, Drained and events during polling then fill. Events at other
 * times wait in pending_ for the next BeginFrame, or for Finish if no frame follows; phase_ and
 * inFrame_ decide which way an event goes.
 */
#include "replay/recorder.hpp"

#include "engine/input.hpp"
#include "engine/world.hpp"

namespace replay {

void Recorder::Add(Event event) {
  if (inFrame_ && phase_ == Phase::InPoll) {
    event.phase = Phase::InPoll;
    replay_.frames.back().events.push_back(std::move(event));
    return;
  }
  // Between frames, or late in one (after the input was taken): delivered before the next.
  event.phase = inFrame_ ? Phase::BeforeAnswers : phase_;
  // Keeps the order of arrival; an event after AnswersRan carries BeforeFrame, an earlier one
  // BeforeAnswers.
  pending_.push_back(std::move(event));
}

void Recorder::BeginFrame(engine::World& world, double& realDelta) {
  Frame frame;
  frame.delta = realDelta;
  frame.screen = world.host().screen();
  frame.events = std::move(pending_);
  pending_.clear();
  replay_.frames.push_back(std::move(frame));
  inFrame_ = true;
  phase_ = Phase::InPoll;
}

void Recorder::FrameInput(engine::World&, engine::InputState& input) {
  Frame& frame = replay_.frames.back();
  frame.input = input.queued();
  frame.text = input.queuedText();
  // Ends the polling phase: events later in this frame now go to pending_.
  phase_ = Phase::BeforeAnswers;
}

bool Recorder::Lifecycle(engine::World&, engine::LifecycleKind kind, bool value) {
  Event event;
  event.kind = kind == engine::LifecycleKind::Focus   ? Event::Kind::Focus
               : kind == engine::LifecycleKind::Pause ? Event::Kind::Pause
                                                      : Event::Kind::Quit;
  event.flag = kind == engine::LifecycleKind::Quit ? false : value;
  Add(std::move(event));
  // True lets the notification through; recording only observes.
  return true;
}

bool Recorder::Outside(engine::World&, std::string_view what, double value) {
  Event event;
  event.kind = Event::Kind::Outside;
  event.name = std::string(what);
  event.value = value;
  Add(std::move(event));
  return true;
}

void Recorder::Drained(engine::World&, std::vector<engine::PostedWork>& batch) {
  for (const engine::PostedWork& work : batch) {
    // Source and index are the key by which the player finds the answer's frame again; work
    // without a source is not noted.
    if (work.source) replay_.frames.back().answers.push_back({work.source, work.index});
  }
}

void Recorder::EndFrame(engine::World& world) {
  inFrame_ = false;
  phase_ = Phase::BeforeAnswers;
  const int64_t frames = static_cast<int64_t>(replay_.frames.size());
  if (frames % kCheckpointFrames == 0) replay_.checkpoints.push_back({frames, StateDigest::Of(world)});
}

bool Recorder::Finish(engine::World& world, const std::string& path, std::string& error) {
  replay_.endEvents = std::move(pending_);
  pending_.clear();
  for (Event& e : replay_.endEvents) e.phase = Phase::BeforeAnswers;
  const int64_t frames = static_cast<int64_t>(replay_.frames.size());
  // With 120 frames, EndFrame has already stored a checkpoint at 120, taken before the end-of-run
  // notifications. It is replaced by one taken now, matching the player, which leaves the
  // checkpoint at the final frame count to its own Finish.
  if (!replay_.checkpoints.empty() && replay_.checkpoints.back().frame == frames) replay_.checkpoints.pop_back();
  replay_.checkpoints.push_back({frames, StateDigest::Of(world)});
  return WriteFile(replay_, path, error);
}

}  // namespace replay
