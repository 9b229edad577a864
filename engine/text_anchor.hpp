// TextAnchor: where text sits in its rectangle, shared by UI texts, 3D texts and GUI labels.
#pragma once

namespace engine {

// Where text sits in its rectangle.
enum class TextAnchor {
  UpperLeft, UpperCenter, UpperRight,
  MiddleLeft, MiddleCenter, MiddleRight,
  LowerLeft, LowerCenter, LowerRight,
};

}  // namespace engine
