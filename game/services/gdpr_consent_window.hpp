// GdprConsentWindow: the privacy-consent dialog, a window of the framework's window system. At
// initialisation it asks the service root whether the dialog is due at start-up — at once when the
// consent zone check has finished, else when the root announces that it has — and if so sends
// "gdpr_window_shown" and opens itself with ShowWindow (closing the window shown before, which is
// not kept to come back to). ACCEPT and REJECT store that the dialog was answered
// ("gdpr_consent_was_shown"), hand the answer to the root's three consent setters (analytics,
// personalised ads, attribution), report it as "gdpr_window" and close the dialog. Once answered it
// never comes back, and the root honours the answer on later starts.
//
// The dialog's look (ConsentPanel builds it) and its link handler (GDPRWindowLinksClickHandler) are
// the scene's. Main loop only.
#pragma once

#include "engine/button.hpp"
#include "engine/event.hpp"
#include "framework/ui/window_base.hpp"

class GdprConsentWindow : public Pylon::UI::Core::WindowBase<> {
 public:
  // Scene settings.
  bool _showAtStart = true;
  engine::Button* _acceptButton = nullptr;
  engine::Button* _rejectButton = nullptr;

  // The answers (the buttons' handlers).
  void Accept();
  void Reject();

 protected:
  void OnInitialize(bool visibleOnStart) override;
  void Reset() override {}

 private:
  void ShowIfNeeded();

  engine::ScopedConnection _accepted, _rejected, _requestCompleted;
};
