#include "engine/text_mesh.hpp"

#include "engine/game_object.hpp"
#include "engine/world.hpp"

namespace engine {

namespace {
struct TextMeshes {
  std::vector<TextMesh*> items;
};
}  // namespace

TextMesh::TextMesh() { world().Statics<TextMeshes>().items.push_back(this); }

TextMesh::~TextMesh() { std::erase(world().Statics<TextMeshes>().items, this); }

bool TextMesh::visible() const { return enabled() && gameObject().activeInHierarchy(); }

const std::vector<TextMesh*>& TextMesh::instances(World& world) { return world.Statics<TextMeshes>().items; }

}  // namespace engine
