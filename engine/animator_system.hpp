// AnimatorSystem: the per-World list of enabled Animators, evaluated once per frame in the
// Animation phase (after routines, before LateUpdate) with the frame's game delta. It lives in
// world.Statics<AnimatorSystem>(), made the first time an Animator is enabled; Animators join it in
// OnEnable and leave in OnDisable / OnDestroy.
#pragma once

#include <cstddef>
#include <vector>

namespace engine {

class Animator;
class World;

class AnimatorSystem {
 public:
  // Hooks the Animation phase of `world`.
  explicit AnimatorSystem(World& world);
  ~AnimatorSystem();
  AnimatorSystem(const AnimatorSystem&) = delete;
  AnimatorSystem& operator=(const AnimatorSystem&) = delete;

  // Adds an animator to the frame (once; adding twice does nothing).
  void Add(Animator* animator);
  // Takes an animator out; safe while the animators are being evaluated.
  void Remove(Animator* animator);
  // Evaluates every animator by `deltaTime` seconds, in the order they joined. Animators that
  // join during it start next frame. The Animation phase calls it with Time::deltaTime().
  void Evaluate(float deltaTime);
  // Animators taking part.
  std::size_t count() const { return animators_.size() - holes_; }

 private:
  static void OnAnimationPhase(World& world, void* self);
  void Compact();

  World& world_;
  std::vector<Animator*> animators_;  // null where one left during an evaluation
  std::size_t holes_ = 0;
  bool evaluating_ = false;
};

}  // namespace engine
