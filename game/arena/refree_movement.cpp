#include "game/arena/refree_movement.hpp"

#include <glm/geometric.hpp>

#include "engine/time.hpp"
#include "game/debug/zorv_debugger.hpp"

void RefreeMovement::Start() {
  // His walk only shows; the match never reads his bones.
  if (engine::Animator* anim = animator.Get()) anim->cullingMode = engine::AnimatorCullingMode::CullUpdateTransforms;
  if (engine::GameObject* model = mesh.Get()) model->SetActive(ZorvDebugger::Value<int>("Rotate Camera") != 1);
}

void RefreeMovement::FindWalkFlags(engine::Animator& anim) {
  if (anim.HandleFits(right_) && anim.HandleFits(left_)) return;
  right_ = anim.FindParameter("Right");
  left_ = anim.FindParameter("Left");
}

void RefreeMovement::Update() {
  engine::Transform& self = transform();
  static const glm::quat kFacing = engine::Transform::FromEuler({0.0f, kYaw, 0.0f});
  self.SetRotation(kFacing);

  engine::Transform* player = playerShadow.Get();
  engine::Transform* bot = botShadow.Get();
  if (!player || !bot) return;
  glm::vec3 pos = self.position();
  desiredPosition = {player->position().x + bot->position().x, pos.y, pos.z};
  const glm::vec3 target = desiredPosition + offset;

  engine::Animator* anim = animator.Get();
  if (anim) FindWalkFlags(*anim);
  if (glm::distance(pos, target) > distance) {
    const float step = engine::Time::deltaTime() / kStepSeconds;
    if (pos.x > target.x) {
      self.Translate({step, 0.0f, 0.0f}, engine::Space::Self);
      if (anim) anim->SetBool(right_, true);
    } else {
      self.Translate({-step, 0.0f, 0.0f}, engine::Space::Self);
      if (anim) anim->SetBool(left_, true);
    }
    // His right axis is turned 40 degrees off the ring's length, so each step also carries him
    // towards or away from the fighters' line; he keeps to his own line upstage of it instead,
    // and only the sideways part of the step remains.
    glm::vec3 stepped = self.position();
    stepped.z = pos.z;
    self.SetPosition(stepped);
  } else if (anim) {
    anim->SetBool(right_, false);
    anim->SetBool(left_, false);
  }
}
