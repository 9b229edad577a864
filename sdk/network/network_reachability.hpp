// NetworkReachability: what the platform says about the device's network, before anything is sent.
// The connectivity checker reads it to skip its pings when there is no network at all.
#pragma once

namespace sdk::network {

enum class NetworkReachability {
  None,       // no network interface is up
  Carrier,    // a mobile data network
  LocalArea,  // wifi or cable
};

}  // namespace sdk::network
