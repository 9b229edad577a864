// HUDUIGroup<T>: the component base of HUD groups (a score panel, a pause button) whose properties
// record is a T; it adds nothing to UIGroup<T> but the HUD marker. HUDUIGroup<> (T =
// EmptyHudProperties) is the base of HUD groups without properties.
#pragma once

#include "framework/ui/empty_hud_properties.hpp"
#include "framework/ui/i_hud_ui_group.hpp"
#include "framework/ui/ui_group.hpp"

namespace Pylon::UI::Core {

template <class T = EmptyHudProperties>
class HUDUIGroup : public UIGroup<T>, public IHUDUIGroup {};

}  // namespace Pylon::UI::Core
