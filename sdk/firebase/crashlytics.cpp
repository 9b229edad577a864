#include "sdk/firebase/crashlytics.hpp"

#include <atomic>

namespace firebase::crashlytics {

namespace {
// Atomic: consent may switch it from the main loop while a crash handler would read it elsewhere.
std::atomic<bool> gCollectionEnabled{true};
}  // namespace

void SetCrashlyticsCollectionEnabled(bool enabled) { gCollectionEnabled.store(enabled); }

bool IsCrashlyticsCollectionEnabled() { return gCollectionEnabled.load(); }

}  // namespace firebase::crashlytics
