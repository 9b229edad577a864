// EmptyHudProperties: the properties record of HUD groups that take none (HUDUIGroup<>).
#pragma once

#include "framework/ui/ui_group_properties.hpp"

namespace Pylon::UI::Core {

struct EmptyHudProperties : IUIGroupProperties {};

}  // namespace Pylon::UI::Core
