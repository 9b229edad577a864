// EmptyWindowProperties: the properties record of windows that take none (WindowBase<>).
#pragma once

#include "framework/ui/ui_group_properties.hpp"

namespace Pylon::UI::Core {

struct EmptyWindowProperties : IUIGroupProperties {};

}  // namespace Pylon::UI::Core
