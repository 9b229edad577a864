// HeadlessHost: the host for tests, autoplay and tools. Its clock is a fixed step (1/60 s unless
// told otherwise) and real time advances with the steps, so runs are deterministic. It draws
// nothing and plays nothing; it records what it was asked (URLs, sounds, screen settings) so tests
// can check it.
#pragma once

#include <string>
#include <vector>

#include "engine/host.hpp"
#include "engine/world.hpp"

namespace engine {

class HeadlessHost : public Host {
 public:
  struct Sound {
    std::string clip;
    float volume;
  };

  explicit HeadlessHost(double step = 1.0 / 60.0) : step_(step) {}

  double FrameDelta() override { return step_; }
  void SetStep(double seconds) { step_ = seconds; }
  double step() const { return step_; }

  ScreenInfo screen() const override { return screen_; }
  void SetScreen(ScreenInfo info) { screen_ = info; }
  void PollInput(World&) override {}
  void Draw(World&) override { ++framesDrawn_; }
  void PlaySound(std::string_view clip, float volume) override {
    if (recordSounds_) sounds_.push_back({std::string(clip), volume});
  }
  void ApplyScreenSettings(const ScreenSettings& settings) override { screenSettings_.push_back(settings); }
  std::string deviceModel() const override { return deviceModel_; }
  void SetDeviceModel(std::string model) { deviceModel_ = std::move(model); }
  std::string dataPath() const override { return dataPath_; }
  void SetDataPath(std::string path) { dataPath_ = std::move(path); }
  void Quit() override { quitRequested_ = true; }

  // Ends a run as a phone ends an app: focus loss and a pause, then the quit; once per host.
  // Runs that stand for a player's session (autoplay, the headless game) end with it, so the
  // session tracker and the store see the same order as on a device.
  void EndRun(World& world) {
    if (ended_) return;
    ended_ = true;
    world.NotifyFocus(false);
    world.NotifyPause(true);
    world.NotifyQuit();
  }
  bool ended() const { return ended_; }

  const std::vector<std::string>& openedURLs() const { return urls_; }
  const std::vector<Sound>& sounds() const { return sounds_; }
  // Whether sounds are recorded (on unless switched off): the record is the test's, not the
  // game's, so a test that counts the game's heap allocations switches it off.
  void SetRecordSounds(bool record) { recordSounds_ = record; }
  const std::vector<ScreenSettings>& screenSettings() const { return screenSettings_; }
  int framesDrawn() const { return framesDrawn_; }
  bool quitRequested() const { return quitRequested_; }

 protected:
  void DoOpenURL(std::string_view url) override { urls_.emplace_back(url); }

 private:
  double step_;
  ScreenInfo screen_;
  std::string deviceModel_ = "Headless";
  std::string dataPath_ = ".";
  std::vector<std::string> urls_;
  std::vector<Sound> sounds_;
  bool recordSounds_ = true;
  std::vector<ScreenSettings> screenSettings_;
  int framesDrawn_ = 0;
  bool quitRequested_ = false;
  bool ended_ = false;
};

}  // namespace engine
