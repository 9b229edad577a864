// GameControllerBase<T>: the typed face of the game controller. A concrete controller derives from
// it (class MyController : public GameControllerBase<MyController>) and everything else reaches it
// as T through Instance.
#pragma once

#include <typeinfo>

#include <fmt/format.h>

#include "engine/log.hpp"
#include "framework/ui/mono_singleton.hpp"
#include "framework/ui/pylon_game_controller.hpp"

namespace Pylon {

template <class T>
class GameControllerBase : public PylonGameController {
 public:
  // The controller as T; null when there is none, and null with an error line when it is not a T.
  static T* Instance() {
    PylonGameController* base = BaseInstance();
    if (!base) return nullptr;
    T* typed = dynamic_cast<T*>(base);
    if (!typed) {
      engine::Log::Error(fmt::format("GameControllerBase: the game controller {} is not a {}",
                                     detail::FullTypeName(typeid(*base)), detail::FullTypeName(typeid(T))));
    }
    return typed;
  }
};

}  // namespace Pylon
