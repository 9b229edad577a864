#include "game/arena/audience_controller.hpp"

#include <bit>
#include <cstdint>
#include <string>

#include "engine/random.hpp"

void AudienceController::Start() {
  float speed = 1.0f;
  engine::Animator* anim = animator.Get();
  if (anim) {
    PickCheer();
    anim->speed = speed = engine::PresentationRandom::Get().Range(kMinSpeed, kMaxSpeed);
  }
  for (const auto& look : meshs) {
    if (engine::GameObject* go = look.Get()) go->SetActive(false);
  }
  engine::GameObject* shown = nullptr;
  if (!meshs.empty()) {
    if ((shown = meshs[std::size_t(engine::PresentationRandom::Get().Range(0, int(meshs.size())))].Get())) shown->SetActive(true);
  }

  const auto id = std::uint64_t(GetInstanceID());
  engine::RandomGenerator own(int(std::bit_cast<std::uint32_t>(speed) ^ std::uint32_t(id) ^ std::uint32_t(id >> 32)));
  if (anim) {
    const std::string state(anim->GetCurrentAnimatorStateInfo(0).name);
    if (!state.empty()) anim->Play(state, 0, own.Range(0.0f, 1.0f));
  }
  const float height = own.Range(1.0f - kHeightSpread, 1.0f + kHeightSpread);
  const float build = own.Range(1.0f - kBuildSpread, 1.0f + kBuildSpread);
  if (shown) {
    engine::Transform& t = shown->transform();
    t.SetLocalScale(t.localScale() * glm::vec3(build, height, build));
  }
}

void AudienceController::Update() {
  if (engine::Transform* target = audienceTarget.Get()) transform().LookAt(target->position());
  engine::Animator* anim = animator.Get();
  if (anim && anim->GetCurrentClipName(0) != "Idle") PickCheer();
}

void AudienceController::PickCheer() {
  if (engine::Animator* anim = animator.Get()) anim->SetInteger("Number", engine::PresentationRandom::Get().Range(0, kCheerCount));
}
