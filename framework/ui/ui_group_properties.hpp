// IUIGroupProperties: the marker every properties record a UI group accepts derives from. Records
// travel as shared pointers to const, since a window manager may hold one in its queue until the
// window is shown.
#pragma once

#include <memory>

namespace Pylon::UI::Core {

struct IUIGroupProperties {
  virtual ~IUIGroupProperties() = default;
};

using UIGroupPropertiesPtr = std::shared_ptr<const IUIGroupProperties>;

}  // namespace Pylon::UI::Core
