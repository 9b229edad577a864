#include "sdk/simulated_device.hpp"

#include <atomic>

namespace sdk {

namespace {
thread_local SimulatedDevice* tCurrent = nullptr;
std::atomic<std::uint64_t> gSerials{0};
}  // namespace

SimulatedDevice::SimulatedDevice() : serial_(++gSerials) {}

SimulatedDevice::~SimulatedDevice() {
  // The states may reach the device while they go (a journal flushing): keep it current meanwhile.
  SimulatedDevice* previous = tCurrent;
  tCurrent = this;
  states_.clear();
  tCurrent = previous;
}

SimulatedDevice* SimulatedDevice::Current() { return tCurrent; }

SimulatedDevice::Scope::Scope(SimulatedDevice& device) : previous_(tCurrent) { tCurrent = &device; }

SimulatedDevice::Scope::~Scope() { tCurrent = previous_; }

}  // namespace sdk
