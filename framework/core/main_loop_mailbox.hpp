// MainLoopMailbox: where an SDK answer arriving on a worker thread is handed to the main loop of
// the World that asked. A service opens a fresh one per request and closes it when it goes away,
// so a late answer finds the mailbox closed and is dropped instead of touching a freed service or
// World. Each mailbox names the service it carries answers of (a string literal), so a recording
// of the session can say at which frame each answer reached the game.
#pragma once

#include <functional>
#include <memory>
#include <mutex>

#include "engine/world.hpp"

namespace Pylon {

class MainLoopMailbox {
 public:
  // Closes `slot`'s mailbox (if any) and puts in a fresh one for the current World, carrying the
  // answers of `source`; answers it.
  static std::shared_ptr<MainLoopMailbox> Reopen(std::shared_ptr<MainLoopMailbox>& slot, const char* source) {
    Close(slot);
    slot = std::make_shared<MainLoopMailbox>();
    slot->world_ = &engine::World::Require();
    slot->source_ = source;
    return slot;
  }
  // Closes `slot`'s mailbox, if there is one; later posts to it are dropped.
  static void Close(const std::shared_ptr<MainLoopMailbox>& slot) {
    if (!slot) return;
    std::lock_guard lock(slot->mutex_);
    slot->world_ = nullptr;
  }
  // Runs `fn` on the World's next frame, unless the mailbox was closed. Safe from any thread.
  void Post(std::function<void()> fn) {
    std::lock_guard lock(mutex_);
    if (world_) world_->PostAnswer(source_, std::move(fn));
  }

 private:
  std::mutex mutex_;
  engine::World* world_ = nullptr;
  const char* source_ = "";
};

}  // namespace Pylon
