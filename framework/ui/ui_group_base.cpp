/*
 * Takes a group through its shows and hides, using the transitions gathered by Initialize.
 * _visible changes as soon as Show or Hide is accepted, not when the animation ends, so the
 * opposite call can interrupt a running one. _numOfActiveTransitions links the two halves: Show
 * and Hide set it, and each finished transition counts it down until AfterShow or FinishHide runs.
 */
#include "framework/ui/ui_group_base.hpp"

#include <algorithm>

#include "engine/canvas.hpp"
#include "engine/game_object.hpp"
#include "engine/log.hpp"
#include "engine/objects.hpp"
#include "framework/ui/ui_hierarchy.hpp"
#include "framework/ui/ui_transition.hpp"

namespace Pylon::UI::Core {

UIGroupBase::~UIGroupBase() {
  if (_numOfActiveTransitions != 0) AbortAll();
}

void UIGroupBase::Initialize(bool visibleOnStart) {
  if (_initialized) return;
  _visibleOnStart = visibleOnStart;
  std::vector<UITransition*> found;
  CollectInChildren(gameObject(), found);
  // Kept as handles, so a transition destroyed later reads as none and is skipped.
  _uiTransitions.assign(found.begin(), found.end());
  for (UITransition* t : found) t->Initialize(_showTransitionDuration, _hideTransitionDuration);
  _initialized = true;
  _visible = visibleOnStart;
  if (!visibleOnStart) {
    for (UITransition* t : found) {
      if (t->enabled()) t->HideWithoutAnimation();
    }
    SetPresentation(false);
  }
  OnInitialize(visibleOnStart);
  // Looked up after OnInitialize, so a transition added there can become the main one although it
  // was not collected above. Until this line SetOrUpdateMainTransition does nothing.
  _mainTransition = gameObject().GetComponent<UITransition>();
}

bool UIGroupBase::Show(UIGroupPropertiesPtr props) {
  if (_visible) {
    engine::Log::Warning("Cannot show, uigroup is already on the screen", this);
    return false;
  }
  _visible = true;
  if (_numOfActiveTransitions != 0) {
    AbortAll();
    _groupHidden.Clear();
    _numOfActiveTransitions = 0;
  }
  // A record of the wrong type is logged but does not stop the show.
  if (props && !ApplyProperties(*props)) LogInvalidProperties();
  // Turned on before BeforeShow and the transitions, so both work on a presented group.
  SetPresentation(true);
  BeforeShow();
  // Every enabled transition is counted before any starts, so one that finishes on the spot (a
  // duration of 0) cannot end the show before the others have begun.
  _numOfActiveTransitions = 0;
  for (const auto& ref : _uiTransitions) {
    if (UITransition* t = ref.Get(); t && t->enabled()) ++_numOfActiveTransitions;
  }
  // The starting count is kept because transitions that finish on the spot bring the member down
  // to 0 inside the loop; testing the member afterwards would call AfterShow a second time.
  const int started = _numOfActiveTransitions;
  const auto finished = UITransition::Callback::Bind(this, &UIGroupBase::OnShowTransitionFinished);
  for (const auto& ref : _uiTransitions) {
    if (UITransition* t = ref.Get(); t && t->enabled()) t->Show(finished);
  }
  if (started == 0) AfterShow();
  return true;
}

bool UIGroupBase::Hide() {
  if (!_visible) {
    engine::Log::Warning("Cannot hide, uigroup is not visilble", this);
    return false;
  }
  _visible = false;
  if (_numOfActiveTransitions != 0) {
    AbortAll();
    _numOfActiveTransitions = 0;
  }
  BeforeHide();
  // Counted in full before any starts, as in Show, so an instant transition cannot finish the hide
  // early.
  _numOfActiveTransitions = 0;
  for (const auto& ref : _uiTransitions) {
    UITransition* t = ref.Get();
    if (!t) continue;
    if (t->enabled()) {
      ++_numOfActiveTransitions;
    } else {
      engine::Log::Info("skip transition on " + t->name(), this);
    }
  }
  const int started = _numOfActiveTransitions;
  const auto finished = UITransition::Callback::Bind(this, &UIGroupBase::OnHideTransitionFinished);
  for (const auto& ref : _uiTransitions) {
    if (UITransition* t = ref.Get(); t && t->enabled()) t->Hide(finished);
  }
  if (started == 0) FinishHide();
  return true;
}

// With three transitions the count goes 3, 2, 1, 0 and the third report calls AfterShow. A report
// beyond that gives -1, which is logged and set back to 0.
void UIGroupBase::OnShowTransitionFinished() {
  --_numOfActiveTransitions;
  if (_numOfActiveTransitions == 0) AfterShow();
  if (_numOfActiveTransitions < 0) {
    _numOfActiveTransitions = 0;
    engine::Log::Error("Something went wrong, finished more transitions than were started", this);
  }
}

void UIGroupBase::OnHideTransitionFinished() {
  --_numOfActiveTransitions;
  if (_numOfActiveTransitions == 0) FinishHide();
  if (_numOfActiveTransitions < 0) {
    _numOfActiveTransitions = 0;
    engine::Log::Error("Something went wrong, finished more transitions than were started", this);
  }
}

// The presentation goes off first, so the reset of the content is not seen, and GroupHidden comes
// last, so subscribers find the group already reset.
void UIGroupBase::FinishHide() {
  SetPresentation(false);
  AfterHide();
  Reset();
  _groupHidden.Invoke();
}

void UIGroupBase::UpdateProperties(UIGroupPropertiesPtr props) {
  if (!props) return;
  if (!ApplyProperties(*props)) LogInvalidProperties();
}

void UIGroupBase::SetOrUpdateMainTransition(UITransitionBuilder<>& transitionBuilder) {
  if (!_mainTransition) return;
  UITransition* old = _mainTransition;
  UITransition* created = transitionBuilder.AttachToObject(gameObject());
  // When the builder hands back the existing transition there is nothing to replace, and going on
  // would destroy the one in use.
  if (!created || created == old) return;
  old->Abort();
  auto slot = std::find_if(_uiTransitions.begin(), _uiTransitions.end(),
                           [old](const engine::Ref<UITransition>& ref) { return ref.Get() == old; });
  if (slot != _uiTransitions.end()) {
    *slot = created;
  } else {
    // The old one is missing from the list when it was added after collection. The front keeps the
    // parent-before-children order, since the main transition sits on the group's own object.
    _uiTransitions.insert(_uiTransitions.begin(), created);
  }
  _mainTransition = created;
  engine::Objects::Destroy(old);
  created->Initialize(_showTransitionDuration, _hideTransitionDuration);
  // Gives the new transition the hidden pose that Initialize gave the others, so the next show
  // starts from it.
  if (!_visible && created->enabled()) created->HideWithoutAnimation();
}

// With a canvas the object itself stays active; without one the whole object is switched.
void UIGroupBase::SetPresentation(bool on) {
  if (_canvas) {
    _canvas->SetEnabled(on);
  } else {
    gameObject().SetActive(on);
  }
}

void UIGroupBase::AbortAll() {
  for (const auto& ref : _uiTransitions) {
    if (UITransition* t = ref.Get()) t->Abort();
  }
}

}  // namespace Pylon::UI::Core
