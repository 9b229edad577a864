/*
 * Counts the finished parts of a turn change. Each callback carries the generation number it was
 * started under, so a late one from an earlier change no longer matches and is dropped.
 */
#include "game/match/turn_change.hpp"

#include <utility>

#include "engine/ref.hpp"
#include "game/arena/camera_follow.hpp"
#include "game/match/character_move.hpp"

void TurnChange::Start(engine::Component& owner, CharacterMove* player, CharacterMove* bot, bool rotateCamera,
                       CameraFollow* camera, std::function<void()> done) {
  // Two walks plus the camera swing make 3; without the swing, 2.
  _expected = rotateCamera ? 3 : 2;
  _completions = 0;
  _done = std::move(done);
  const int generation = ++_generation;
  engine::Ref<engine::Component> self(&owner);
  for (CharacterMove* fighter : {player, bot}) {
    if (!fighter) {
      // A missing fighter counts at once, otherwise the total would never be reached.
      Count(generation);
      continue;
    }
    fighter->MoveToStart([this, self, generation, f = engine::Ref<CharacterMove>(fighter)] {
      if (f) {
        f->knockDown = false;
        f->readyForAttack = true;
      }
      if (self) Count(generation);
    });
  }
  if (!rotateCamera) return;
  if (camera) {
    camera->Turn([this, self, generation] {
      if (self) Count(generation);
    });
  } else {
    Count(generation);
  }
}

void TurnChange::Count(int generation) {
  if (generation != _generation) return;
  if (++_completions != _expected) return;
  if (_done) _done();
}
