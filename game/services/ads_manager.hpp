// AdsManager: the game's one entry point to advertising. The result screens, the one-more-hit
// button, the upgrade buttons and the store ask it for a rewarded video with two continuations,
// one for a watched video and one for every other outcome, and read isAvailabilityRV to decide
// whether a video button is offered at all. It relays the provider's full-screen open and close to
// AdStarted / AdClosed, announces a video becoming available (RVBecameAvailable, which the upgrade
// buttons follow) and offers ShowInter, the level-change hook, which runs its continuation at
// once.
//
// A Singleton in the main scene, so it starts again with every level. At its creation step it takes
// the provider's current availability as it is, without announcing it (nothing changed), so a video
// that loaded while the preloader (or the previous level) ran is offered at once and the buttons
// that start in the same frame already read it; from then on it follows the provider's
// announcements. It leaves nothing subscribed to the provider when it is destroyed. Main loop only.
#pragma once

#include <functional>

#include "engine/event.hpp"
#include "game/core/singleton.hpp"

class AdsManager : public Singleton<AdsManager> {
 public:
  using Singleton<AdsManager>::Singleton;

  // A rewarded video can be shown now.
  bool isAvailabilityRV = false;
  // Called when a full-screen ad opens / closes, in the order of subscription.
  engine::Event<void(), AdsManager> AdStarted;
  engine::Event<void(), AdsManager> AdClosed;
  // Raised when the provider announces a rewarded video ready, before the analytics event.
  engine::Event<void(), AdsManager> RVBecameAvailable;

  // Shows a rewarded video. Exactly one of the two runs, once: successRewarded when the video was
  // watched to its reward, failRewarded otherwise — before this returns when none can be shown.
  void ShowRewarded(std::function<void()> successRewarded, std::function<void()> failRewarded);
  // The provider's availability announcement.
  void RVAvaibilityChange(bool isReady);
  // The level-change hook: runs `action` at once.
  void ShowInter(const std::function<void()>& action);

  void Awake() override;
  void Start() override;
  void OnDestroy() override;

 private:
  engine::ScopedConnection _availability;
  engine::ScopedConnection _opened;
  engine::ScopedConnection _closed;
};
