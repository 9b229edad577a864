// TextMesh: a line (or lines) of text drawn in the world on its game object — the names over the
// fighters, the floating damage numbers. Game code fills in the fields; the desktop renderer reads
// them each frame and lays the text out in the object's local x/y plane, facing -z.
#pragma once

#include <glm/vec4.hpp>
#include <string>
#include <vector>

#include "engine/component.hpp"
#include "engine/text_anchor.hpp"

namespace engine {

// How the lines of a multi-line text line up with each other.
enum class TextAlignment { Left, Center, Right };

class TextMesh final : public Component {
 public:
  TextMesh();
  ~TextMesh() override;

  std::string text;                      // '\n' starts a new line
  int fontSize = 0;                      // glyph raster size in pixels (sharpness); 0: font default
  float characterSize = 1.0f;            // height of one line in world units, before the object's scale
  float lineSpacing = 1.0f;              // multiple of the line height
  glm::vec4 color{1.0f, 1.0f, 1.0f, 1.0f};  // linear RGBA, 0..1
  TextAnchor anchor = TextAnchor::UpperLeft;  // which point of the text block sits on the object
  TextAlignment alignment = TextAlignment::Left;

  // Enabled and on an object active in the hierarchy.
  bool visible() const;

  // Every TextMesh of `world`, enabled or not, in creation order (for the renderer).
  static const std::vector<TextMesh*>& instances(World& world);

 private:
  int32_t instanceIndex_ = -1;  // place in the World's list of every TextMesh
};

}  // namespace engine
