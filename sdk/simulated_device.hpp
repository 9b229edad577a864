// SimulatedDevice: the process-wide state of the SDK stand-ins (the ad network's registry,
// analytics, haptics, the event journals, Firebase's log callback), held per simulated phone. The
// balance simulator plays one game per thread; each thread makes a device current for itself, and
// every stand-in called on that thread keeps its state in that device instead of the process.
// Normal runs never make one current, so their stand-ins (and their worker threads) share the
// process-wide state exactly as before.
//
// On a device, nothing the stand-ins keep goes to the disk: the event journals drop their lines,
// the activated remote values stay in memory, leaderboard scores are not written.
#pragma once

#include <cstdint>
#include <memory>
#include <typeindex>
#include <unordered_map>

namespace sdk {

class SimulatedDevice {
 public:
  SimulatedDevice();
  ~SimulatedDevice();
  SimulatedDevice(const SimulatedDevice&) = delete;
  SimulatedDevice& operator=(const SimulatedDevice&) = delete;

  // The device current on this thread; null when none is (every normal run).
  static SimulatedDevice* Current();

  // Makes a device current on this thread for its lifetime, then restores the previous one.
  class Scope {
   public:
    explicit Scope(SimulatedDevice& device);
    ~Scope();
    Scope(const Scope&) = delete;
    Scope& operator=(const Scope&) = delete;

   private:
    SimulatedDevice* previous_;
  };

  // Never the same for two devices of one process, even one made where another was.
  std::uint64_t serial() const { return serial_; }

  // This device's instance of a stand-in's state, made on first use.
  template <class T>
  T& State() {
    std::unique_ptr<Holder>& slot = states_[std::type_index(typeid(T))];
    if (!slot) slot = std::make_unique<Of<T>>();
    return static_cast<Of<T>*>(slot.get())->value;
  }

 private:
  struct Holder {
    virtual ~Holder() = default;
  };
  template <class T>
  struct Of final : Holder {
    T value;
  };
  std::uint64_t serial_;
  std::unordered_map<std::type_index, std::unique_ptr<Holder>> states_;
};

// The process-wide `T` in a normal run; the current device's own on a simulated one.
template <class T>
T& DeviceState() {
  if (SimulatedDevice* device = SimulatedDevice::Current()) {
    // The stand-ins ask every frame: the last answer of this thread is kept, by the device's serial.
    thread_local std::uint64_t cachedSerial = 0;
    thread_local T* cached = nullptr;
    if (cachedSerial != device->serial()) {
      cached = &device->State<T>();
      cachedSerial = device->serial();
    }
    return *cached;
  }
  static T instance;
  return instance;
}

}  // namespace sdk
