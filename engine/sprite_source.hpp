// SpriteSource: the named sprites the game supplies to the UI renderer on top of the renderer's
// own (bars, buttons, icons): today the head portraits of its fighters, each a recipe — colours,
// haircut, beard — that the renderer paints once into its atlas. The game implements it from its
// content; the runner that composes the app hands it to the renderer before the renderer starts.
#pragma once

#include <glm/vec4.hpp>
#include <string>
#include <vector>

namespace engine {

class SpriteSource {
 public:
  // The haircut a portrait shows.
  enum class Hair { Bald, Buzz, Short, Mohawk, Afro, Ponytail };

  // One head portrait. Colours are linear RGBA, 0..1, as the 3D model uses them.
  struct Portrait {
    std::string name;  // the sprite name Image components carry ("portrait_fighter_00")
    glm::vec4 skin{0.6f, 0.42f, 0.3f, 1.0f};
    glm::vec4 hair{0.05f, 0.04f, 0.03f, 1.0f};
    Hair hairStyle = Hair::Short;
    bool beard = false;
    glm::vec4 ring{0.7f, 0.03f, 0.03f, 1.0f};     // the ring round the head
    glm::vec4 backing{0.6f, 0.05f, 0.05f, 1.0f};  // behind the head, darkened by the painter
  };

  virtual ~SpriteSource() = default;

  // Every portrait to paint, in order; a later one with a name already painted is left out.
  virtual std::vector<Portrait> Portraits() const = 0;
};

}  // namespace engine
