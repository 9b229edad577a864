#include "engine/light.hpp"

#include "engine/game_object.hpp"
#include "engine/world.hpp"

namespace engine {

namespace {
struct Lights {
  std::vector<Light*> items;
};
}  // namespace

Light::Light() { world().Statics<Lights>().items.push_back(this); }

Light::~Light() { std::erase(world().Statics<Lights>().items, this); }

bool Light::visible() const { return enabled() && gameObject().activeInHierarchy(); }

const std::vector<Light*>& Light::instances(World& world) { return world.Statics<Lights>().items; }

}  // namespace engine
