// HUDScreenBase: a named set of HUD groups that belong on the screen together; HUDScreenManager
// switches between them. HUDScreenBase<> is the plain base; HUDScreenBase<T>, <T1, T2> and
// <T1, T2, T3> fix the properties record types the screen accepts, and their UpdateProperties hands
// each record, in argument order, to the first of the screen's groups that takes that type (no such
// group: nothing happens).
#pragma once

#include <memory>
#include <typeinfo>
#include <utility>
#include <vector>

#include "framework/ui/hud_group_handle.hpp"
#include "framework/ui/i_hud_ui_group.hpp"

namespace Pylon::UI::Core {

template <class... Ts>
class HUDScreenBase;

template <>
class HUDScreenBase<> {
 public:
  virtual ~HUDScreenBase() = default;

  // The groups that make up the screen, in order.
  const std::vector<IHUDUIGroup*>& UIGroups() const { return _uiGroups; }
  // The group at `index`, or none once it has been destroyed.
  IHUDUIGroup* LiveGroup(std::size_t index) const { return _handles[index].Get(); }
  // True when every group is destroyed (also for a screen without groups).
  bool AllGroupsDestroyed() const {
    for (const HudGroupHandle& h : _handles) {
      if (h.Get()) return false;
    }
    return true;
  }
  bool Contains(const IHUDUIGroup* group) const {
    for (IHUDUIGroup* g : _uiGroups) {
      if (g == group) return true;
    }
    return false;
  }

 protected:
  explicit HUDScreenBase(std::vector<IHUDUIGroup*> groups) : _uiGroups(std::move(groups)) {
    _handles.reserve(_uiGroups.size());
    for (IHUDUIGroup* g : _uiGroups) _handles.emplace_back(g);
  }

  template <class T>
  void UpdateProperties(std::shared_ptr<const T> props) {
    for (const HudGroupHandle& h : _handles) {
      IHUDUIGroup* group = h.Get();
      if (group && group->GetPropertiesType() == typeid(T)) {
        group->UpdateProperties(std::move(props));
        return;
      }
    }
  }

 private:
  std::vector<IHUDUIGroup*> _uiGroups;
  std::vector<HudGroupHandle> _handles;
};

template <class... Ts>
class HUDScreenBase : public HUDScreenBase<> {
  static_assert(sizeof...(Ts) <= 3, "a HUD screen takes one, two or three properties records");

 public:
  explicit HUDScreenBase(std::vector<IHUDUIGroup*> groups) : HUDScreenBase<>(std::move(groups)) {}

  void UpdateProperties(std::shared_ptr<const Ts>... props) {
    (HUDScreenBase<>::UpdateProperties<Ts>(std::move(props)), ...);
  }
};

}  // namespace Pylon::UI::Core
