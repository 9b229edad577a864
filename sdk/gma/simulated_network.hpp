// SimulatedNetwork: the ad network behind the stand-in, made by gma::Initialize. It holds the
// executor notifications arrive on, the settings, the seeded random source behind fills and
// failures to show, and the video on screen, which the desktop host asks for to draw it.
//
// Rewarded ads keep it alive while they have work queued. Safe from any thread.
#pragma once

#include <memory>
#include <mutex>
#include <random>

#include "sdk/executor.hpp"
#include "sdk/gma/network_settings.hpp"
#include "sdk/gma/simulated_video.hpp"

namespace gma {

class SimulatedNetwork {
 public:
  SimulatedNetwork(sdk::Executor& executor, NetworkSettings settings);

  // Where the network's answers and notifications run.
  sdk::Executor& executor() const { return executor_; }
  // The settings in force now.
  NetworkSettings settings() const;
  // Replaces the settings; loads and shows started afterwards follow them.
  void SetSettings(const NetworkSettings& settings);

  // Seconds on the network's clock: the steady clock plus whatever AdvanceClock added. Expiry is
  // measured on it, so an executor that does not wait out delays still lets ads live their time.
  double Now() const;
  // Moves the network's clock on (tests: an ad's expiry without waiting for it).
  void AdvanceClock(double seconds);

  // Draws whether a load finds an ad, by the fill rate.
  bool RollFill();
  // Draws whether a show fails, by the chance of a failure to show.
  bool RollFailToShow();

  // The video on screen, or null.
  std::shared_ptr<SimulatedVideo> CurrentVideo() const;
  // Puts a video on screen (null takes it off).
  void SetCurrentVideo(std::shared_ptr<SimulatedVideo> video);
  // Takes `video` off screen if it is the one there.
  void ClearCurrentVideo(const SimulatedVideo* video);

 private:
  bool Roll(double chance);

  sdk::Executor& executor_;
  mutable std::mutex mutex_;
  NetworkSettings settings_;
  std::mt19937 random_;
  std::shared_ptr<SimulatedVideo> video_;
  double clockOffset_ = 0;
};

}  // namespace gma
