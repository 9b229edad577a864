// AnalyticsProvider: the one door through which the framework and the game report analytics
// events. Each event goes to Firebase Analytics and to the engine's own analytics service; events
// are held back while there is no connection (and, for Firebase, until Firebase is ready) and
// replayed later, newest first. It also brings the attribution service (Tenjin) up once per run
// and switches all data collection on or off for privacy consent.
//
// A component referenced by the service root; start-up calls Init(), sets the first Tenjin
// initialisation once the ads are up and opts in for consent. Game code reaches it through the
// World's AnalyticsSink, which the provider fills when it wakes. Main loop only, including the
// connectivity and Firebase notifications, so nothing here locks.
//
// What the engine service and the attribution service record is written to analytics.jsonl in
// the records folder once per frame (and on pause, quit and destruction), so sending an event
// makes no system call.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/component.hpp"
#include "engine/event.hpp"
#include "framework/services/analytics_payload.hpp"
#include "framework/services/analytics_settings.hpp"
#include "framework/services/firebase_analytics_gateway.hpp"
#include "framework/services/pending_event_data.hpp"

namespace sdk::attribution {
class AttributionInstance;
class AttributionSdk;
}  // namespace sdk::attribution
namespace sdk::engine_analytics {
class EngineAnalyticsService;
}

namespace Pylon {

class AnalyticsProvider : public engine::Component {
 public:
  using Component::Component;

  // Answers the provider asks of the rest of the framework. The service root's builder wires the
  // ones it owns; unset ones fall back to the values noted.
  struct Links {
    // Whether Firebase has initialised (the Firebase initializer's status is Initialized); false when unset.
    std::function<bool()> firebaseReady;
    // Whether privacy-consent rules apply to the user (the root's GdprApplicable); false when unset.
    std::function<bool()> gdprApplicable;
    // Whether the user allows attribution (the root's GdprTenjinConsentGranted); true when unset.
    std::function<bool()> tenjinConsentGranted;
  };
  Links links;

  // Where analytics.jsonl of the engine and attribution services goes. Empty: the World's data
  // folder when the World runs on the real disk, else nowhere (a World on memory files).
  std::string recordsFolder;

  // The settings asset (scene setting); Awake loads content/settings/analytics.json when none was given.
  void SetSettings(AnalyticsSettings settings) { _settings = std::move(settings); }
  const AnalyticsSettings& settings() const { return *_settings; }
  // Replaces the door to Firebase (tests); set before Awake or at any time after.
  void SetFirebaseGateway(std::unique_ptr<FirebaseAnalyticsGateway> gateway) { _firebase = std::move(gateway); }

  // Subscribes to the connectivity checker's changes. Called once by start-up.
  void Init();

  // Reports an event; payload may be null for an event without parameters.
  void SendEvent(std::string_view name, const AnalyticsPayload* payload = nullptr);
  // Reports an event with parameters.
  void SendEvent(std::string_view name, const AnalyticsPayload& payload) { SendEvent(name, &payload); }
  // Reports an event with one parameter; no value or no key sends it without parameters.
  void SendEvent(std::string_view name, std::string_view payloadKey, std::optional<AnalyticsValue> payloadValue);
  // Sends an event to Tenjin at once: not held back, whatever the connection or start-up state.
  void SendEventToTenjin(std::string_view eventName);

  // Switches every data collection on (Firebase, Crashlytics, the engine service and its reporting).
  void OptInAnalytics();
  // Switches every data collection off.
  void OptOutAnalytics();
  // Switches Firebase Analytics collection alone on or off (the consent window's refusal is itself
  // reported with collection on for that one event).
  void SetFirebaseCollectionEnabled(bool enabled) { _firebase->SetAnalyticsCollectionEnabled(enabled); }
  // Re-activates Tenjin so it reads the consent answer again.
  void OptInTenjin() { ActivateTenjin(true); }
  // Re-activates Tenjin so it reads the consent answer again.
  void OptOutTenjin() { ActivateTenjin(true); }
  // Brings Tenjin up: never before the first initialisation was allowed; without reInitialize only
  // once per run and only with a connection.
  void ActivateTenjin(bool reInitialize);
  // Allows the first initialisation and activates Tenjin.
  void InitializeTenjin();
  // Start-up marks the first Tenjin initialisation as allowed once the ads are up.
  void SetWasTenjinFirstInitialization(bool value) { _wasTenjinFirstInitialization = value; }
  bool wasTenjinFirstInitialization() const { return _wasTenjinFirstInitialization; }

  // Sets a Firebase Analytics user property (start-up's first-open time).
  void SetUserProperty(const std::string& name, const std::string& value);

  // The settings' consent switches.
  bool GdprConsentEnabled() const { return _settings->GdprConsentEnabled(); }
  bool ForceShowGdprWindow() const { return _settings->ForceShowGdprWindow(); }

  // The connectivity checker's verdict changed; Init subscribes this.
  void OnInternetAvailabilityChanged(bool available);
  // Firebase finished initialising; the service root forwards its initializer's event here.
  void OnFirebaseInitializationFinished(bool success);

  // Events held for lack of a connection, and those held until Firebase is ready.
  std::size_t commonPendingCount() const { return _commonPendingEvents.size(); }
  std::size_t firebasePendingCount() const { return _firebasePendingEvents.size(); }
  // The Tenjin instance once activated, else null.
  sdk::attribution::AttributionInstance* tenjin() const { return _tenjin; }

  // The attribution SDK of the current World.
  static sdk::attribution::AttributionSdk& AttributionSdkOfWorld();
  // The engine analytics service of the current World.
  static sdk::engine_analytics::EngineAnalyticsService& EngineAnalyticsOfWorld();
  // Switches the engine's analytics off as opting out does (without Firebase and Crashlytics);
  // run once when the application loads, before start-up has decided on consent.
  static void SwitchOffEngineAnalyticsOnLoad();

  // Writes what the services hold in memory to their files.
  void FlushRecords();

  void Awake() override;
  void LateUpdate() override;
  void OnApplicationPause(bool paused) override;
  void OnApplicationQuit() override;
  void OnDestroy() override;

 private:
  bool InternetAvailable() const;
  bool FirebaseIsReady() const;
  // Step 1 of both forms: the debug line of the event and its pairs.
  void LogSendEvent(std::string_view name, const AnalyticsPayload* payload);
  void DeliverEvent(std::string_view name, const AnalyticsPayload* payload);
  void SendToFirebase(const std::string& name, const AnalyticsPayload* payload);
  // Hand the event to Firebase; with withParams, the parameters are those in _textParams.
  void LogWithFirebase(const std::string& name, bool withParams);
  // Hand the event to the engine's service with its typed parameters (a flag stays a flag).
  void RecordWithEngine(const std::string& name, const AnalyticsPayload* payload);
  // Fills _textParams with the text form of payload's pairs, in order.
  void FillTextParams(const AnalyticsPayload& payload);
  void ReplayFirebaseEvents();

  std::optional<AnalyticsSettings> _settings;
  std::unique_ptr<FirebaseAnalyticsGateway> _firebase;
  std::vector<PendingEventData> _commonPendingEvents;    // a stack: the back is the newest
  std::vector<PendingEventData> _firebasePendingEvents;  // a stack: the back is the newest
  AnalyticsPayload _payloadDictionary;
  AnalyticsPayload _sinkPayload;  // the AnalyticsSink's text pairs, reused
  std::string _stringBuilder;
  std::string _cleanName;  // the delivered name without blanks, reused
  std::string _pairName;   // the single-pair form's name without blanks, reused
  FirebaseAnalyticsGateway::Params _textParams;
  sdk::attribution::AttributionInstance* _tenjin = nullptr;
  bool _wasTenjinFirstInitialization = false;
  engine::ScopedConnection _internetConnection;
};

}  // namespace Pylon
