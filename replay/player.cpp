/*
 * Steps through the recorded frames with one index, next_, which the event, input, answer and
 * checkpoint code all read and only EndFrame advances. Within a frame, BeginFrame sets the time
 * step and the number of answers due, FrameInput swaps the input queue, Drained sorts the arriving
 * work by its recorded frame, and EndFrame checks that nothing due is missing. The first mismatch
 * fills divergence_, which makes done() true and is not overwritten by later ones.
 */
#include "replay/player.hpp"

#include "engine/input.hpp"
#include "engine/log.hpp"
#include "engine/world.hpp"

namespace replay {

Player::Player(const Replay& replay, engine::Host& real, bool verify, OutsideCall outside)
    : replay_(replay), real_(real), verify_(verify), outside_(std::move(outside)) {
  // Turns the per-frame answer lists into a lookup from source and index to a zero-based frame, so
  // Drained can place an arriving answer without searching the recording.
  for (std::size_t f = 0; f < replay_.frames.size(); ++f) {
    for (const Answer& a : replay_.frames[f].answers) answerFrames_[{a.source, a.index}] = f;
  }
}

engine::ScreenInfo Player::screen() const {
  if (replay_.frames.empty()) return real_.screen();
  // Once the last frame is played, next_ equals the frame count; the min keeps the last recorded
  // screen in use for the end-of-run events and the final digest.
  return replay_.frames[std::min(next_, replay_.frames.size() - 1)].screen;
}

void Player::DeliverEvent(engine::World& world, const Event& event) {
  // Lifecycle and Outside return this flag, so a notification passes the tap only while it is
  // raised here.
  delivering_ = true;
  switch (event.kind) {
    case Event::Kind::Focus: world.NotifyFocus(event.flag); break;
    case Event::Kind::Pause: world.NotifyPause(event.flag); break;
    case Event::Kind::Quit: world.NotifyQuit(); break;
    case Event::Kind::Outside:
      if (outside_) outside_(event.name, event.value);
      break;
  }
  delivering_ = false;
}

void Player::Deliver(engine::World& world, Phase phase) {
  if (done()) return;
  for (const Event& event : replay_.frames[next_].events) {
    if (event.phase == phase) DeliverEvent(world, event);
  }
}

void Player::PollInput(engine::World& world) {
  // The real host still pumps its window (it stays responsive); what it queues or notifies is
  // not the recording's and is replaced or dropped.
  real_.PollInput(world);
  if (next_ < replay_.frames.size()) Deliver(world, Phase::InPoll);
}

void Player::BeginFrame(engine::World&, double& realDelta) {
  if (next_ >= replay_.frames.size()) return;
  realDelta = replay_.frames[next_].delta;
  // Drained counts this down for each answer it hands over; what is left at EndFrame never arrived
  // in time.
  answersDue_ = replay_.frames[next_].answers.size();
}

void Player::FrameInput(engine::World&, engine::InputState& input) {
  if (next_ >= replay_.frames.size()) {
    // Past the recording the queue is emptied, so live input from the real host does not get in.
    input.ReplaceQueue({}, {});
    return;
  }
  input.ReplaceQueue(replay_.frames[next_].input, replay_.frames[next_].text);
}

// Rebuilds the batch for the frame next_. For an answer recorded at index 7: arriving while next_
// is 5 it is held, arriving at 7 it passes at once, and arriving at 8 it is dropped and reported
// as a divergence.
void Player::Drained(engine::World&, std::vector<engine::PostedWork>& batch) {
  // Due answers held from earlier frames first, in the order they came.
  std::vector<engine::PostedWork> out;
  for (std::size_t i = 0; i < held_.size();) {
    // held_ and heldFrames_ run in parallel, so both are erased at the same index; i then stays
    // put, since the next entry has moved into its place.
    if (heldFrames_[i] == next_) {
      out.push_back(std::move(held_[i]));
      held_.erase(held_.begin() + std::ptrdiff_t(i));
      heldFrames_.erase(heldFrames_.begin() + std::ptrdiff_t(i));
      if (answersDue_ > 0) --answersDue_;
    } else {
      ++i;
    }
  }
  for (engine::PostedWork& work : batch) {
    // Work without a source is not a recorded outside answer and passes in the frame it came.
    if (!work.source) {
      out.push_back(std::move(work));
      continue;
    }
    auto it = answerFrames_.find({work.source, work.index});
    if (it == answerFrames_.end()) {
      // The recording ended before this answer reached the game: it never does here either.
      continue;
    }
    if (it->second == next_) {
      if (answersDue_ > 0) --answersDue_;
      out.push_back(std::move(work));
    } else if (it->second > next_) {
      heldFrames_.push_back(it->second);
      held_.push_back(std::move(work));
    } else if (!divergence_) {
      // next_ counts from zero, while reported frames count from one, hence the + 1.
      divergence_ = Divergence{int64_t(next_ + 1), {},
                               "the answer " + std::string(work.source) + " #" + std::to_string(work.index) +
                                   " came at frame " + std::to_string(next_ + 1) + ", recorded at frame " +
                                   std::to_string(it->second + 1)};
    }
  }
  batch.swap(out);
}

void Player::EndFrame(engine::World& world) {
  if (next_ >= replay_.frames.size()) return;
  // Must come before next_ moves on, as the count and the message belong to the frame just played.
  if (answersDue_ > 0 && !divergence_) {
    divergence_ = Divergence{int64_t(next_ + 1), {},
                             std::to_string(answersDue_) + " outside answer(s) recorded at frame " +
                                 std::to_string(next_ + 1) + " did not come by then"};
  }
  // From here next_ equals the number of frames played, the unit checkpoints are stamped in: one
  // stamped 60 is compared once next_ goes from 59 to 60.
  ++next_;
  const int64_t played = static_cast<int64_t>(next_);
  // The last checkpoint is the end's, taken after the end-of-run notifications.
  while (checkpoint_ < replay_.checkpoints.size() && replay_.checkpoints[checkpoint_].frame <= played &&
         replay_.checkpoints[checkpoint_].frame < static_cast<int64_t>(replay_.frames.size())) {
    Check(world, replay_.checkpoints[checkpoint_++]);
  }
}

void Player::Check(engine::World& world, const Checkpoint& checkpoint) {
  if (!verify_ || divergence_) return;
  const StateDigest now = StateDigest::Of(world);
  ++checked_;
  // The totals decide; the differing fields are worked out only when they disagree.
  if (now.total == checkpoint.digest.total) return;
  divergence_ = Divergence{checkpoint.frame, now.Differences(checkpoint.digest), {}};
}

void Player::Finish(engine::World& world) {
  if (divergence_) return;
  // Calls DeliverEvent directly, because Deliver returns early once done() is true, as it is after
  // the last frame.
  for (const Event& event : replay_.endEvents) DeliverEvent(world, event);
  for (; checkpoint_ < replay_.checkpoints.size(); ++checkpoint_) Check(world, replay_.checkpoints[checkpoint_]);
}

void Player::DoOpenURL(std::string_view url) { engine::Log::Info("Replay: not opening " + std::string(url)); }

}  // namespace replay
