#include "engine/mesh_renderer.hpp"

#include "engine/game_object.hpp"
#include "engine/world.hpp"

namespace engine {

namespace {
struct MeshRenderers {
  std::vector<MeshRenderer*> items;
};
}  // namespace

MeshRenderer::MeshRenderer() { world().Statics<MeshRenderers>().items.push_back(this); }

MeshRenderer::~MeshRenderer() { std::erase(world().Statics<MeshRenderers>().items, this); }

bool MeshRenderer::visible() const { return enabled() && gameObject().activeInHierarchy(); }

const std::vector<MeshRenderer*>& MeshRenderer::instances(World& world) {
  return world.Statics<MeshRenderers>().items;
}

}  // namespace engine
