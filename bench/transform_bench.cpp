// Transform benchmarks: reading world poses out of a hierarchy, and the animator's pattern of
// writing bones and reading them back.
//
//   - DeepChildPosition: position() of the leaf of a static chain; nothing moves between reads.
//   - WriteThenRead: one bone halfway down a chain turns, then the leaf's position is read, as when
//     a script follows a hand the animator has just posed.
//   - RigFrame: a fighter-sized rig (42 bones): every bone's local rotation is written, then every
//     bone's position and rotation is read, as the animator and then the skinning do each frame.

#include <benchmark/benchmark.h>

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>
#include <vector>

#include "engine/game_object.hpp"
#include "engine/testing/test_world.hpp"
#include "engine/transform.hpp"

namespace {

using engine::GameObject;
using engine::Transform;
using engine::testing::TestWorld;

glm::quat Turn(float degrees, glm::vec3 axis) { return glm::angleAxis(glm::radians(degrees), glm::normalize(axis)); }

// A chain of `depth` objects under one root, each offset, turned and slightly scaled.
std::vector<Transform*> BuildChain(TestWorld& tw, int depth) {
  std::vector<Transform*> chain;
  GameObject* parent = nullptr;
  for (int i = 0; i < depth; ++i) {
    GameObject* go = tw.Create("link", parent);
    Transform& t = go->transform();
    t.SetLocalPosition({0.1f, 0.3f, 0.05f * float(i % 3)});
    t.SetLocalRotation(Turn(7.0f + float(i), {1.0f, 2.0f, 0.5f}));
    t.SetLocalScale(glm::vec3(i % 4 == 0 ? 1.01f : 1.0f));
    chain.push_back(&t);
    parent = go;
  }
  return chain;
}

void BM_TransformDeepChildPosition(benchmark::State& state) {
  TestWorld tw;
  std::vector<Transform*> chain = BuildChain(tw, int(state.range(0)));
  Transform* leaf = chain.back();
  for (auto _ : state) {
    benchmark::DoNotOptimize(leaf->position());
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_TransformDeepChildPosition)->ArgName("depth")->Arg(8)->Arg(32);

void BM_TransformWriteThenRead(benchmark::State& state) {
  TestWorld tw;
  std::vector<Transform*> chain = BuildChain(tw, int(state.range(0)));
  Transform* bone = chain[chain.size() / 2];
  Transform* leaf = chain.back();
  const glm::quat poses[2] = {Turn(10, {0, 1, 0}), Turn(-10, {0, 1, 0})};
  int frame = 0;
  for (auto _ : state) {
    bone->SetLocalRotation(poses[frame++ & 1]);
    benchmark::DoNotOptimize(leaf->position());
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_TransformWriteThenRead)->ArgName("depth")->Arg(8)->Arg(32);

// Root, hips, a spine of three, chest, neck and head; two arms of shoulder, upper arm, forearm,
// hand and three fingers of three; two legs of thigh, shin, foot and toe.
std::vector<Transform*> BuildRig(TestWorld& tw) {
  std::vector<Transform*> bones;
  auto add = [&](GameObject* parent, glm::vec3 offset) {
    GameObject* go = tw.Create("bone", parent);
    go->transform().SetLocalPosition(offset);
    bones.push_back(&go->transform());
    return go;
  };
  GameObject* root = add(nullptr, {0, 0, 0});
  GameObject* hips = add(root, {0, 1, 0});
  GameObject* spine = hips;
  for (int i = 0; i < 3; ++i) spine = add(spine, {0, 0.15f, 0});
  GameObject* chest = add(spine, {0, 0.15f, 0});
  add(add(chest, {0, 0.2f, 0}), {0, 0.1f, 0});
  for (float side : {-1.0f, 1.0f}) {
    GameObject* limb = add(chest, {side * 0.2f, 0.1f, 0});
    for (int i = 0; i < 3; ++i) limb = add(limb, {side * 0.25f, 0, 0});
    for (int finger = 0; finger < 3; ++finger) {
      GameObject* joint = limb;
      for (int i = 0; i < 3; ++i) joint = add(joint, {side * 0.03f, 0, 0.02f * float(finger - 1)});
    }
  }
  for (float side : {-1.0f, 1.0f}) {
    GameObject* limb = add(hips, {side * 0.1f, -0.05f, 0});
    for (int i = 0; i < 3; ++i) limb = add(limb, {0, -0.3f, i == 2 ? 0.1f : 0.0f});
  }
  return bones;
}

void BM_TransformRigFrame(benchmark::State& state) {
  TestWorld tw;
  std::vector<Transform*> bones = BuildRig(tw);
  // Two poses, made up front so that only the transforms' work is timed.
  std::vector<glm::quat> poses[2];
  for (std::size_t i = 0; i < bones.size(); ++i) {
    poses[0].push_back(Turn(float(i), {0.3f, 1.0f, 0.2f}));
    poses[1].push_back(Turn(-float(i), {0.3f, 1.0f, 0.2f}));
  }
  int frame = 0;
  for (auto _ : state) {
    const std::vector<glm::quat>& pose = poses[frame++ & 1];
    for (std::size_t i = 0; i < bones.size(); ++i) bones[i]->SetLocalRotation(pose[i]);
    for (Transform* bone : bones) {
      benchmark::DoNotOptimize(bone->position());
      benchmark::DoNotOptimize(bone->rotation());
    }
  }
  state.SetItemsProcessed(state.iterations() * int64_t(bones.size()));
  state.counters["bones"] = double(bones.size());
}
BENCHMARK(BM_TransformRigFrame);

}  // namespace
