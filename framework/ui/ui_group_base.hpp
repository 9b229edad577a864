// UIGroupBase: what every UI group does whatever its properties type — visibility, the transitions
// on its object and below, and the counting that decides when a show or a hide has finished.
// UIGroup<T> adds the typed properties record; groups derive from that.
//
// A show or hide starts every enabled transition and counts them; the last report finishes it
// (AfterShow, or presentation off, AfterHide, Reset and GroupHidden). Without any enabled
// transition it finishes inside Show or Hide. A new show or hide while one runs aborts the running
// transitions, so the interrupted one never finishes; a show that interrupts also drops the
// subscribers of GroupHidden.
//
// The presentation is _canvas when set (enabled and disabled), else the group's own object
// (activated and deactivated).
#pragma once

#include <vector>

#include "engine/component.hpp"
#include "engine/event.hpp"
#include "engine/ref.hpp"
#include "framework/ui/i_ui_group.hpp"
#include "framework/ui/ui_transition.hpp"

namespace engine {
class Canvas;
}

namespace Pylon::UI::Core {

class UIGroupBase : public engine::Component, public virtual IUIGroup {
 public:
  // Set on the scene object.
  engine::Canvas* _canvas = nullptr;
  float _hideTransitionDuration = 0.3f;
  float _showTransitionDuration = 0.3f;

  // Aborts the transitions still running, so none reports to a group that is gone.
  ~UIGroupBase() override;

  engine::Sink<void()>& GroupHidden() override { return _groupHidden; }
  bool Visible() const override { return _visible; }
  bool Initialized() const override { return _initialized; }
  bool TransitionsActive() const override { return _numOfActiveTransitions > 0; }
  bool Show(UIGroupPropertiesPtr props) override;
  bool Hide() override;
  // Once per group (the registries call it at registration): collects the transitions, gives them
  // the group's durations and, when not visible on start, puts them in their hidden pose and turns
  // the presentation off.
  void Initialize(bool visibleOnStart) override;
  void UpdateProperties(UIGroupPropertiesPtr props) override;
  // Replaces the main transition (the one on the group's own object) with one the builder attaches:
  // the new one takes the old one's place in the transition list, gets the group's durations and,
  // while the group is hidden, its hidden pose. The old one is aborted and destroyed. Nothing
  // happens when the group has no main transition.
  void SetOrUpdateMainTransition(UITransitionBuilder<>& transitionBuilder) override;
  engine::Component& component() override { return *this; }

  // The transitions collected at initialisation, parent before children (empty handles for
  // destroyed ones).
  const std::vector<engine::Ref<UITransition>>& transitions() const { return _uiTransitions; }
  UITransition* mainTransition() const { return _mainTransition; }
  int numOfActiveTransitions() const { return _numOfActiveTransitions; }

 protected:
  UIGroupBase() = default;

  // Put the group's content back to its default look (after each finished hide).
  virtual void Reset() = 0;
  virtual void OnInitialize(bool /*visibleOnStart*/) {}
  virtual void BeforeHide() {}
  virtual void AfterHide() {}
  virtual void BeforeShow() {}
  virtual void AfterShow() {}
  // Hands a record to the typed SetProperties; false when it is not of the group's type.
  virtual bool ApplyProperties(const IUIGroupProperties& props) = 0;
  // The error line for a record of the wrong type.
  virtual void LogInvalidProperties() const = 0;

 private:
  void SetPresentation(bool on);
  void AbortAll();
  void FinishHide();
  void OnShowTransitionFinished();
  void OnHideTransitionFinished();

  engine::Event<void(), UIGroupBase> _groupHidden;
  bool _visibleOnStart = false;
  int _numOfActiveTransitions = 0;
  UITransition* _mainTransition = nullptr;
  std::vector<engine::Ref<UITransition>> _uiTransitions;
  bool _initialized = false;
  bool _visible = false;
};

}  // namespace Pylon::UI::Core
