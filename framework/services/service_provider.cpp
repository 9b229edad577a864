#include "framework/services/service_provider.hpp"

#include "engine/world.hpp"

namespace Pylon {

namespace {
struct RootState {
  engine::Ref<ServiceProvider> root;
};
RootState& State() { return engine::World::Require().Statics<RootState>(); }
}  // namespace

ServiceProvider* ServiceProvider::Root() {
  engine::World* world = engine::World::Current();
  return world ? world->Statics<RootState>().root.Get() : nullptr;
}

BaseRemoteConfigProvider* ServiceProvider::RemoteConfig() {
  ServiceProvider* root = Root();
  return root ? root->remoteConfig.Get() : nullptr;
}

void ServiceProvider::Awake() {
  if (!State().root) State().root = this;
}

void ServiceProvider::OnDestroy() {
  if (State().root.Get() == this) State().root.Reset();
}

}  // namespace Pylon
