// IHUDUIGroup: the marker of UI groups that belong to the head-up display (HUD screens and the
// individually shown HUD groups).
#pragma once

#include "framework/ui/i_ui_group.hpp"

namespace Pylon::UI::Core {

class IHUDUIGroup : public virtual IUIGroup {};

}  // namespace Pylon::UI::Core
