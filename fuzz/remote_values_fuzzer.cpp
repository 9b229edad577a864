// The remote config stand-in's values file (remote_config.json) from any bytes: after a fetch and
// activation every key of a JSON object reads back as its text, and a file that is not one is a
// failed fetch with no values.
#include <unistd.h>

#include <cstdio>
#include <fstream>

#include "fuzz/fuzz_support.hpp"
#include "sdk/executor.hpp"
#include "sdk/firebase/app.hpp"
#include "sdk/firebase/remote_config.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace firebase::remote_config;
  static const std::string path = "/tmp/ringside-remote-values-fuzz-" + std::to_string(getpid()) + ".json";
  static bool quiet = [] {
    firebase::SetLogCallback([](firebase::LogLevel, const std::string&) {});
    return true;
  }();
  (void)quiet;
  {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  }
  auto executor = std::make_shared<sdk::ManualExecutor>();
  std::unique_ptr<firebase::App> app = firebase::App::Create({}, {executor});
  RemoteConfig* config = RemoteConfig::GetInstance(app.get());
  config->SetStandInSettings({path, FetchOutcome::kSuccess});
  firebase::Future<bool> activated = config->FetchAndActivate();
  executor->RunAll();
  fuzz::Require(activated.status() == firebase::kFutureStatusComplete, "a fetch on a drained executor completes");

  const nlohmann::json doc = nlohmann::json::parse(fuzz::Text(data, size), nullptr, false);
  if (doc.is_discarded() || !doc.is_object()) {
    fuzz::Require(config->GetInfo().last_fetch_status == kLastFetchStatusFailure, "a file of no values fails the fetch");
    return 0;
  }
  fuzz::Require(config->GetInfo().last_fetch_status == kLastFetchStatusSuccess, "an object of values is fetched");
  for (const auto& [key, value] : doc.items()) {
    if (key.find('\0') != std::string::npos) continue;  // not reachable through a C string key
    // Lists, objects and nulls are left out of the values, so they read as no value.
    const std::string expected = value.is_string()                          ? value.get<std::string>()
                                 : value.is_number() || value.is_boolean() ? value.dump()
                                                                           : std::string();
    fuzz::RequireSame("the value of key \"" + key + "\"", expected, config->GetString(key.c_str()));
  }
  return 0;
}
