// UIGroup<T>: the component base of every UI group (a window, a HUD panel) whose properties record
// is a T (an IUIGroupProperties). The behaviour is UIGroupBase's; this adds the record: a T handed
// to Show or UpdateProperties goes to SetProperties, any other record is an error line.
#pragma once

#include <fmt/format.h>

#include <type_traits>

#include "engine/log.hpp"
#include "framework/ui/ui_group_base.hpp"
#include "framework/ui/ui_type_name.hpp"

namespace Pylon::UI::Core {

template <class T>
class UIGroup : public UIGroupBase {
  static_assert(std::is_base_of_v<IUIGroupProperties, T>, "a group's properties record is an IUIGroupProperties");

 public:
  const std::type_info& GetPropertiesType() const override { return typeid(T); }

 protected:
  virtual void SetProperties(const T& /*props*/) {}

  bool ApplyProperties(const IUIGroupProperties& props) override {
    const T* typed = dynamic_cast<const T*>(&props);
    if (!typed) return false;
    SetProperties(*typed);
    return true;
  }
  void LogInvalidProperties() const override {
    engine::Log::Error(fmt::format("Passed invalid properties object. You should pass {} object", FullName<T>()), this);
  }
};

}  // namespace Pylon::UI::Core
