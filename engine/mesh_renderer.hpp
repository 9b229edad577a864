// MeshRenderer: draws one primitive shape on its game object in a flat colour — the ring posts,
// the ropes, the stand-in fighters. The shape is unit-sized (a 1×1×1 box, a sphere of diameter 1,
// a capsule and cylinder 2 high and 1 across, a 10×10 plane and a disc of diameter 1 in the x/z
// plane) and takes the object's position, rotation and scale. The desktop renderer reads it.
#pragma once

#include <glm/vec4.hpp>
#include <vector>

#include "engine/component.hpp"

namespace engine {

enum class PrimitiveType { Box, Sphere, Capsule, Cylinder, Plane, Disc };

// How a surface takes the light: matte cloth and canvas, skin with a soft sheen, glossy leather
// and vinyl (gloves, shoes, pads), metal (posts, buckles).
enum class Surface { Matte, Skin, Cloth, Glossy, Metal };

class MeshRenderer final : public Component {
 public:
  MeshRenderer();
  ~MeshRenderer() override;

  PrimitiveType primitive = PrimitiveType::Box;
  glm::vec4 color{1.0f, 1.0f, 1.0f, 1.0f};  // linear RGBA, 0..1; alpha below 1 draws blended
  bool castShadows = true;
  Surface surface = Surface::Matte;

  // Drawn this frame: enabled and on an object active in the hierarchy.
  bool visible() const;
  // Whether the renderer drew this shape in its last frame (on screen in some camera's view). The
  // renderer sets it as it gathers shapes; a new shape reads true until then (see drawn_). A host
  // that draws nothing never sets it, and anyDrawn() tells culling animators so.
  bool isVisible() const { return drawn_; }
  void SetDrawn(bool drawn) {
    drawn_ = drawn;
    if (drawn) *anyDrawn_ = true;
  }
  // False until some renderer of `world` was drawn (never, headless), so a culling animator knows
  // its model is undrawn without looking; the reference stays valid as long as the World.
  static const bool& anyDrawn(World& world);

  // Every MeshRenderer of `world`, enabled or not, in creation order (for the renderer).
  static const std::vector<MeshRenderer*>& instances(World& world);

 private:
  int32_t instanceIndex_ = -1;  // place in the World's list of every MeshRenderer
  // A new shape counts as drawn until the renderer first looks at it, so a model made this frame
  // is posed for its first picture; anyDrawn() stays false until a renderer really draws one.
  bool drawn_ = true;
  bool* anyDrawn_;  // the World's flag behind anyDrawn()
};

}  // namespace engine
