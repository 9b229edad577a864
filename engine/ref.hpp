// Ref<T>: a weak handle to an object the World owns. Anything that may outlive the object it points
// at (a routine, a handler, a field naming another object) holds one. It reads as empty once the
// object has been destroyed at the end of a frame, also if the object's slot has been reused since.
#pragma once

#include <type_traits>

#include "engine/object.hpp"
#include "engine/world.hpp"

namespace engine {

template <class T>
class Ref {
 public:
  Ref() = default;
  Ref(std::nullptr_t) {}
  // Points at obj (or is empty for nullptr).
  Ref(T* obj) : ptr_(obj) {
    if (obj) {
      world_ = &static_cast<const Object*>(obj)->world();
      id_ = static_cast<const Object*>(obj)->id();
    }
  }
  template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
  Ref(const Ref<U>& other) : Ref(other.Get()) {}

  // The object, or nullptr once it is destroyed.
  T* Get() const { return (ptr_ && world_->IsAlive(id_)) ? ptr_ : nullptr; }
  T* operator->() const { return Get(); }
  T& operator*() const { return *Get(); }
  explicit operator bool() const { return Get() != nullptr; }
  void Reset() { *this = Ref(); }

  friend bool operator==(const Ref& a, const Ref& b) { return a.Get() == b.Get(); }
  friend bool operator==(const Ref& a, const T* b) { return a.Get() == b; }

 private:
  T* ptr_ = nullptr;
  World* world_ = nullptr;
  ObjectId id_{};
};

}  // namespace engine
