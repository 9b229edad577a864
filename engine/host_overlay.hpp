// HostOverlay: something the platform plays over the whole game while it is up — the rewarded
// video of the ad network. The host draws it over every layer, plays it on by the real clock and
// gives it every press and key first, so the game never sees a tap through it. The runner that
// composes the app implements it over the ad network and hands it to the host; the host decides
// where its close control is and calls Close when it is pressed.
#pragma once

#include <optional>

namespace engine {

class HostOverlay {
 public:
  // What is on screen now. Seconds are real seconds.
  struct Video {
    double length = 0;        // the whole video
    double secondsLeft = 0;   // until the reward is earned
    bool rewardEarned = false;
  };

  virtual ~HostOverlay() = default;

  // The video up now; nothing while none is, and the game has the screen.
  virtual std::optional<Video> Showing() const = 0;
  // Plays the video on by `realSeconds` (the game's clock is stopped meanwhile).
  virtual void Advance(double realSeconds) = 0;
  // Closes the video up now; before the reward is earned that forfeits it.
  virtual void Close() = 0;
};

}  // namespace engine
