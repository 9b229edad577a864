// HudGroupHandle: a HUD group held by a screen or the attached list, which reads as none once the
// group's component has been destroyed.
#pragma once

#include "engine/component.hpp"
#include "engine/ref.hpp"
#include "framework/ui/i_hud_ui_group.hpp"

namespace Pylon::UI::Core {

class HudGroupHandle {
 public:
  explicit HudGroupHandle(IHUDUIGroup* group) : group_(group), alive_(group ? &group->component() : nullptr) {}
  // The group, or none once destroyed.
  IHUDUIGroup* Get() const { return alive_ ? group_ : nullptr; }
  // The group as it was given, for comparisons.
  IHUDUIGroup* raw() const { return group_; }

 private:
  IHUDUIGroup* group_;
  engine::Ref<engine::Component> alive_;
};

}  // namespace Pylon::UI::Core
