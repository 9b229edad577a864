// Delegate<R(Args...)>: a callable with identity, the element of every Event. Game, framework and
// engine code make one from a lambda, a free function or an object and a member function, and hand
// it to an Event or keep it to call later. Identity is what makes "remove, then add, so it is
// subscribed exactly once" work:
//   - made from a lambda or other functor, the callable lives in a shared block; copies of the
//     delegate are equal, and two delegates made separately (even from the same lambda expression)
//     are not;
//   - bound to an object and a member function, it is equal to any other binding of the same object
//     and the same member function; the binding is kept inline, so it allocates nothing;
//   - made from a free function, it is equal to any other delegate of that function.
// An empty delegate is equal to any other empty one; calling it logs an error and returns R{}.
#pragma once

#include <cstring>
#include <functional>
#include <memory>
#include <type_traits>
#include <utility>

#include "engine/log.hpp"

namespace engine {

template <class Sig>
class Delegate;

template <class R, class... Args>
class Delegate<R(Args...)> {
 public:
  // Empty: false in a condition, equal to any other empty delegate.
  Delegate() = default;
  Delegate(std::nullptr_t) {}

  // A free function; a null pointer gives an empty delegate.
  Delegate(R (*function)(Args...)) { SetInline(nullptr, function, &CallFunction<R (*)(Args...)>); }

  // A free function whose parameters or result convert (a handler taking `long` for an `int`).
  template <class P>
    requires(std::is_pointer_v<P> && std::is_function_v<std::remove_pointer_t<P>> &&
             !std::is_same_v<P, R (*)(Args...)> && std::is_invocable_r_v<R, P, Args...>)
  Delegate(P function) {
    SetInline(nullptr, function, &CallFunction<P>);
  }

  // A lambda or other functor, moved or copied into a shared block (one allocation, here only).
  template <class F>
    requires(!std::is_same_v<std::remove_cvref_t<F>, Delegate> &&
             !std::is_pointer_v<std::decay_t<F>> && !std::is_member_pointer_v<std::decay_t<F>> &&
             std::is_invocable_r_v<R, std::decay_t<F>&, Args...>)
  Delegate(F&& functor) {
    using Functor = std::decay_t<F>;
    // An empty std::function makes an empty delegate, so the mistake shows up as a logged call
    // of an empty delegate rather than as a throw from inside the handler list.
    if constexpr (IsStdFunction<Functor>::value) {
      if (!functor) return;
    }
    functor_ = std::make_shared<Functor>(std::forward<F>(functor));
    invoke_ = &CallFunctor<Functor>;
  }

  // Same as the constructor, for call sites that read better with a name.
  template <class F>
  static Delegate From(F&& callable) {
    return Delegate(std::forward<F>(callable));
  }

  // `object`'s member function `method` (const methods too; a const object takes const methods
  // only). Equal to every other binding of the same object and method. A null object or method
  // logs an error and gives an empty delegate.
  template <class T, class Method>
    requires(std::is_member_function_pointer_v<Method> &&
             std::is_invocable_r_v<R, Method, T*, Args...>)
  static Delegate Bind(T* object, Method method) {
    // Bind through the class that declares the method, so a binding made through a derived pointer
    // equals one made through a base pointer to the same object.
    using Declaring = typename MemberClass<Method>::type;
    // A const method is called through a const pointer whatever the caller held, so bindings made
    // from a const and a mutable pointer to the same object compare equal.
    using Target = std::conditional_t<std::is_invocable_r_v<R, Method, const Declaring*, Args...>,
                                      const Declaring, Declaring>;
    Delegate delegate;
    if (object == nullptr || method == nullptr) {
      Log::Error("Delegate::Bind: object and method must not be null");
      return delegate;
    }
    Target* target = object;
    delegate.SetInline(target, method, &CallMember<Target, Method>);
    return delegate;
  }

  // Calls the target; an empty delegate logs an error and returns R{}.
  R operator()(Args... args) const {
    if (invoke_ == nullptr) {
      Log::Error("Delegate: called while empty");
      if constexpr (std::is_void_v<R>) {
        return;
      } else {
        return R{};
      }
    }
    return invoke_(*this, std::forward<Args>(args)...);
  }

  // True when there is something to call.
  explicit operator bool() const { return invoke_ != nullptr; }

  // Same functor block, same object and member function, or same free function; or both empty.
  friend bool operator==(const Delegate& a, const Delegate& b) {
    return a.invoke_ == b.invoke_ && a.functor_ == b.functor_ && a.object_ == b.object_ &&
           std::memcmp(a.inline_, b.inline_, kInlineSize) == 0;
  }

 private:
  using Thunk = R (*)(const Delegate&, Args&&...);

  // Room for a member function pointer on every ABI we build for (two words on the Itanium ABI,
  // up to three on MSVC with virtual inheritance).
  static constexpr std::size_t kInlineSize = 4 * sizeof(void*);

  template <class F>
  struct IsStdFunction : std::false_type {};
  template <class S>
  struct IsStdFunction<std::function<S>> : std::true_type {};

  template <class M>
  struct MemberClass;
  template <class M, class C>
  struct MemberClass<M C::*> {
    using type = C;
  };

  // Stores a function or member function pointer by its bytes: they are what identity compares,
  // and unused bytes stay zero so they compare equal too.
  template <class P>
  void SetInline(const void* object, P pointer, Thunk thunk) {
    static_assert(sizeof(P) <= kInlineSize, "member function pointer larger than the inline buffer");
    static_assert(std::is_trivially_copyable_v<P>);
    if (pointer == nullptr) return;
    object_ = object;
    std::memcpy(inline_, &pointer, sizeof(P));
    invoke_ = thunk;
  }

  template <class P>
  P LoadInline() const {
    P pointer;
    std::memcpy(&pointer, inline_, sizeof(P));
    return pointer;
  }

  template <class P>
  static R CallFunction(const Delegate& self, Args&&... args) {
    if constexpr (std::is_void_v<R>) {
      std::invoke(self.LoadInline<P>(), std::forward<Args>(args)...);
    } else {
      return std::invoke(self.LoadInline<P>(), std::forward<Args>(args)...);
    }
  }

  template <class Target, class Method>
  static R CallMember(const Delegate& self, Args&&... args) {
    // The object was stored as const void* for comparison only; Target carries its real constness.
    auto* target = static_cast<Target*>(const_cast<void*>(self.object_));
    if constexpr (std::is_void_v<R>) {
      std::invoke(self.LoadInline<Method>(), target, std::forward<Args>(args)...);
    } else {
      return std::invoke(self.LoadInline<Method>(), target, std::forward<Args>(args)...);
    }
  }

  template <class Functor>
  static R CallFunctor(const Delegate& self, Args&&... args) {
    // Copies share one functor, so a mutable lambda keeps one state however often it is copied.
    auto& functor = *static_cast<Functor*>(self.functor_.get());
    if constexpr (std::is_void_v<R>) {
      std::invoke(functor, std::forward<Args>(args)...);
    } else {
      return std::invoke(functor, std::forward<Args>(args)...);
    }
  }

  Thunk invoke_ = nullptr;
  std::shared_ptr<void> functor_;
  const void* object_ = nullptr;
  unsigned char inline_[kInlineSize] = {};
};

}  // namespace engine
