// Fuzz support: what every loader fuzzer under fuzz/ shares. A fuzzer hands its bytes to one of
// the game's loaders and checks more than "it did not crash": a loader that can save must read
// back what it wrote, and a read-only loader must give the same answer for the same bytes twice.
// The log lines a load writes are part of its answer, and an exception line is always a failure,
// since bad content is meant to cost an error line and a neutral value, never more.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

namespace engine {
class World;
}

namespace fuzz {

// The bytes as text.
inline std::string_view Text(const std::uint8_t* data, std::size_t size) {
  return {reinterpret_cast<const char*>(data), size};
}

// The World every fuzzer logs through (and makes its components in); made on first use.
engine::World& SharedWorld();

// The lines ("[level] message") written to the log while `run` runs. Stops the run with the line
// when one of them is an exception.
std::vector<std::string> Logged(const std::function<void()>& run);

// Stops the run, printing `what` and both answers, when `first` and `second` differ.
void RequireSame(std::string_view what, const std::string& first, const std::string& second);
// Stops the run, printing `what`, when `ok` is false.
void Require(bool ok, std::string_view what);

// The read-only check for one content file kind: parses the bytes as the document `file` the
// way the game does, hands the document to `load` twice and requires the same description of the
// result and the same log lines both times.
void CheckContent(const std::uint8_t* data, std::size_t size, std::string_view file,
                  const std::function<std::string(const nlohmann::json&)>& load);

}  // namespace fuzz
