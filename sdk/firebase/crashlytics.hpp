// Crashlytics: the crash-reporting switch. The analytics provider turns collection off when the
// player opts out and on again with consent. The stand-in only keeps the switch; nothing is sent.
#pragma once

namespace firebase::crashlytics {

// Turns crash report collection on or off (on until told otherwise, as on a fresh install).
void SetCrashlyticsCollectionEnabled(bool enabled);
// Whether crash reports are collected.
bool IsCrashlyticsCollectionEnabled();

}  // namespace firebase::crashlytics
