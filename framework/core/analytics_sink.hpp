// AnalyticsSink: the seam between the code that reports analytics events (the session tracker, the
// game's EventManager) and the analytics provider. The provider sets `send` and `sendToTenjin` when
// it starts; tests set them to record what goes out. The sink is class-wide state of the current
// World, so every test World has its own. Without a provider the event is written to the log as an
// information line and goes nowhere else, so a game run without analytics still shows what it
// would have reported. Main loop only, as every caller of the provider.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/log.hpp"
#include "engine/world.hpp"

namespace Pylon {

struct AnalyticsSink {
  // Parameters in the order they were filled, each value already in its text form.
  using Params = std::vector<std::pair<std::string, std::string>>;

  // Delivers one event to the analytics provider (its SendEvent); unset while there is none.
  std::function<void(std::string_view name, const Params& params)> send;
  // Delivers one event to the attribution service (the provider's SendEventToTenjin).
  std::function<void(std::string_view name)> sendToTenjin;

  // The sink of the current World.
  static AnalyticsSink& Current() { return engine::World::Require().Statics<AnalyticsSink>(); }

  // Sends `name` with `params` (none for a plain event) through the current World's sink.
  static void Send(std::string_view name, const Params& params = {}) {
    AnalyticsSink& sink = Current();
    if (sink.send) {
      sink.send(name, params);
      return;
    }
    std::string line = "AnalyticsSink: no provider, event \"" + std::string(name) + "\"";
    for (const auto& [key, value] : params) line += " [" + key + " : " + value + "]";
    engine::Log::Info(line);
  }

  // Sends `name` to the attribution service through the current World's sink.
  static void SendToTenjin(std::string_view name) {
    AnalyticsSink& sink = Current();
    if (sink.sendToTenjin) {
      sink.sendToTenjin(name);
      return;
    }
    engine::Log::Info("AnalyticsSink: no provider, Tenjin event \"" + std::string(name) + "\"");
  }
};

}  // namespace Pylon
