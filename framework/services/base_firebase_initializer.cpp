/*
 * Finishes synchronously, setting the status before the event so subscribers already find
 * FirebaseIsReady true.
 */
#include "framework/services/base_firebase_initializer.hpp"

namespace Pylon {

void BaseFirebaseInitializer::Init() {
  _firebaseStatus = FirebaseInitializationStatus::Initialized;
  InvokeFirebaseInitializationFinished(true);
}

}  // namespace Pylon
