// MoveOutDirection: the side of the screen a UIMoveOutTransition leaves by.
#pragma once

namespace Pylon::UI {

enum class MoveOutDirection { left = 0, right = 1, top = 2, bottom = 3 };

}  // namespace Pylon::UI
