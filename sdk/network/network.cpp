/*
 * Reports reachability and starts pings according to the mode in the settings. StartPing records
 * the request under mutex_, then settles the ping after letting go of it: at once in the simulated
 * modes, later through ScriptAnswer or ScriptTimeOutAll in scripted mode, or from a detached
 * thread running ConnectOnce in real mode. These routes all end in Ping::Finish, where the first
 * outcome wins. mutex_ is not recursive, so ping callbacks, which may call back into Network, must
 * run outside it. open_ holds weak references, so it never keeps a dropped ping alive.
 */
#include "sdk/network/network.hpp"

#include <arpa/inet.h>
#include <fcntl.h>
#include <ifaddrs.h>
#include <net/if.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>
#if defined(__EMSCRIPTEN__)
#include <emscripten.h>
#endif

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <thread>
#include <utility>

namespace sdk::network {

namespace {

// True when some interface other than loopback is up and has an address.
bool AnyInterfaceUp() {
#if defined(__EMSCRIPTEN__)
  // A page sees no interfaces (and listing them would pull in the socket layer): the browser's own
  // word on whether it is online stands in.
  return EM_ASM_INT({ return (typeof navigator === "undefined" || navigator.onLine) ? 1 : 0; }) != 0;
#else
  ifaddrs* list = nullptr;
  // A failed listing is reported as no network.
  if (getifaddrs(&list) != 0) return false;
  bool up = false;
  for (ifaddrs* it = list; it && !up; it = it->ifa_next) {
    // An interface without an address has a null ifa_addr, and reading its family would crash.
    if (!it->ifa_addr) continue;
    const int family = it->ifa_addr->sa_family;
    if (family != AF_INET && family != AF_INET6) continue;
    // IFF_UP only says the interface is switched on; IFF_RUNNING also asks for a working link, so
    // an unplugged cable does not count.
    if ((it->ifa_flags & IFF_UP) && (it->ifa_flags & IFF_RUNNING) && !(it->ifa_flags & IFF_LOOPBACK)) up = true;
  }
  freeifaddrs(list);
  return up;
#endif
}

// One TCP connect to address:port within timeoutMs; the round trip in milliseconds, or -1. A
// refused connection counts as an answer too: the host was reached and said no.
// Unused in the browser build, which probes nothing.
[[maybe_unused]] int ConnectOnce(const std::string& address, int port, int timeoutMs, const std::atomic<bool>& cancelled) {
  // v4 and v6 view the same zeroed storage, which is large enough for both; ss_family later reads
  // whichever family was filled in.
  sockaddr_storage storage{};
  socklen_t length = 0;
  auto* v4 = reinterpret_cast<sockaddr_in*>(&storage);
  auto* v6 = reinterpret_cast<sockaddr_in6*>(&storage);
  if (inet_pton(AF_INET, address.c_str(), &v4->sin_addr) == 1) {
    v4->sin_family = AF_INET;
    v4->sin_port = htons(static_cast<uint16_t>(port));
    length = sizeof(sockaddr_in);
  } else if (inet_pton(AF_INET6, address.c_str(), &v6->sin6_addr) == 1) {
    v6->sin6_family = AF_INET6;
    v6->sin6_port = htons(static_cast<uint16_t>(port));
    length = sizeof(sockaddr_in6);
  } else {
    return -1;
  }
  // Non-blocking, so connect returns EINPROGRESS instead of waiting in the kernel, where neither
  // timeoutMs nor the cancel flag could end it.
  const int fd = socket(storage.ss_family, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
  if (fd < 0) return -1;
  const auto start = std::chrono::steady_clock::now();
  auto elapsedMs = [&] {
    return int(std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start).count());
  };
  int result = -1;
  if (connect(fd, reinterpret_cast<sockaddr*>(&storage), length) == 0) {
    result = elapsedMs();
  } else if (errno == ECONNREFUSED) {
    result = elapsedMs();
  } else if (errno == EINPROGRESS) {
    // Wait in short slices so a dropped ping frees its worker soon.
    while (!cancelled.load(std::memory_order_acquire)) {
      const int left = timeoutMs - elapsedMs();
      if (left <= 0) break;
      pollfd p{fd, POLLOUT, 0};
      // Waits 50 ms at most, and less near the end: with a limit of 3000 and 2980 ms gone, the
      // last slice is 20 ms.
      const int ready = poll(&p, 1, std::min(left, 50));
      // EINTR is only an interrupted wait, so it falls through to the continue below; other poll
      // errors end the probe with -1.
      if (ready < 0 && errno != EINTR) break;
      if (ready <= 0) continue;
      int error = 0;
      socklen_t errorLength = sizeof(error);
      // A ready socket only means the connect is over; SO_ERROR tells whether it succeeded or
      // failed.
      getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &errorLength);
      if (error == 0 || error == ECONNREFUSED) result = elapsedMs();
      break;
    }
  }
  // Timeout, cancellation and the other errors arrive here too, with result still -1, so the
  // descriptor is closed on every path.
  close(fd);
  return result;
}

}  // namespace

Network::Network(Settings settings) : settings_(std::move(settings)) {}

Network::Network(NetworkMode mode) { settings_.mode = mode; }

std::string_view Network::ModeName(NetworkMode mode) {
  switch (mode) {
    case NetworkMode::SimulatedOnline: return "simulated-online";
    case NetworkMode::SimulatedOffline: return "simulated-offline";
    case NetworkMode::Scripted: return "scripted";
    case NetworkMode::Real: return "real";
  }
  return "simulated-online";
}

// Compares against ModeName, so the spelling lives in one place; a new mode must also join this
// list. The match is exact, and `mode` is left untouched when nothing matches.
bool Network::ParseMode(std::string_view text, NetworkMode& mode) {
  for (NetworkMode m : {NetworkMode::SimulatedOnline, NetworkMode::SimulatedOffline, NetworkMode::Scripted,
                        NetworkMode::Real}) {
    if (text == ModeName(m)) {
      mode = m;
      return true;
    }
  }
  return false;
}

bool Network::IsNumericAddress(std::string_view address) {
  // INET6_ADDRSTRLEN is 46 with the terminator, so 45 characters is the longest text accepted.
  if (address.empty() || address.size() >= INET6_ADDRSTRLEN) return false;
  const std::string text(address);
  // An in6_addr has 16 bytes, so it also holds the 4 bytes of an IPv4 result.
  in6_addr buffer{};
  return inet_pton(AF_INET, text.c_str(), &buffer) == 1 || inet_pton(AF_INET6, text.c_str(), &buffer) == 1;
}

NetworkMode Network::mode() const {
  std::lock_guard lock(mutex_);
  return settings_.mode;
}

NetworkReachability Network::Reachability() const {
  std::lock_guard lock(mutex_);
  switch (settings_.mode) {
    case NetworkMode::SimulatedOnline: return NetworkReachability::LocalArea;
    case NetworkMode::SimulatedOffline: return NetworkReachability::None;
    case NetworkMode::Scripted: return scriptedReachability_;
    case NetworkMode::Real: return AnyInterfaceUp() ? NetworkReachability::LocalArea : NetworkReachability::None;
  }
  return NetworkReachability::None;
}

// In the simulated modes and for a refused ping the callback runs before this returns, so it
// cannot count on the caller having the returned handle yet.
std::shared_ptr<Ping> Network::StartPing(const std::string& address, Ping::Callback callback) {
  auto ping = std::make_shared<Ping>(address, std::move(callback));
  NetworkMode mode;
  int latency;
  bool allowed = false;
  {
    // Everything needed from the shared state is copied or updated in this block, because the
    // calls in the switch below may run the callback.
    std::lock_guard lock(mutex_);
    log_.push_back(address);
    mode = settings_.mode;
    latency = settings_.simulatedLatencyMs;
    if (mode == NetworkMode::Scripted) open_.push_back(ping);
    if (mode == NetworkMode::Real) {
      // The allowed list is matched as text: with "::1" configured, "0:0:0:0:0:0:0:1" is refused
      // although it is the same address.
      allowed = IsNumericAddress(address) && settings_.allowedAddresses.contains(address);
      if (!allowed) ++refused_;
    }
  }
  switch (mode) {
    case NetworkMode::SimulatedOnline: ping->Answer(latency); break;
    case NetworkMode::SimulatedOffline: ping->TimeOut(); break;
    case NetworkMode::Scripted: break;
    case NetworkMode::Real:
      if (allowed) {
        StartRealProbe(ping);
      } else {
        std::fprintf(stderr, "[network] ping to %s refused: only configured numeric addresses are probed\n",
                     address.c_str());
        ping->TimeOut();
      }
      break;
  }
  return ping;
}

void Network::StartRealProbe(const std::shared_ptr<Ping>& ping) {
#if defined(__EMSCRIPTEN__)
  // A page has no thread to wait out a connect on (and no raw sockets): the probe is refused and
  // times out, as a ping to an address that is not allowed does.
  std::fprintf(stderr, "[network] ping to %s refused: the browser build makes no real probes\n", ping->address().c_str());
  ping->TimeOut();
#else
  int port, timeoutMs;
  {
    // Copied here so that the worker never touches this Network, which may be gone before the
    // connect ends.
    std::lock_guard lock(mutex_);
    port = settings_.realPort;
    timeoutMs = settings_.realTimeoutMs;
  }
  // The worker holds the shared state only, so dropping the Ping never waits for the connect.
  std::shared_ptr<Ping::State> state = ping->state();
  std::string address = ping->address();
  std::thread([state, address, port, timeoutMs] {
    const int ms = ConnectOnce(address, port, timeoutMs, state->cancelled);
    // Zero counts as an answer: a connect done in under a millisecond rounds down to 0, and only
    // -1 means none.
    Ping::Finish(state, ms >= 0, ms);
  }).detach();
#endif
}

// The value is stored in any mode, but Reachability reads it only in scripted mode.
void Network::ScriptReachability(NetworkReachability reachability) {
  std::lock_guard lock(mutex_);
  scriptedReachability_ = reachability;
}

int Network::ScriptAnswer(std::string_view address, int milliseconds) {
  std::vector<std::shared_ptr<Ping>> due;
  {
    std::lock_guard lock(mutex_);
    for (auto it = open_.begin(); it != open_.end();) {
      std::shared_ptr<Ping> ping = it->lock();
      // The same pass drops entries whose ping was released or has already ended, whatever their
      // address.
      if (!ping || ping->isFinished()) {
        it = open_.erase(it);
      } else if (ping->address() == address) {
        // `due` owns the ping from here on, so it stays alive until answered even if the caller
        // drops its handle meanwhile.
        due.push_back(std::move(ping));
        it = open_.erase(it);
      } else {
        ++it;
      }
    }
  }
  // Outside the lock: a callback may start the next ping.
  for (auto& ping : due) ping->Answer(milliseconds);
  // A ping that a callback started to the same address is not in `due`; it stays open for the next
  // call.
  return int(due.size());
}

int Network::ScriptTimeOutAll() {
  std::vector<std::shared_ptr<Ping>> due;
  {
    std::lock_guard lock(mutex_);
    for (auto& weak : open_) {
      if (auto ping = weak.lock(); ping && !ping->isFinished()) due.push_back(std::move(ping));
    }
    // Cleared before any callback runs, so pings started from a callback land in the empty list
    // and stay open.
    open_.clear();
  }
  for (auto& ping : due) ping->TimeOut();
  return int(due.size());
}

// Also rebuilds open_ without the released and finished pings, which is why this query is not
// const.
std::vector<std::string> Network::ScriptOpenPings() {
  std::lock_guard lock(mutex_);
  std::vector<std::string> addresses;
  std::vector<std::weak_ptr<Ping>> still;
  for (auto& weak : open_) {
    if (auto ping = weak.lock(); ping && !ping->isFinished()) {
      addresses.push_back(ping->address());
      still.push_back(weak);
    }
  }
  open_ = std::move(still);
  return addresses;
}

std::vector<std::string> Network::PingLog() const {
  std::lock_guard lock(mutex_);
  return log_;
}

int Network::RefusedPings() const {
  std::lock_guard lock(mutex_);
  return refused_;
}

}  // namespace sdk::network
