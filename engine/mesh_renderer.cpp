#include "engine/mesh_renderer.hpp"

#include "engine/game_object.hpp"
#include "engine/instance_list.hpp"
#include "engine/world.hpp"

namespace engine {

namespace {
struct MeshRenderers {
  InstanceList<MeshRenderer> items;
};
}  // namespace

MeshRenderer::MeshRenderer() { world().Statics<MeshRenderers>().items.Add(this, instanceIndex_); }

MeshRenderer::~MeshRenderer() { world().Statics<MeshRenderers>().items.Remove(instanceIndex_); }

bool MeshRenderer::visible() const { return enabled() && gameObject().activeInHierarchy(); }

const std::vector<MeshRenderer*>& MeshRenderer::instances(World& world) {
  return world.Statics<MeshRenderers>().items.items();
}

}  // namespace engine
