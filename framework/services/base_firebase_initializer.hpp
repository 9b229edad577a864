// BaseFirebaseInitializer: brings Firebase up and tells the rest of the framework when it is ready.
// This base reports success at once (runs without Firebase); FirebaseInitializer asks the Firebase
// App. A component referenced by the service root, whose start-up subscribes to
// FirebaseInitializationFinished and calls Init, or forces the status when there is no preloader
// scene. The analytics provider reads FirebaseIsReady before it sends to Firebase.
#pragma once

#include "engine/component.hpp"
#include "engine/event.hpp"

namespace Pylon {

enum class FirebaseInitializationStatus { NotInitialized = 0, Initialized = 1, Error = 2 };

class BaseFirebaseInitializer : public engine::Component {
 public:
  using Component::Component;

  // Raised once initialisation has finished, with whether it succeeded.
  engine::Event<void(bool), BaseFirebaseInitializer> FirebaseInitializationFinished;

  // Marks Firebase initialised and raises FirebaseInitializationFinished(true).
  virtual void Init();
  // True once the status is Initialized.
  bool FirebaseIsReady() const { return _firebaseStatus == FirebaseInitializationStatus::Initialized; }
  // Marks Firebase initialised without raising the event (start-up without the preloader scene).
  void ForceSetInitialized() { _firebaseStatus = FirebaseInitializationStatus::Initialized; }
  // The current status.
  FirebaseInitializationStatus status() const { return _firebaseStatus; }

 protected:
  // For subclasses: raises FirebaseInitializationFinished(success).
  void InvokeFirebaseInitializationFinished(bool success) { FirebaseInitializationFinished.Invoke(success); }

  FirebaseInitializationStatus _firebaseStatus = FirebaseInitializationStatus::NotInitialized;
};

}  // namespace Pylon
