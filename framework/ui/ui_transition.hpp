// UITransition: the base of the components that animate a piece of a UI group when the group is
// shown or hidden. It keeps the durations in force, lets a transition wait for the one on a parent
// object, reports completion at most once per start and drops the report on an abort. The concrete
// transitions (fade, scale, move-out) give the poses; the base moves between them along an eased
// curve over the duration in force, stepped by the World's UITransitionRunner on unscaled time.
//
// States: idle (nothing pending), waiting (its starter sits with the parent it waits for) and
// running (animating, its finish callback pending). Completion and Abort return it to idle; an
// abort of a parent also drops the children waiting for it, so they never start and never report.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/animation_curve.hpp"
#include "engine/component.hpp"
#include "engine/delegate.hpp"
#include "engine/ref.hpp"

namespace engine {
class RectTransform;
}

namespace Pylon::UI::Core {

class UITransitionRunner;

class UITransition : public engine::Component {
 public:
  using Callback = engine::Delegate<void()>;

  // Set on the scene object.
  bool _overrideDuration = false;
  float _customShowDuration = 0.3f;
  float _customHideDuration = 0.3f;
  bool _executeBeforeChildTransitions = false;
  // What the move and scale transitions animate; the object's own rectangle when left unset.
  engine::RectTransform* _rectTransform = nullptr;

  ~UITransition() override;

  // Called once by the group with the group's durations; a transition set to override them keeps
  // its own. With _executeBeforeChildTransitions every other transition below this object (inactive
  // ones too) is told to wait for this one.
  virtual void Initialize(float showTransitionDuration, float hideTransitionDuration);
  // Start the show or hide; `finishCallback` (may be empty) is called once when it has finished.
  void Show(Callback finishCallback);
  void Hide(Callback finishCallback);
  // Stop at once; the pending finish callback is never called.
  void Abort();
  // Jump to the hidden pose at once, calling nothing.
  virtual void HideWithoutAnimation();
  // Put the object into the pose from which a show starts.
  virtual void Reset() = 0;

  // A show or hide was started and has neither completed nor been aborted.
  bool busy() const { return _busy; }
  // Animating right now (not waiting for a parent).
  bool animating() const { return _animating; }
  // Waiting for the parent's transition to finish before starting.
  bool waitingForParent() const { return _waitingForParent; }
  float showTransitionDuration() const { return _showTransitionDuration; }
  float hideTransitionDuration() const { return _hideTransitionDuration; }
  UITransition* parentTransitionToWait() const { return _parentTransitionToWait.Get(); }

  // Moves the animation on by `deltaTime` unscaled seconds (called by the runner).
  void Advance(float deltaTime);

 protected:
  UITransition() = default;

  // Animate to the shown or hidden pose over the duration in force and then call `done`, exactly
  // once; a duration of 0 completes on the spot.
  virtual void OnShow(Callback done) = 0;
  virtual void OnHide(Callback done) = 0;
  // Stop the animation at once, calling nothing. The base's animation is stopped already.
  virtual void OnAbort() {}
  // Sets the pose `eased` of the way (0 start pose, 1 end pose; an overshooting curve goes past 1).
  virtual void ApplyPose(float eased) = 0;

  // Runs the animation of the current show or hide: ApplyPose along `curve` over `duration`
  // unscaled seconds, then `done`. A duration of 0 or less applies the end pose and calls `done`.
  void Animate(float duration, const engine::AnimationCurve& curve, Callback done);
  void StopAnimation();
  // The rectangle animated: _rectTransform, or the object's own.
  engine::RectTransform* TargetRect();

  float _showTransitionDuration = 0;
  float _hideTransitionDuration = 0;
  Callback _finishCallback;
  engine::Ref<UITransition> _parentTransitionToWait;

 private:
  struct Waiter {
    engine::Ref<UITransition> child;
    bool show;
  };

  void Begin(Callback finishCallback, bool show);
  void Run(bool show);
  void CompletionStep();
  // Starts the children that were waiting for this transition to finish.
  void StartWaiters();

  UITransitionRunner* _runner = nullptr;
  const engine::AnimationCurve* _curve = nullptr;
  Callback _animationDone;
  float _elapsed = 0;
  float _duration = 0;
  uint32_t _generation = 0;  // changes at every start and abort
  bool _busy = false;
  bool _animating = false;
  bool _waitingForParent = false;
  std::vector<Waiter> _waiters;   // children that start when this one completes
  std::vector<Waiter> _starting;  // the waiters being started now
};

}  // namespace Pylon::UI::Core
