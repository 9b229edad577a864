// TurnChange: the change of turn every duel makes between two combos. Both fighters walk back to
// their marks and, when the duel asks for it, the camera swings round the ring; once every one of
// them has finished, `done` runs. A change started while an earlier one still runs (a revival
// starting a new change mid-walk) makes the earlier one's completions count for nothing, as
// Forget() does. Owned by the duel; its callbacks do nothing once the owning component is gone.
#pragma once

#include <functional>

#include "engine/component.hpp"

class CameraFollow;
class CharacterMove;

class TurnChange {
 public:
  // `camera` is turned only with `rotateCamera`; without a camera that part counts as done.
  void Start(engine::Component& owner, CharacterMove* player, CharacterMove* bot, bool rotateCamera,
             CameraFollow* camera, std::function<void()> done);
  // Completions of the change under way no longer count.
  void Forget() { ++_generation; }

 private:
  void Count(int generation);

  int _completions = 0;
  int _expected = 0;
  int _generation = 0;
  std::function<void()> _done;
};
