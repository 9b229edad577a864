// VideoViewer: every call that plays or closes the ad network's rewarded video from outside the
// game goes through here — the headless runs' viewer (Watch, before each frame) and the window's
// overlay (Advance by the real clock, Close from its close control or Escape). A session tap on the
// current World sees each call that acts on a playing video: a recording writes it down, and a
// replay carries out only the recorded ones (Perform), at their recorded moment.
#pragma once

#include <string>

namespace runner::video {

// The headless viewer: plays the video on by `seconds` (real), closing it once the reward is in.
void Watch(double seconds);
// Plays the video on by `seconds` of real time.
void Advance(double seconds);
// Closes the video; before the reward is earned that forfeits it.
void Close();
// A recorded call by its name ("video-watch", "video-advance", "video-close") and argument.
void Perform(const std::string& what, double value);

}  // namespace runner::video
