// animation_authoring <output-folder>: writes the arena's animation controllers (fighter.json,
// spectator.json, referee.json) into the folder. `make regenerate-animation` runs it into
// content/animation/; the tools tests run it into a folder of their own and compare.
#include <iostream>

#include "tools/animation_authoring/fighter_animation_authoring.hpp"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::cerr << "usage: animation_authoring <output-folder>\n";
    return 2;
  }
  return FighterAnimationAuthoring::WriteFiles(argv[1]) ? 0 : 1;
}
