#include "sdk/simulated_device.hpp"

namespace sdk {

namespace {
thread_local SimulatedDevice* tCurrent = nullptr;
}  // namespace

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
