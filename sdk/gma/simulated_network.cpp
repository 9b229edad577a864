#include "sdk/gma/simulated_network.hpp"

#include <chrono>
#include <utility>

namespace gma {

SimulatedNetwork::SimulatedNetwork(sdk::Executor& executor, NetworkSettings settings)
    : executor_(executor), settings_(settings), random_(settings.seed) {}

NetworkSettings SimulatedNetwork::settings() const {
  std::lock_guard lock(mutex_);
  return settings_;
}

void SimulatedNetwork::SetSettings(const NetworkSettings& settings) {
  std::lock_guard lock(mutex_);
  // A new seed restarts the draws, so a test can count on the same sequence after setting it.
  if (settings.seed != settings_.seed) random_.seed(settings.seed);
  settings_ = settings;
}

double SimulatedNetwork::Now() const {
  const auto since = std::chrono::steady_clock::now().time_since_epoch();
  std::lock_guard lock(mutex_);
  return std::chrono::duration<double>(since).count() + clockOffset_;
}

void SimulatedNetwork::AdvanceClock(double seconds) {
  std::lock_guard lock(mutex_);
  clockOffset_ += seconds;
}

bool SimulatedNetwork::RollFill() {
  std::lock_guard lock(mutex_);
  return Roll(settings_.fillRate);
}

bool SimulatedNetwork::RollFailToShow() {
  std::lock_guard lock(mutex_);
  return Roll(settings_.failToShowChance);
}

bool SimulatedNetwork::Roll(double chance) {
  // The ends are certain without a draw, so a fill rate of 1 or 0 never depends on the seed.
  if (chance <= 0.0) return false;
  if (chance >= 1.0) return true;
  return std::uniform_real_distribution<double>(0.0, 1.0)(random_) < chance;
}

std::shared_ptr<SimulatedVideo> SimulatedNetwork::CurrentVideo() const {
  std::lock_guard lock(mutex_);
  return video_;
}

void SimulatedNetwork::SetCurrentVideo(std::shared_ptr<SimulatedVideo> video) {
  std::lock_guard lock(mutex_);
  video_ = std::move(video);
}

void SimulatedNetwork::ClearCurrentVideo(const SimulatedVideo* video) {
  std::lock_guard lock(mutex_);
  if (video_.get() == video) video_.reset();
}

}  // namespace gma
