// UITransitionBuilder: attaches a new transition to an object at run time, for instance a window's
// custom parent transition. UITransitionBuilder<> is the interface the groups take;
// UITransitionBuilder<T> builds a T with the settings stored in the builder.
//
// Which settings the new transition gets (one rule):
//   - copying off, or no T on the object yet: every setting stored in the builder (SetValues), the
//     builder's defaults for those never set;
//   - copying on and an old T present: the old transition's settings
//     (CopyValuesFromOldTransition), then those of the builder's settings that were set explicitly
//     (the Set... calls) on top of them.
#pragma once

#include <type_traits>

#include "engine/game_object.hpp"
#include "framework/ui/ui_transition.hpp"

namespace Pylon {

template <class T = void>
class UITransitionBuilder;

template <>
class UITransitionBuilder<void> {
 public:
  virtual ~UITransitionBuilder() = default;
  // Adds the new transition to `objectToAttach` and answers it.
  virtual UI::Core::UITransition* AttachToObject(engine::GameObject& objectToAttach) = 0;
};

template <class T>
class UITransitionBuilder : public UITransitionBuilder<void> {
  static_assert(std::is_base_of_v<UI::Core::UITransition, T>, "UITransitionBuilder<T> needs a transition type");

 public:
  explicit UITransitionBuilder(bool copyValuesFromOldTransitionIfExists)
      : _copyValuesFromOld(copyValuesFromOldTransitionIfExists) {}

  UITransitionBuilder& SetOverrideDuration(bool value) {
    _overrideDuration = value;
    _overrideDurationSet = true;
    return *this;
  }
  UITransitionBuilder& SetCustomShowDuration(float seconds) {
    _customShowDuration = seconds;
    _customShowDurationSet = true;
    return *this;
  }
  UITransitionBuilder& SetCustomHideDuration(float seconds) {
    _customHideDuration = seconds;
    _customHideDurationSet = true;
    return *this;
  }
  UITransitionBuilder& SetExecuteBeforeChildTransitions(bool value) {
    _executeBeforeChild = value;
    _executeBeforeChildSet = true;
    return *this;
  }

  T* AttachToObject(engine::GameObject& objectToAttach) override {
    T* old = objectToAttach.GetComponent<T>();
    T* created = objectToAttach.AddComponent<T>();
    if (_copyValuesFromOld && old && old != created) {
      CopyValuesFromOldTransition(*old, *created);
      SetValues(*created, true);
    } else {
      SetValues(*created, false);
    }
    return created;
  }

 protected:
  virtual void CopyValuesFromOldTransition(const T& oldTransition, T& newTransition) {
    newTransition._overrideDuration = oldTransition._overrideDuration;
    newTransition._customShowDuration = oldTransition._customShowDuration;
    newTransition._customHideDuration = oldTransition._customHideDuration;
    newTransition._executeBeforeChildTransitions = oldTransition._executeBeforeChildTransitions;
  }
  // The builder's settings onto the new transition: all of them, or only those set explicitly.
  virtual void SetValues(T& newTransition, bool onlyThoseSet) {
    if (!onlyThoseSet || _overrideDurationSet) newTransition._overrideDuration = _overrideDuration;
    if (!onlyThoseSet || _customShowDurationSet) newTransition._customShowDuration = _customShowDuration;
    if (!onlyThoseSet || _customHideDurationSet) newTransition._customHideDuration = _customHideDuration;
    if (!onlyThoseSet || _executeBeforeChildSet) newTransition._executeBeforeChildTransitions = _executeBeforeChild;
  }

  bool _copyValuesFromOld;
  bool _overrideDuration = false;
  bool _executeBeforeChild = false;
  float _customShowDuration = 0.3f;
  float _customHideDuration = 0.3f;

 private:
  bool _overrideDurationSet = false;
  bool _executeBeforeChildSet = false;
  bool _customShowDurationSet = false;
  bool _customHideDurationSet = false;
};

}  // namespace Pylon
