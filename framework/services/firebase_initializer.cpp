/*
 * Turns an asynchronous dependency check into a status and an event. Init opens a mailbox and
 * starts the check, the completion callback only posts the answer through it, and
 * HandleDependencyStatus sets the status before raising the event. OnDestroy closes the mailbox.
 */
#include "framework/services/firebase_initializer.hpp"

#include <mutex>

#include <fmt/format.h>

#include "engine/log.hpp"
#include "engine/ref.hpp"
#include "engine/world.hpp"
#include "framework/core/main_loop_mailbox.hpp"

namespace Pylon {

void FirebaseInitializer::Init() {
  // With no App there is nothing to wait for, so the event is raised inside Init; subscribers must
  // be connected before Init is called to hear it.
  if (!app) {
    engine::Log::Error("FirebaseInitializer: no Firebase App to initialise");
    HandleDependencyStatus(firebase::kDependencyStatusUnavailableMissing);
    return;
  }
  std::shared_ptr<MainLoopMailbox> mailbox = MainLoopMailbox::Reopen(_mailbox, "firebase-init");
  // The callback shares ownership of the mailbox, so it can still post after this component is
  // gone; self is resolved only in the posted work, where null drops the answer.
  engine::Ref<FirebaseInitializer> self(this);
  app->CheckAndFixDependenciesAsync().OnCompletion(
      [mailbox, self](const firebase::Future<firebase::DependencyStatus>& future) {
        const firebase::DependencyStatus* result = future.result();
        // A future without a result counts as a failure, so the event is still raised, with false.
        const firebase::DependencyStatus status = result ? *result : firebase::kDependencyStatusUnavailableOther;
        mailbox->Post([self, status] {
          if (FirebaseInitializer* initializer = self.Get()) initializer->HandleDependencyStatus(status);
        });
      });
}

void FirebaseInitializer::HandleDependencyStatus(firebase::DependencyStatus status) {
  bool success = false;
  if (status == firebase::kDependencyStatusAvailable) {
    _firebaseStatus = FirebaseInitializationStatus::Initialized;
    success = true;
  } else {
    _firebaseStatus = FirebaseInitializationStatus::Error;
    // Raised and caught here: the failure is reported through the event, never thrown onwards.
    try {
      throw FirebaseInitializationException(
          fmt::format("Could not resolve all Firebase dependencies: {}", firebase::DependencyStatusName(status)));
    } catch (const FirebaseInitializationException& exception) {
      engine::Log::Exception(exception.what(), this);
    }
  }
  InvokeFirebaseInitializationFinished(success);
}

void FirebaseInitializer::OnDestroy() {
  MainLoopMailbox::Close(_mailbox);
}

}  // namespace Pylon
