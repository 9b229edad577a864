// ServiceProvider: the root of the framework's services. Services are reached only through its
// static accessors, which yield nothing while no root exists (in tests, tools and a main scene
// started on its own). The root is made in the preloader and survives every scene load.
#pragma once

#include "engine/component.hpp"
#include "engine/ref.hpp"

namespace Pylon {

class BaseRemoteConfigProvider;

class ServiceProvider : public engine::Component {
 public:
  // The remote-parameter provider this root uses (set on the root's object by its builder).
  engine::Ref<BaseRemoteConfigProvider> remoteConfig;

  // The root of this World, or null.
  static ServiceProvider* Root();
  // The remote-parameter provider, or null without a root.
  static BaseRemoteConfigProvider* RemoteConfig();

  void Awake() override;
  void OnDestroy() override;
};

}  // namespace Pylon
