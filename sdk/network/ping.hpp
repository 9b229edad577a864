// Ping: one probe of an address, made by Network::StartPing. The caller either polls isDone() (the
// connectivity checker does, once per frame on the main loop) or passes a callback. Polling is safe
// from any thread; the callback runs on the thread that finishes the probe: at once in the
// simulated and scripted modes, on the probe's worker thread in the real mode.
//
// Dropping the last handle cancels the probe: its callback is not called after that.
#pragma once

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <string>

namespace sdk::network {

class Ping {
 public:
  // answered: an answer came back; milliseconds: its round trip, or -1 without an answer.
  using Callback = std::function<void(bool answered, int milliseconds)>;

  explicit Ping(std::string address, Callback callback = {});
  ~Ping();
  Ping(const Ping&) = delete;
  Ping& operator=(const Ping&) = delete;

  // The address probed, as given.
  const std::string& address() const { return address_; }
  // True once an answer came back (never true for a probe that timed out or was refused).
  bool isDone() const { return state_->answered.load(std::memory_order_acquire); }
  // The round trip in milliseconds, or -1 while there is no answer.
  int time() const { return state_->milliseconds.load(std::memory_order_acquire); }
  // True once the probe is over, answered or not.
  bool isFinished() const { return state_->finished.load(std::memory_order_acquire); }

  // Shared with a real-mode worker thread, which may outlive the Ping.
  struct State {
    std::atomic<bool> answered{false};
    std::atomic<bool> finished{false};
    std::atomic<bool> cancelled{false};
    std::atomic<int> milliseconds{-1};
    std::recursive_mutex callbackMutex;  // held while the callback runs, so cancelling waits for it (a
                                         // callback may drop its own Ping, hence recursive)
    Callback callback;
  };

  // Ends the probe with an answer after `milliseconds` (ignored when it is already over).
  void Answer(int milliseconds) { Finish(state_, true, milliseconds); }
  // Ends the probe without an answer (ignored when it is already over).
  void TimeOut() { Finish(state_, false, -1); }
  // Ends the probe of `state`; the first call wins, later ones do nothing.
  static void Finish(const std::shared_ptr<State>& state, bool answered, int milliseconds);
  const std::shared_ptr<State>& state() const { return state_; }

 private:
  std::string address_;
  std::shared_ptr<State> state_;
};

}  // namespace sdk::network
