/*
 * Runs the life of one show or hide: Begin stores the callback and either queues with a busy
 * parent or calls Run, the subclass then calls Animate, and the runner calls Advance until the
 * curve ends. The end of the animation leads to CompletionStep, which reports to the caller and
 * then starts the waiting children. Callbacks may restart or abort the transition, so state is
 * cleared before each call and _generation reveals whether a new start or an abort happened
 * meanwhile.
 */
#include "framework/ui/ui_transition.hpp"

#include <algorithm>
#include <utility>

#include "engine/game_object.hpp"
#include "engine/rect_transform.hpp"
#include "engine/world.hpp"
#include "framework/ui/ui_hierarchy.hpp"
#include "framework/ui/ui_transition_runner.hpp"

namespace Pylon::UI::Core {

UITransition::~UITransition() {
  // The runner was given a raw pointer to this object, so it must let go before the memory does.
  if (_runner) _runner->Remove(this);
}

void UITransition::Initialize(float showTransitionDuration, float hideTransitionDuration) {
  if (_overrideDuration) {
    _showTransitionDuration = _customShowDuration;
    _hideTransitionDuration = _customHideDuration;
  } else {
    _showTransitionDuration = showTransitionDuration;
    _hideTransitionDuration = hideTransitionDuration;
  }
  // Room for the usual handful of waiting children, so a warm show adds no allocation.
  _waiters.reserve(4);
  _starting.reserve(4);
  if (_executeBeforeChildTransitions) {
    std::vector<UITransition*> below;
    CollectInChildren(gameObject(), below);
    for (UITransition* t : below) {
      // Without the test for itself the transition would wait for itself forever, since Begin sets
      // _busy before it looks at the parent.
      if (t != this) t->_parentTransitionToWait = this;
    }
  }
}

void UITransition::Show(Callback finishCallback) { Begin(std::move(finishCallback), true); }

void UITransition::Hide(Callback finishCallback) { Begin(std::move(finishCallback), false); }

void UITransition::Begin(Callback finishCallback, bool show) {
  // A start that replaces an unfinished one drops the earlier callback uncalled.
  _finishCallback = std::move(finishCallback);
  _busy = true;
  ++_generation;
  UITransition* parent = _parentTransitionToWait.Get();
  if (parent && parent->_busy) {
    _waitingForParent = true;
    auto& list = parent->_waiters;
    // Removes an earlier request by this child, so a Show followed by a Hide while waiting leaves
    // only the Hide.
    list.erase(std::remove_if(list.begin(), list.end(), [this](const Waiter& w) { return w.child.Get() == this; }),
               list.end());
    list.push_back({this, show});
    return;
  }
  _waitingForParent = false;
  Run(show);
}

void UITransition::Run(bool show) {
  Callback done = Callback::Bind(this, &UITransition::CompletionStep);
  if (show) {
    OnShow(std::move(done));
  } else {
    OnHide(std::move(done));
  }
}

void UITransition::CompletionStep() {
  Callback taken = std::exchange(_finishCallback, Callback());
  _busy = false;
  const uint32_t generation = _generation;
  if (taken) taken();
  // Restarted or aborted by whoever was told: its waiters were dropped or belong to the new start.
  if (generation != _generation) return;
  StartWaiters();
}

void UITransition::StartWaiters() {
  if (_waiters.empty()) return;
  // The loop walks _starting, so a child that queues again while being started is added to
  // _waiters and does not disturb the iteration.
  _starting.swap(_waiters);
  _waiters.clear();
  for (const Waiter& w : _starting) {
    UITransition* child = w.child.Get();
    // Skips children that were destroyed or aborted after they queued.
    if (!child || !child->_waitingForParent) continue;
    child->_waitingForParent = false;
    child->Run(w.show);
  }
  _starting.clear();
}

void UITransition::Abort() {
  _finishCallback = Callback();
  _busy = false;
  _waitingForParent = false;
  ++_generation;
  for (const Waiter& w : _waiters) {
    if (UITransition* child = w.child.Get()) {
      child->_waitingForParent = false;
      child->_busy = false;
      child->_finishCallback = Callback();
    }
  }
  _waiters.clear();
  StopAnimation();
  OnAbort();
}

void UITransition::HideWithoutAnimation() {
  const float kept = _hideTransitionDuration;
  _hideTransitionDuration = 0;
  Hide(Callback());
  _hideTransitionDuration = kept;
}

void UITransition::Animate(float duration, const engine::AnimationCurve& curve, Callback done) {
  StopAnimation();
  // Only the address is kept, so the curve must outlive the animation.
  _curve = &curve;
  // Written as a negation so that a NaN duration also ends at once.
  if (!(duration > 0)) {
    ApplyPose(curve.Evaluate(curve.endTime()));
    if (done) done();
    return;
  }
  _animationDone = std::move(done);
  _duration = duration;
  _elapsed = 0;
  _animating = true;
  ApplyPose(curve.Evaluate(0));
  if (!_runner) _runner = &world().Statics<UITransitionRunner>();
  _runner->Add(this);
}

void UITransition::StopAnimation() {
  if (!_animating) return;
  _animating = false;
  _animationDone = Callback();
  if (_runner) _runner->Remove(this);
}

void UITransition::Advance(float deltaTime) {
  if (!_animating) return;
  _elapsed += deltaTime;
  // Capped so that a late frame lands on the end pose: 0.35 s elapsed of 0.3 s gives 1, not 1.17.
  const float progress = std::min(_elapsed / _duration, 1.0f);
  ApplyPose(_curve->Evaluate(progress));
  if (progress < 1.0f) return;
  _animating = false;
  // Removal comes before `done`, because `done` may start a new animation that adds this
  // transition to the runner again.
  _runner->Remove(this);
  Callback done = std::exchange(_animationDone, Callback());
  if (done) done();
}

engine::RectTransform* UITransition::TargetRect() {
  if (!_rectTransform) _rectTransform = gameObject().GetComponent<engine::RectTransform>();
  return _rectTransform;
}

}  // namespace Pylon::UI::Core
