// Event<void(Args...)>: a multicast callback list of Delegates. Components and services expose one
// (a fighter's death, a finished fetch, a changed setting); whoever cares subscribes a handler, and
// the owner raises it with Invoke. Raising calls the subscribers in subscription order; raising an
// event nobody subscribed to does nothing.
//
// Sink<void(Args...)> is the subscriber's half: Add, Remove, Connect and Count. Every Event is-a
// Sink, so an owner can hand out a Sink& and subscribers see nothing they could raise. The second
// parameter names the owner: Event<void(int), Fighter> can be raised and cleared by Fighter alone
// (Invoke, operator() and Clear are private, Fighter is a friend), while anyone may subscribe to
// it. Event<void(int)> (owner void) keeps a public Invoke and Clear, for events that are raised
// from more than one class.
//
// Raising works on a snapshot: a handler that adds or removes subscribers changes the next raise,
// not the one under way, and a handler may even destroy the event it is called from. The list is
// shared and copied on every Add or Remove, so raising only copies a shared pointer and never
// allocates; events are raised every frame, subscriptions change rarely.
//
// Two ways to subscribe:
//   - Add(d) / += d subscribes until someone calls Remove(d) / -= d (or Clear). Remove takes out one
//     occurrence, the last one added, so "Remove(d); Add(d);" leaves d subscribed exactly once.
//   - Connect(d) subscribes and returns a ScopedConnection that ends exactly that subscription when
//     it is destroyed. A component subscribing to something that outlives it keeps the connection
//     as a member, so a destroyed component never leaves a dangling handler behind. Connect is
//     [[nodiscard]]: a connection dropped at once would end the subscription at once. Add returns
//     nothing, so subscribing for good never depends on keeping a return value.
//
// Events are movable (connections follow the moved event) and not copyable; a Sink cannot be
// copied or moved on its own, so a subscriber cannot take the list away from its event. They
// belong to the thread of their World, like everything else the main loop touches.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

#include "engine/delegate.hpp"

namespace engine {

namespace detail {

// The part of an event's shared state a ScopedConnection needs, whatever the event's signature.
class EventCore {
 public:
  virtual ~EventCore() = default;
  virtual void RemoveEntry(uint64_t id) = 0;
  virtual bool HasEntry(uint64_t id) const = 0;
};

}  // namespace detail

// One subscription made by Sink::Connect, ended when the connection is destroyed or reassigned.
// Move-only. Harmless when the event is gone first, or the subscription was removed by other means.
class ScopedConnection {
 public:
  // Not connected to anything.
  ScopedConnection() = default;
  ScopedConnection(const ScopedConnection&) = delete;
  ScopedConnection& operator=(const ScopedConnection&) = delete;
  ScopedConnection(ScopedConnection&& other) noexcept
      : core_(std::move(other.core_)), id_(std::exchange(other.id_, 0)) {}
  // Ends the subscription held so far, then takes over other's.
  ScopedConnection& operator=(ScopedConnection&& other) noexcept {
    if (this != &other) {
      Disconnect();
      core_ = std::move(other.core_);
      id_ = std::exchange(other.id_, 0);
    }
    return *this;
  }
  ~ScopedConnection() { Disconnect(); }

  // Ends the subscription now; nothing happens when it has already ended.
  void Disconnect() {
    if (auto core = core_.lock()) core->RemoveEntry(id_);
    core_.reset();
    id_ = 0;
  }

  // Lets go of the subscription without ending it: it stays until removed from the event.
  void Release() {
    core_.reset();
    id_ = 0;
  }

  // True while the event exists and still holds this subscription.
  bool IsConnected() const {
    auto core = core_.lock();
    return core && core->HasEntry(id_);
  }

 private:
  template <class Sig>
  friend class Sink;

  ScopedConnection(std::weak_ptr<detail::EventCore> core, uint64_t id)
      : core_(std::move(core)), id_(id) {}

  std::weak_ptr<detail::EventCore> core_;
  uint64_t id_ = 0;
};

template <class Sig>
class Sink;

template <class... Args>
class Sink<void(Args...)> {
 public:
  using Handler = Delegate<void(Args...)>;

  Sink(const Sink&) = delete;
  Sink& operator=(const Sink&) = delete;

  // Subscribes handler at the end of the list; an empty handler is ignored.
  void Add(Handler handler) { Insert(std::move(handler)); }
  Sink& operator+=(Handler handler) {
    Add(std::move(handler));
    return *this;
  }

  // Subscribes handler and returns the connection that ends this very subscription. An empty
  // handler is ignored and gives an unconnected connection.
  [[nodiscard]] ScopedConnection Connect(Handler handler) {
    const uint64_t id = Insert(std::move(handler));
    if (id == 0) return {};
    return ScopedConnection(std::weak_ptr<detail::EventCore>(state_), id);
  }

  // Takes out one occurrence of handler (the last one added); nothing happens when it is absent.
  void Remove(const Handler& handler) {
    if (!state_ || !state_->entries) return;
    const auto& entries = *state_->entries;
    for (std::size_t i = entries.size(); i-- > 0;) {
      if (entries[i].handler == handler) {
        state_->Erase(i);
        return;
      }
    }
  }
  Sink& operator-=(const Handler& handler) {
    Remove(handler);
    return *this;
  }

  // Number of subscriptions (a handler added twice counts twice).
  std::size_t Count() const { return state_ && state_->entries ? state_->entries->size() : 0; }

 protected:
  // Only as part of an Event: a sink on its own has nobody to raise it.
  Sink() = default;
  Sink(Sink&&) noexcept = default;
  // The subscribers of the sink moved over are dropped; their connections read as disconnected.
  Sink& operator=(Sink&&) noexcept = default;
  ~Sink() = default;

  // Calls every subscriber in subscription order, as the list stood when the call began.
  void Raise(Args... args) const {
    if (!state_) return;
    // The snapshot keeps the list and its handlers alive even if a handler destroys this event,
    // so nothing below may touch `this`.
    const std::shared_ptr<const std::vector<Entry>> snapshot = state_->entries;
    if (!snapshot) return;
    for (const Entry& entry : *snapshot) entry.handler(args...);
  }

  // Removes every subscriber.
  void RemoveAll() {
    if (state_) state_->entries.reset();
  }

 private:
  struct Entry {
    uint64_t id;
    Handler handler;
  };

  struct State final : detail::EventCore {
    // Null while nobody is subscribed; never changed in place, only replaced.
    std::shared_ptr<const std::vector<Entry>> entries;
    uint64_t next_id = 1;

    void Erase(std::size_t index) {
      if (entries->size() == 1) {
        entries.reset();
        return;
      }
      auto next = std::make_shared<std::vector<Entry>>();
      next->reserve(entries->size() - 1);
      for (std::size_t i = 0; i < entries->size(); ++i) {
        if (i != index) next->push_back((*entries)[i]);
      }
      entries = std::move(next);
    }

    void RemoveEntry(uint64_t id) override {
      if (!entries) return;
      for (std::size_t i = 0; i < entries->size(); ++i) {
        if ((*entries)[i].id == id) {
          Erase(i);
          return;
        }
      }
    }

    bool HasEntry(uint64_t id) const override {
      if (!entries) return false;
      for (const Entry& entry : *entries) {
        if (entry.id == id) return true;
      }
      return false;
    }
  };

  // Appends handler with a fresh id and returns the id; 0 when the handler is empty.
  uint64_t Insert(Handler handler) {
    if (!handler) return 0;
    // Made on first use, so the many events nobody subscribes to cost no allocation.
    if (!state_) state_ = std::make_shared<State>();
    auto next = std::make_shared<std::vector<Entry>>();
    next->reserve((state_->entries ? state_->entries->size() : 0) + 1);
    if (state_->entries) next->assign(state_->entries->begin(), state_->entries->end());
    const uint64_t id = state_->next_id++;
    next->push_back(Entry{id, std::move(handler)});
    state_->entries = std::move(next);
    return id;
  }

  std::shared_ptr<State> state_;
};

template <class Sig, class Owner = void>
class Event;

// An event only its Owner raises or clears; everyone else sees the Sink.
template <class Owner, class... Args>
class Event<void(Args...), Owner> : public Sink<void(Args...)> {
 public:
  Event() = default;
  Event(Event&&) noexcept = default;
  Event& operator=(Event&&) noexcept = default;

 private:
  friend Owner;

  void Invoke(Args... args) const { this->Raise(std::forward<Args>(args)...); }
  void operator()(Args... args) const { this->Raise(std::forward<Args>(args)...); }
  void Clear() { this->RemoveAll(); }
};

// An event anyone may raise: the owner is not named.
template <class... Args>
class Event<void(Args...), void> : public Sink<void(Args...)> {
 public:
  Event() = default;
  Event(Event&&) noexcept = default;
  Event& operator=(Event&&) noexcept = default;

  // Calls every subscriber in subscription order, as the list stood when the call began.
  void Invoke(Args... args) const { this->Raise(std::forward<Args>(args)...); }
  void operator()(Args... args) const { this->Raise(std::forward<Args>(args)...); }

  // Removes every subscriber.
  void Clear() { this->RemoveAll(); }
};

}  // namespace engine
