#include "framework/services/firebase_initializer.hpp"

#include <mutex>

#include <fmt/format.h>

#include "engine/log.hpp"
#include "engine/ref.hpp"
#include "engine/world.hpp"

namespace Pylon {

struct FirebaseInitializer::Mailbox {
  std::mutex mutex;
  engine::World* world = nullptr;
};

void FirebaseInitializer::Init() {
  if (!app) {
    engine::Log::Error("FirebaseInitializer: no Firebase App to initialise");
    HandleDependencyStatus(firebase::kDependencyStatusUnavailableMissing);
    return;
  }
  if (_mailbox) {
    std::lock_guard lock(_mailbox->mutex);
    _mailbox->world = nullptr;
  }
  _mailbox = std::make_shared<Mailbox>();
  _mailbox->world = &engine::World::Require();
  std::shared_ptr<Mailbox> mailbox = _mailbox;
  engine::Ref<FirebaseInitializer> self(this);
  app->CheckAndFixDependenciesAsync().OnCompletion(
      [mailbox, self](const firebase::Future<firebase::DependencyStatus>& future) {
        const firebase::DependencyStatus* result = future.result();
        const firebase::DependencyStatus status = result ? *result : firebase::kDependencyStatusUnavailableOther;
        std::lock_guard lock(mailbox->mutex);
        if (!mailbox->world) return;
        mailbox->world->Post([self, status] {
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
  if (_mailbox) {
    std::lock_guard lock(_mailbox->mutex);
    _mailbox->world = nullptr;
  }
}

}  // namespace Pylon
