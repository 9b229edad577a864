// ServiceRootBuilder: composes the framework's services for a run — the Firebase App and its
// analytics, the stand-ins of the network, remote config, social sign-in and ad network as the
// launch options set them, every provider, and the service root wired to them — on one
// "ServiceProvider" object that survives scene loads. The preloader scene's builder calls it first
// (inside World::Build, so everything is wired before Awake) and then adds the loading screen,
// whose Preloader it hands to the root. Start-up itself is the root's: it runs when it wakes.
#pragma once

#include "engine/world.hpp"
#include "framework/services/launch_options.hpp"

namespace Pylon {

class ServiceProvider;

class ServiceRootBuilder {
 public:
  ServiceRootBuilder() = delete;

  // Builds the services into `world` as `launch` sets them; answers the root, which brings them
  // up through the preloader scene once its Preloader is set.
  static ServiceProvider* Build(engine::World& world, const LaunchOptions& launch);
};

}  // namespace Pylon
