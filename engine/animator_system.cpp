#include "engine/animator_system.hpp"

#include "engine/animator.hpp"
#include "engine/world.hpp"

namespace engine {

AnimatorSystem::AnimatorSystem(World& world) : world_(world) {
  world_.AddPhaseHook(FramePhase::Animation, &AnimatorSystem::OnAnimationPhase, this);
}

AnimatorSystem::~AnimatorSystem() {
  world_.RemovePhaseHook(FramePhase::Animation, this);
  for (Animator* a : animators_) {
    if (a) {
      a->system_ = nullptr;
      a->systemIndex_ = -1;
    }
  }
}

void AnimatorSystem::OnAnimationPhase(World& world, void* self) {
  static_cast<AnimatorSystem*>(self)->Evaluate(world.time().deltaTime);
}

void AnimatorSystem::Add(Animator* animator) {
  if (!animator || animator->systemIndex_ >= 0) return;
  animator->systemIndex_ = int32_t(animators_.size());
  animators_.push_back(animator);
}

void AnimatorSystem::Remove(Animator* animator) {
  if (!animator || animator->systemIndex_ < 0) return;
  animators_[std::size_t(animator->systemIndex_)] = nullptr;
  animator->systemIndex_ = -1;
  ++holes_;
  // Closing the holes once they are half the list keeps a teardown of many animators linear.
  if (!evaluating_ && holes_ * 2 > animators_.size()) Compact();
}

void AnimatorSystem::Evaluate(float deltaTime) {
  if (evaluating_) return;
  if (holes_) Compact();
  evaluating_ = true;
  // Indexing, not iterators: an event handler may enable (append) or disable (null) animators.
  // The animators lie all over the heap and most have little to do, so their first reads are
  // the frame's cost: their objects are asked for up front, and each one's runs one ahead.
  for (Animator* a : animators_) {
    if (a) __builtin_prefetch(a);
  }
  for (std::size_t i = 0, n = animators_.size(); i < n; ++i) {
    if (i + 1 < n && animators_[i + 1]) animators_[i + 1]->Prefetch();
    if (Animator* a = animators_[i]) a->Evaluate(deltaTime);
  }
  evaluating_ = false;
  if (holes_) Compact();
}

void AnimatorSystem::Compact() {
  std::size_t out = 0;
  for (Animator* a : animators_) {
    if (!a) continue;
    a->systemIndex_ = int32_t(out);
    animators_[out++] = a;
  }
  animators_.resize(out);
  holes_ = 0;
}

}  // namespace engine
