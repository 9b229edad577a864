/*
 * Keeps the list of text components that a renderer walks, one list per World. Each component
 * joins on construction and leaves on destruction by its stored index, so disabled ones stay
 * listed and callers check visible().
 */
#include "engine/text_mesh.hpp"

#include "engine/game_object.hpp"
#include "engine/instance_list.hpp"
#include "engine/world.hpp"

namespace engine {

namespace {
struct TextMeshes {
  InstanceList<TextMesh> items;
};
}  // namespace

TextMesh::TextMesh() { world().Statics<TextMeshes>().items.Add(this, instanceIndex_); }

TextMesh::~TextMesh() { world().Statics<TextMeshes>().items.Remove(instanceIndex_); }

bool TextMesh::visible() const { return enabled() && gameObject().activeInHierarchy(); }

const std::vector<TextMesh*>& TextMesh::instances(World& world) { return world.Statics<TextMeshes>().items.items(); }

}  // namespace engine
