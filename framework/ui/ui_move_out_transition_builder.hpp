// UIMoveOutTransitionBuilder: the builder of move-out transitions, which also carries the side the
// object leaves by (copied from an old transition and set like the other settings, see
// UITransitionBuilder). Its setters answer this builder, so they chain in any order.
#pragma once

#include "framework/ui/ui_move_out_transition.hpp"
#include "framework/ui/ui_transition_builder.hpp"

namespace Pylon {

class UIMoveOutTransitionBuilder : public UITransitionBuilder<UI::UIMoveOutTransition> {
  using Base = UITransitionBuilder<UI::UIMoveOutTransition>;

 public:
  explicit UIMoveOutTransitionBuilder(bool copyValuesFromOldTransitionIfExists)
      : Base(copyValuesFromOldTransitionIfExists) {}

  UIMoveOutTransitionBuilder& SetMoveOutDirection(UI::MoveOutDirection direction) {
    _moveOutDirection = direction;
    _moveOutDirectionSet = true;
    return *this;
  }
  UIMoveOutTransitionBuilder& SetOverrideDuration(bool value) {
    Base::SetOverrideDuration(value);
    return *this;
  }
  UIMoveOutTransitionBuilder& SetCustomShowDuration(float seconds) {
    Base::SetCustomShowDuration(seconds);
    return *this;
  }
  UIMoveOutTransitionBuilder& SetCustomHideDuration(float seconds) {
    Base::SetCustomHideDuration(seconds);
    return *this;
  }
  UIMoveOutTransitionBuilder& SetExecuteBeforeChildTransitions(bool value) {
    Base::SetExecuteBeforeChildTransitions(value);
    return *this;
  }

 protected:
  void CopyValuesFromOldTransition(const UI::UIMoveOutTransition& oldTransition,
                                   UI::UIMoveOutTransition& newTransition) override {
    Base::CopyValuesFromOldTransition(oldTransition, newTransition);
    newTransition._moveOutDirection = oldTransition._moveOutDirection;
  }
  void SetValues(UI::UIMoveOutTransition& newTransition, bool onlyThoseSet) override {
    Base::SetValues(newTransition, onlyThoseSet);
    if (!onlyThoseSet || _moveOutDirectionSet) newTransition._moveOutDirection = _moveOutDirection;
  }

  UI::MoveOutDirection _moveOutDirection = UI::MoveOutDirection::left;

 private:
  bool _moveOutDirectionSet = false;
};

}  // namespace Pylon
