// InstanceList: the per-World list of every component of one type (every MeshRenderer, Light,
// Camera, ParticleSystem, TextMesh), in creation order, for the renderer and the lookups that walk
// them all. A component registers in its constructor and leaves in its destructor; it keeps its
// place in the list in an index of its own, so leaving costs O(1) — the slot reads null — and a
// scene's teardown stays linear. The holes are closed in order when the list is next read, or as
// soon as they are half of it, so creation order is kept and a run that never reads the list (a
// headless one) does not grow it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace engine {

template <class T>
class InstanceList {
 public:
  // Appends `item`; `index` is the item's own field the list keeps its place in.
  void Add(T* item, int32_t& index) {
    index = int32_t(items_.size());
    items_.push_back(item);
    indexes_.push_back(&index);
  }

  // Takes out the item whose place is `index` (and sets that to -1); nothing when it is not in.
  void Remove(int32_t& index) {
    if (index < 0 || std::size_t(index) >= items_.size()) return;
    items_[std::size_t(index)] = nullptr;
    indexes_[std::size_t(index)] = nullptr;
    index = -1;
    // Closing the holes once they are half the list costs each removal O(1) on average.
    if (++holes_ * 2 > items_.size()) Compact();
  }

  // Every item in creation order, none null.
  const std::vector<T*>& items() {
    if (holes_) Compact();
    return items_;
  }

 private:
  void Compact() {
    std::size_t out = 0;
    for (std::size_t i = 0; i < items_.size(); ++i) {
      if (!items_[i]) continue;
      *indexes_[i] = int32_t(out);
      items_[out] = items_[i];
      indexes_[out] = indexes_[i];
      ++out;
    }
    items_.resize(out);
    indexes_.resize(out);
    holes_ = 0;
  }

  std::vector<T*> items_;
  std::vector<int32_t*> indexes_;  // parallel to items_: where each item keeps its place
  std::size_t holes_ = 0;
};

}  // namespace engine
