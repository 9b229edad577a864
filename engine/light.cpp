/*
 * Lists a World's lights from construction to destruction, whether enabled or not, so a caller
 * walking instances() has to test visible() itself to skip those switched off.
 */
#include "engine/light.hpp"

#include "engine/game_object.hpp"
#include "engine/instance_list.hpp"
#include "engine/world.hpp"

namespace engine {

namespace {
struct Lights {
  InstanceList<Light> items;
};
}  // namespace

Light::Light() { world().Statics<Lights>().items.Add(this, instanceIndex_); }

Light::~Light() { world().Statics<Lights>().items.Remove(instanceIndex_); }

bool Light::visible() const { return enabled() && gameObject().activeInHierarchy(); }

const std::vector<Light*>& Light::instances(World& world) { return world.Statics<Lights>().items.items(); }

}  // namespace engine
