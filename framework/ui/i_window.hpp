// IWindow: the marker of UI groups that are windows, the ones WindowsManager opens one at a time.
#pragma once

#include "framework/ui/i_ui_group.hpp"

namespace Pylon::UI::Core {

class IWindow : public virtual IUIGroup {};

}  // namespace Pylon::UI::Core
