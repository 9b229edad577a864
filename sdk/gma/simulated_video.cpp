/*
 * Counts a video down and fires its reward and close callbacks at most once each. Advance lowers
 * the time left until the reward is earned, and Close ends the video at any point, after which
 * Advance does nothing.
 */
#include "sdk/gma/simulated_video.hpp"

#include <algorithm>
#include <utility>

namespace gma {

SimulatedVideo::SimulatedVideo(double seconds, RewardCallback onReward, CloseCallback onClose)
    : length_(std::max(0.0, seconds)), left_(length_), onReward_(std::move(onReward)), onClose_(std::move(onClose)) {}

bool SimulatedVideo::playing() const {
  std::lock_guard lock(mutex_);
  return !closed_;
}

double SimulatedVideo::secondsLeft() const {
  std::lock_guard lock(mutex_);
  return left_;
}

bool SimulatedVideo::rewardEarned() const {
  std::lock_guard lock(mutex_);
  return earned_;
}

void SimulatedVideo::Advance(double seconds) {
  RewardCallback reward;
  {
    std::lock_guard lock(mutex_);
    if (closed_ || earned_) return;
    // Negative steps count as 0. A video of length 0 earns its reward on the first Advance, even
    // by 0.
    left_ = std::max(0.0, left_ - std::max(0.0, seconds));
    if (left_ > 0.0) return;
    earned_ = true;
    reward = std::move(onReward_);
  }
  // Outside the lock: the callback may read the video.
  if (reward) reward();
}

void SimulatedVideo::PlayToEnd() {
  Advance(length_);
}

void SimulatedVideo::Close() {
  CloseCallback close;
  bool rewarded = false;
  {
    std::lock_guard lock(mutex_);
    if (closed_) return;
    closed_ = true;
    rewarded = earned_;
    // Moved out to run after the lock is released, since the callback may call playing().
    close = std::move(onClose_);
  }
  if (close) close(rewarded);
}

}  // namespace gma
