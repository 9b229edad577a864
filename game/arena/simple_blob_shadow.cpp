/*
 * Copies the bone's x and z in each late update while y stays at the height recorded in Start.
 */
#include "game/arena/simple_blob_shadow.hpp"

void SimpleBlobShadow::Start() { initalPosition = transform().position(); }

void SimpleBlobShadow::LateUpdate() {
  engine::Transform* bone = followBone.Get();
  if (!bone) return;
  glm::vec3 p = bone->position();
  transform().SetPosition({p.x, initalPosition.y, p.z});
}

void SimpleBlobShadow::SetFollowBone(engine::Transform* newFollowBone) { followBone = newFollowBone; }
