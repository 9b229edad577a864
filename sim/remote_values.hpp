// RemoteValues: the check of a `--remote-config` file before any career plays it: one JSON object
// whose values are text, numbers or flags, as the remote configuration stand-in takes them.
#pragma once

#include <optional>
#include <string>

namespace sim {

// The file's text, or nothing and a one-line reason naming the option.
std::optional<std::string> ReadRemoteValues(const std::string& path, std::string* error);

}  // namespace sim
