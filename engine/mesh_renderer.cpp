/*
 * Lists a World's mesh renderers from construction to destruction, and holds beside them one flag
 * that records whether any has been drawn.
 */
#include "engine/mesh_renderer.hpp"

#include "engine/game_object.hpp"
#include "engine/instance_list.hpp"
#include "engine/world.hpp"

namespace engine {

namespace {
struct MeshRenderers {
  InstanceList<MeshRenderer> items;
  bool anyDrawn = false;  // some renderer of this World was drawn
};
}  // namespace

MeshRenderer::MeshRenderer() {
  MeshRenderers& all = world().Statics<MeshRenderers>();
  all.items.Add(this, instanceIndex_);
  // Keeping the flag's address lets SetDrawn raise it without a Statics lookup per shape. Nothing
  // here lowers it again.
  anyDrawn_ = &all.anyDrawn;
}

MeshRenderer::~MeshRenderer() { world().Statics<MeshRenderers>().items.Remove(instanceIndex_); }

bool MeshRenderer::visible() const { return enabled() && gameObject().activeInHierarchy(); }

const std::vector<MeshRenderer*>& MeshRenderer::instances(World& world) {
  return world.Statics<MeshRenderers>().items.items();
}

const bool& MeshRenderer::anyDrawn(World& world) { return world.Statics<MeshRenderers>().anyDrawn; }

}  // namespace engine
