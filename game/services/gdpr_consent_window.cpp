/*
 * Decides at initialisation whether to open the consent dialog, then turns the player's button
 * press into stored consent. OnInitialize connects the buttons and runs ShowIfNeeded either
 * immediately or when the root's request completes. Accept and Reject both mark the dialog as
 * answered before calling SetConsents, an order the root's setters rely on to store the answer.
 */
#include "game/services/gdpr_consent_window.hpp"

#include "engine/log.hpp"
#include "framework/core/analytics_sink.hpp"
#include "framework/services/analytics_provider.hpp"
#include "framework/services/service_provider.hpp"
#include "framework/services/storage_module.hpp"
#include "framework/ui/windows_manager.hpp"

namespace {

using Pylon::AnalyticsSink;
using Pylon::ServiceProvider;

// From here on consent rules apply to this player, so the root's setters store the answer.
void StoreAnswered() { Pylon::StorageModule::SetValue(ServiceProvider::GdprConsentDialogWasShownOnStartupKey, true); }

// One answer covers all three consents, so they are set to the same value together; without a root
// there is nothing to set.
void SetConsents(bool granted) {
  ServiceProvider* root = ServiceProvider::Root();
  if (!root) return;
  root->SetGdprAnalyticsConsentGranted(granted);
  root->SetGdprPersonalizedAdsConsentGranted(granted);
  root->SetGdprTenjinConsentGranted(granted);
}

}  // namespace

void GdprConsentWindow::OnInitialize(bool visibleOnStart) {
  WindowBase<>::OnInitialize(visibleOnStart);
  // The buttons are connected before the start-up checks below, so they respond even if the dialog
  // is opened by some other route. The handlers capture this window, hence the connections are
  // held in its own members.
  if (_acceptButton) _accepted = _acceptButton->onClick.Connect([this] { Accept(); });
  if (_rejectButton) _rejected = _rejectButton->onClick.Connect([this] { Reject(); });
  ServiceProvider* root = ServiceProvider::Root();
  if (!_showAtStart || !root || !root->GdprConsentEnabled()) return;
  // A request that has already finished is handled directly, since waiting for its completion
  // event could mean waiting for one that has passed.
  if (root->GdprRequestCompleted()) {
    ShowIfNeeded();
  } else {
    _requestCompleted = root->GdprRequestCompletedEvent.Connect([this] { ShowIfNeeded(); });
  }
}

void GdprConsentWindow::ShowIfNeeded() {
  ServiceProvider* root = ServiceProvider::Root();
  if (!root || !root->NeedShowGdprConsentDialogOnStartup()) {
    engine::Log::Info("SerivceProvider needshowgdpr false", this);
    return;
  }
  AnalyticsSink::Send("gdpr_window_shown");
  Pylon::UI::Core::WindowsManager::Of(world()).ShowWindow<GdprConsentWindow>(nullptr, true, false);
}

void GdprConsentWindow::Accept() {
  StoreAnswered();
  SetConsents(true);
  AnalyticsSink::Send("gdpr_window", {{"accepted", "true"}});
  Pylon::UI::Core::WindowsManager::Of(world()).HideWindow(this);
}

void GdprConsentWindow::Reject() {
  // The refusal itself is still reported: collection is on for that one event, then off.
  Pylon::AnalyticsProvider* analytics = ServiceProvider::Analytics();
  // The provider may be null; both switches are then skipped, but the event is still handed to the
  // sink.
  if (analytics) analytics->SetFirebaseCollectionEnabled(true);
  AnalyticsSink::Send("gdpr_window", {{"accepted", "false"}});
  if (analytics) analytics->SetFirebaseCollectionEnabled(false);
  StoreAnswered();
  // The refusal reaches the root only after the event has gone out, the reverse of Accept, which
  // grants consent before reporting.
  SetConsents(false);
  Pylon::UI::Core::WindowsManager::Of(world()).HideWindow(this);
}
