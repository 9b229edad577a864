// What the browser host makes of the page's input and size, without the browser: DOM key names as
// engine keys, and the canvas's size at the phone's aspect inside a window. Built on the desktop
// too, so its tests run there.
#pragma once

#include <string_view>

#include <glm/vec2.hpp>

namespace render::browser {

// The engine key code of a DOM KeyboardEvent.key ("a", "Enter", "ArrowLeft", "F2"), or 0.
int MapKey(std::string_view domKey);
// The largest size of `aspect` (width over height) inside `width` × `height`, in whole pixels;
// zero for an empty window or a senseless aspect.
glm::vec2 FitAspect(double width, double height, double aspect);

}  // namespace render::browser
