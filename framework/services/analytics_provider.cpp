/*
 * Passes events to Firebase with text parameters and to the engine's service with typed ones,
 * after taking the spaces out of their names. With no connection an event waits in
 * _commonPendingEvents; with one, the engine's service gets it at once and only the Firebase half
 * may wait, in _firebasePendingEvents. The connectivity and Firebase notifications empty these
 * stacks. Awake has to come before any delivery, since it makes sure settings and gateway exist
 * and connects the sink; Init adds the connectivity subscription.
 */
#include "framework/services/analytics_provider.hpp"

#include <algorithm>
#include <type_traits>
#include <vector>

#include "engine/file_system.hpp"
#include "engine/log.hpp"
#include "engine/world.hpp"
#include "framework/core/analytics_sink.hpp"
#include "framework/services/internet_checker.hpp"
#include "sdk/attribution/attribution_instance.hpp"
#include "sdk/attribution/attribution_sdk.hpp"
#include "sdk/engine_analytics/engine_analytics_service.hpp"

namespace Pylon {

namespace {

// The outside services of one World: the attribution SDK hands out one instance per key for the
// whole run, and the engine's analytics keeps its switches, so both are class-wide state.
struct AnalyticsServices {
  std::unique_ptr<sdk::attribution::AttributionSdk> attribution = std::make_unique<sdk::attribution::AttributionSdk>();
  std::unique_ptr<sdk::engine_analytics::EngineAnalyticsService> engine =
      std::make_unique<sdk::engine_analytics::EngineAnalyticsService>();

  AnalyticsServices() {
    auto warn = [](std::string_view message) { engine::Log::Warning(message); };
    attribution->SetWarningSink(warn);
    engine->SetWarningSink(warn);
  }
};

AnalyticsServices& Services() { return engine::World::Require().Statics<AnalyticsServices>(); }

// The engine's service takes the payload's pairs as they are; both sides name the same value type.
static_assert(std::is_same_v<std::vector<AnalyticsPayload::Entry>,
                             sdk::engine_analytics::EngineAnalyticsService::TypedParameters>);

// Takes out the space character only: "Level Start" becomes "LevelStart", a tab stays. The name
// must not point into out, which is cleared first; that is why the single-pair form fills
// _pairName and DeliverEvent, which may be given that text, fills _cleanName.
void RemoveBlanks(std::string_view name, std::string& out) {
  out.clear();
  for (char c : name) {
    if (c != ' ') out += c;
  }
}

}  // namespace

sdk::attribution::AttributionSdk& AnalyticsProvider::AttributionSdkOfWorld() { return *Services().attribution; }

sdk::engine_analytics::EngineAnalyticsService& AnalyticsProvider::EngineAnalyticsOfWorld() {
  return *Services().engine;
}

// OptInAnalytics sets the same five switches the other way, so a switch added to one belongs in
// the other too.
void AnalyticsProvider::SwitchOffEngineAnalyticsOnLoad() {
  sdk::engine_analytics::EngineAnalyticsService& service = EngineAnalyticsOfWorld();
  service.SetEnabled(false);
  service.SetDeviceStatsEnabled(false);
  service.SetInitializeOnStartup(false);
  // The one switch whose off position is true, because it limits tracking rather than allowing it.
  service.SetLimitUserTracking(true);
  service.SetPerformanceReportingEnabled(false);
}

void AnalyticsProvider::Awake() {
  _payloadDictionary.Reserve(2);
  _stringBuilder.reserve(100);
  // Settings or a gateway handed over before Awake are kept; only what is unset gets the default.
  if (!_settings) _settings = AnalyticsSettings::Load();
  if (!_firebase) _firebase = std::make_unique<FirebaseAnalyticsGateway>();

  engine::World& world = engine::World::Require();
  std::string folder = recordsFolder;
  if (folder.empty()) {
    // The SDK stand-ins write to the real disk; a World on memory files (tests) keeps no records.
    engine::FileSystem* files = world.settings().fileSystem;
    // A null file system setting counts as the real disk. With any other the folder stays empty,
    // and both services are given that empty path.
    if (files == nullptr || files == &engine::FileSystem::Disk()) folder = world.dataPath();
  }
  AnalyticsServices& services = Services();
  services.engine->SetDataPath(folder);
  services.attribution->SetDataPath(folder);

  // Nothing is collected by the engine's service until start-up has read the consent.
  SwitchOffEngineAnalyticsOnLoad();

  AnalyticsSink& sink = AnalyticsSink::Current();
  // Both sink functions capture this, so they may not outlive the provider; OnDestroy resets them.
  sink.send = [this](std::string_view name, const AnalyticsSink::Params& params) {
    // An empty list becomes a null payload, so both services take their call without parameters.
    if (params.empty()) {
      SendEvent(name, nullptr);
      return;
    }
    _sinkPayload.Clear();
    for (const auto& [key, value] : params) _sinkPayload.Set(key, value);
    SendEvent(name, &_sinkPayload);
  };
  sink.sendToTenjin = [this](std::string_view name) { SendEventToTenjin(name); };
}

void AnalyticsProvider::Init() {
  _internetConnection = InternetChecker::InternetAvailabilityChanged().Connect(
      [this](bool available) { OnInternetAvailabilityChanged(available); });
}

bool AnalyticsProvider::InternetAvailable() const { return InternetChecker::InternetAvailable(); }

// Calling an empty std::function throws, so an unset link is tested first and answers false.
bool AnalyticsProvider::FirebaseIsReady() const { return links.firebaseReady && links.firebaseReady(); }

// Builds one log entry with a line per pair: AnalyticsProvider: SendEvent "LevelUp", then [level :
// 5].
void AnalyticsProvider::LogSendEvent(std::string_view name, const AnalyticsPayload* payload) {
  _stringBuilder.clear();
  _stringBuilder += "AnalyticsProvider: SendEvent \"";
  _stringBuilder += name;
  _stringBuilder += '"';
  if (payload) {
    for (const auto& [key, value] : *payload) {
      _stringBuilder += "\n[";
      _stringBuilder += key;
      _stringBuilder += " : ";
      AnalyticsPayload::AppendText(_stringBuilder, value);
      _stringBuilder += ']';
    }
  }
  engine::Log::Info(_stringBuilder);
}

void AnalyticsProvider::SendEvent(std::string_view name, const AnalyticsPayload* payload) {
  // Logged when reported, not when delivered: a replay goes straight to DeliverEvent and writes no
  // second line.
  if (engine::World::Require().settings().debugBuild) LogSendEvent(name, payload);
  if (InternetAvailable()) {
    DeliverEvent(name, payload);
  } else {
    _commonPendingEvents.emplace_back(std::string(name), payload);
  }
}

void AnalyticsProvider::SendEvent(std::string_view name, std::string_view payloadKey,
                                  std::optional<AnalyticsValue> payloadValue) {
  // DeliverEvent strips the name again; doing it already here gives the debug line and a held
  // event the stripped name as well.
  RemoveBlanks(name, _pairName);
  const AnalyticsPayload* payload = nullptr;
  if (payloadValue && !payloadKey.empty()) {
    _payloadDictionary.Clear();
    _payloadDictionary.Set(payloadKey, std::move(*payloadValue));
    payload = &_payloadDictionary;
  }
  SendEvent(_pairName, payload);
}

void AnalyticsProvider::DeliverEvent(std::string_view name, const AnalyticsPayload* payload) {
  RemoveBlanks(name, _cleanName);
  // Firebase takes text parameters; the engine's service the typed ones.
  if (payload) FillTextParams(*payload);
  if (FirebaseIsReady()) {
    LogWithFirebase(_cleanName, payload != nullptr);
  } else {
    // Held with the typed payload, not the text: _textParams is overwritten by the next event with
    // parameters, so SendToFirebase fills it again at replay.
    _firebasePendingEvents.emplace_back(_cleanName, payload);
  }
  RecordWithEngine(_cleanName, payload);
}

void AnalyticsProvider::FillTextParams(const AnalyticsPayload& payload) {
  // Keep the strings' storage from one event to the next; only the count changes.
  _textParams.resize(payload.size());
  std::size_t i = 0;
  for (const auto& [key, value] : payload) {
    _textParams[i].first.assign(key);
    // AppendText only appends; without the clear, a 5 written over an earlier 3 would read "35".
    _textParams[i].second.clear();
    AnalyticsPayload::AppendText(_textParams[i].second, value);
    ++i;
  }
}

void AnalyticsProvider::SendToFirebase(const std::string& name, const AnalyticsPayload* payload) {
  if (payload) FillTextParams(*payload);
  LogWithFirebase(name, payload != nullptr);
}

void AnalyticsProvider::LogWithFirebase(const std::string& name, bool withParams) {
  if (withParams) {
    _firebase->LogEvent(name, _textParams);
  } else {
    _firebase->LogEvent(name);
  }
}

void AnalyticsProvider::RecordWithEngine(const std::string& name, const AnalyticsPayload* payload) {
  sdk::engine_analytics::EngineAnalyticsService& service = EngineAnalyticsOfWorld();
  if (payload) {
    service.CustomEventTyped(name, payload->entries());
  } else {
    service.CustomEvent(name);
  }
}

void AnalyticsProvider::OnInternetAvailabilityChanged(bool available) {
  if (!available) return;
  // Does nothing when Tenjin is already up or its first initialisation has not been allowed yet.
  ActivateTenjin(false);
  // Events A, B, C are delivered as C, B, A. If Firebase is not ready they land on its stack in
  // that order, and its replay turns them round again.
  while (!_commonPendingEvents.empty()) {
    PendingEventData event = std::move(_commonPendingEvents.back());
    _commonPendingEvents.pop_back();
    DeliverEvent(event.Name, event.Payload ? &*event.Payload : nullptr);
  }
  if (FirebaseIsReady()) ReplayFirebaseEvents();
}

void AnalyticsProvider::OnFirebaseInitializationFinished(bool success) {
  // On failure the events stay held; a later return of the connection replays them if Firebase is
  // ready by then.
  if (success) ReplayFirebaseEvents();
}

void AnalyticsProvider::ReplayFirebaseEvents() {
  // Already recorded with the engine's service when first delivered; only Firebase gets them now.
  while (!_firebasePendingEvents.empty()) {
    PendingEventData event = std::move(_firebasePendingEvents.back());
    _firebasePendingEvents.pop_back();
    SendToFirebase(event.Name, event.Payload ? &*event.Payload : nullptr);
  }
}

void AnalyticsProvider::ActivateTenjin(bool reInitialize) {
  if (!_wasTenjinFirstInitialization) return;
  // reInitialize skips both the once-only test and the connection test, but not the
  // first-initialisation gate above.
  if (!reInitialize && (_tenjin != nullptr || !InternetAvailable())) return;
  _tenjin = &AttributionSdkOfWorld().GetInstance(_settings->TenjinApiKey());
  // Where consent rules do not apply, neither OptIn nor OptOut is called. Where they do, an unset
  // consent link counts as granted.
  if (links.gdprApplicable && links.gdprApplicable()) {
    bool granted = !links.tenjinConsentGranted || links.tenjinConsentGranted();
    if (granted) {
      _tenjin->OptIn();
    } else {
      _tenjin->OptOut();
    }
  }
  // Comes after the consent answer, so the instance knows the choice before it connects; it is
  // called after an opt-out too.
  _tenjin->Connect();
}

void AnalyticsProvider::InitializeTenjin() {
  // Has to be set first, because ActivateTenjin returns at once while it is false.
  _wasTenjinFirstInitialization = true;
  ActivateTenjin(false);
}

void AnalyticsProvider::SendEventToTenjin(std::string_view eventName) {
  // Asks the SDK for the instance instead of using _tenjin, which may still be null. The settings
  // must be there for the key, and the name goes out with its spaces.
  AttributionSdkOfWorld().GetInstance(_settings->TenjinApiKey()).SendEvent(eventName);
}

void AnalyticsProvider::OptOutAnalytics() {
  _firebase->SetAnalyticsCollectionEnabled(false);
  _firebase->SetCrashlyticsCollectionEnabled(false);
  SwitchOffEngineAnalyticsOnLoad();
}

void AnalyticsProvider::OptInAnalytics() {
  _firebase->SetAnalyticsCollectionEnabled(true);
  _firebase->SetCrashlyticsCollectionEnabled(true);
  sdk::engine_analytics::EngineAnalyticsService& service = EngineAnalyticsOfWorld();
  service.SetEnabled(true);
  service.SetDeviceStatsEnabled(true);
  service.SetInitializeOnStartup(true);
  service.SetLimitUserTracking(false);
  service.SetPerformanceReportingEnabled(true);
  // Comes last, when every switch above is already on.
  service.ResumeInitialization();
}

void AnalyticsProvider::SetUserProperty(const std::string& name, const std::string& value) {
  _firebase->SetUserProperty(name, value);
}

void AnalyticsProvider::FlushRecords() {
  AnalyticsServices& services = Services();
  services.engine->Flush();
  services.attribution->Flush();
  // The gateway is null until Awake or SetFirebaseGateway provides one, while the two services
  // belong to the World and need no such test.
  if (_firebase) _firebase->Flush();
}

void AnalyticsProvider::LateUpdate() { FlushRecords(); }

void AnalyticsProvider::OnApplicationPause(bool paused) {
  if (paused) FlushRecords();
}

void AnalyticsProvider::OnApplicationQuit() { FlushRecords(); }

void AnalyticsProvider::OnDestroy() {
  FlushRecords();
  // Drops the subscription, whose handler captures this, so that no connectivity change reaches a
  // destroyed provider.
  _internetConnection = {};
  // Game code must not reach a provider that is gone; the sink falls back to its log line.
  AnalyticsSink& sink = AnalyticsSink::Current();
  sink.send = nullptr;
  sink.sendToTenjin = nullptr;
}

}  // namespace Pylon
