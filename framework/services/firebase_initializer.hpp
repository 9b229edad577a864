// FirebaseInitializer: the product's Firebase initializer. Init asks the Firebase App to check and
// fix its dependencies; the answer comes on the App's executor thread and is posted to the main
// loop, where the status is set and FirebaseInitializationFinished raised. A missing dependency
// is logged as an exception line (FirebaseInitializationException, caught where it is raised) and
// reported as a failure. The preloader scene's builder sets `app`; the service root calls Init.
#pragma once

#include <exception>
#include <memory>
#include <stdexcept>
#include <string>

#include "framework/services/base_firebase_initializer.hpp"
#include "sdk/firebase/app.hpp"

namespace Pylon {

class MainLoopMailbox;

// Firebase could not be brought up; carries the cause that led to it, when there is one.
class FirebaseInitializationException : public std::runtime_error {
 public:
  explicit FirebaseInitializationException(const std::string& message, std::exception_ptr inner = nullptr)
      : std::runtime_error(message), _inner(std::move(inner)) {}
  // The exception that caused this one, or null.
  std::exception_ptr InnerException() const { return _inner; }

 private:
  std::exception_ptr _inner;
};

class FirebaseInitializer : public BaseFirebaseInitializer {
 public:
  using BaseFirebaseInitializer::BaseFirebaseInitializer;

  // The Firebase App whose dependencies are checked (owned elsewhere). Without one Init reports a
  // failure at once.
  firebase::App* app = nullptr;

  // Starts the dependency check; returns at once, the outcome is handled on the main loop.
  void Init() override;
  void OnDestroy() override;

 private:
  // Where the executor thread posts the answer; cleared when this component goes away, so a late
  // answer reaches neither a destroyed initializer nor a World that has ended.
  // Handles the dependency answer on the main loop.
  void HandleDependencyStatus(firebase::DependencyStatus status);

  std::shared_ptr<MainLoopMailbox> _mailbox;
};

}  // namespace Pylon
