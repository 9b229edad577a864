// IUIGroup: what the registries (windows, HUD groups) handle a UI group through. See UIGroupBase
// for the behaviour.
#pragma once

#include <typeinfo>

#include "engine/event.hpp"
#include "framework/ui/ui_group_properties.hpp"
#include "framework/ui/ui_transition_builder.hpp"

namespace engine {
class Component;
}

namespace Pylon::UI::Core {

class IUIGroup {
 public:
  virtual ~IUIGroup() = default;

  // Raised when the group has finished hiding.
  virtual engine::Sink<void()>& GroupHidden() = 0;
  // Shown or being shown.
  virtual bool Visible() const = 0;
  virtual bool Initialized() const = 0;
  // A show or hide has transitions that have not reported yet.
  virtual bool TransitionsActive() const = 0;
  // True when the show (or hide) started.
  virtual bool Show(UIGroupPropertiesPtr props) = 0;
  virtual bool Hide() = 0;
  virtual void Initialize(bool visibleOnStart) = 0;
  // The properties record type the group accepts.
  virtual const std::type_info& GetPropertiesType() const = 0;
  virtual void UpdateProperties(UIGroupPropertiesPtr props) = 0;
  virtual void SetOrUpdateMainTransition(UITransitionBuilder<>& transitionBuilder) = 0;
  // The component that is the group: its dynamic type keys registries, and a handle to it tells
  // whether the group has been destroyed.
  virtual engine::Component& component() = 0;
};

}  // namespace Pylon::UI::Core
