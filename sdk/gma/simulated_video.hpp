// SimulatedVideo: a rewarded video on screen. The desktop host draws it full screen (a countdown,
// then a close button once the reward is earned) and drives it with Advance and Close; headless,
// the rewarded ad plays it to its end itself. Closing before the end means no reward.
//
// Safe from any thread: the host uses it on the main loop while the ad network's worker may close
// it. The callbacks run on the thread that earned or closed, outside the video's lock.
#pragma once

#include <functional>
#include <mutex>

namespace gma {

class SimulatedVideo {
 public:
  using RewardCallback = std::function<void()>;
  using CloseCallback = std::function<void(bool rewarded)>;

  SimulatedVideo(double seconds, RewardCallback onReward, CloseCallback onClose);

  // True from the show until the first Close.
  bool playing() const;
  // The whole length of the video.
  double length() const { return length_; }
  // What is left of the countdown; 0 once the reward is earned.
  double secondsLeft() const;
  // True once the countdown has reached its end.
  bool rewardEarned() const;

  // Moves the countdown on by `seconds` of real time; reaching the end earns the reward once.
  void Advance(double seconds);
  // Plays what is left at once, earning the reward.
  void PlayToEnd();
  // Closes the video, with the reward only if it was earned. Later closes do nothing.
  void Close();

 private:
  const double length_;
  mutable std::mutex mutex_;
  double left_;
  bool earned_ = false;
  bool closed_ = false;
  RewardCallback onReward_;
  CloseCallback onClose_;
};

}  // namespace gma
