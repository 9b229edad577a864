#include "engine/text.hpp"

#include <string>

#include "engine/log.hpp"

namespace engine {

void Text::SetFontSize(int size) {
  if (size <= 0) {
    Log::Error("Text '" + name() + "': font size must be above 0, got " + std::to_string(size), this);
    return;
  }
  fontSize_ = size;
}

}  // namespace engine
