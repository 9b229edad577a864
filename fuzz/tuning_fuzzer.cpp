// The debug panel's tuning values (content/tuning.json) from any bytes.
#include <fmt/format.h>

#include "fuzz/fuzz_support.hpp"
#include "game/debug/zorv_debugger.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::CheckContent(data, size, "tuning.json", [](const nlohmann::json& doc) {
    std::string out;
    for (const DebugValue& v : ZorvDebugger::ValuesFromJson(doc, "tuning.json")) {
      // The value type is written as its number, and the options stand in brackets joined by bars,
      // so an empty list still shows as [].
      out += fmt::format("{} {} {} [{}]\n", v.label, static_cast<int>(v.valueType), v.value, fmt::join(v.options, "|"));
    }
    return out;
  });
  return 0;
}
