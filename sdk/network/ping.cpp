#include "sdk/network/ping.hpp"

#include <utility>

namespace sdk::network {

Ping::Ping(std::string address, Callback callback) : address_(std::move(address)), state_(std::make_shared<State>()) {
  state_->callback = std::move(callback);
}

Ping::~Ping() {
  // Taking the lock waits for a callback under way on a worker, so none runs after we are gone.
  std::lock_guard lock(state_->callbackMutex);
  state_->cancelled.store(true, std::memory_order_release);
  state_->callback = nullptr;
}

void Ping::Finish(const std::shared_ptr<State>& state, bool answered, int milliseconds) {
  if (state->finished.exchange(true, std::memory_order_acq_rel)) return;
  if (answered) {
    state->milliseconds.store(milliseconds < 0 ? 0 : milliseconds, std::memory_order_release);
    state->answered.store(true, std::memory_order_release);
  }
  std::lock_guard lock(state->callbackMutex);
  if (state->cancelled.load(std::memory_order_acquire) || !state->callback) return;
  Callback callback = std::move(state->callback);
  state->callback = nullptr;
  callback(answered, answered ? state->milliseconds.load() : -1);
}

}  // namespace sdk::network
