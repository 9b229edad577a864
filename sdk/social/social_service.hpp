// SocialService: the stand-in for the platform's social service — sign the local player in, ask
// whether they are signed in, report a score to a leaderboard. The game services provider is its
// only caller.
//
// The sign-in outcome is a setting (succeed, fail, or never answer, as a player who leaves the
// dialog open). Answers run on the executor given (a worker thread in the application, a manual
// executor in tests), or inside the call when there is none. A reported score from a signed-in
// player is appended as one JSON line to "leaderboard.jsonl" in the data folder; the file name is
// fixed, the leaderboard identifier only ever goes into the line.
//
// Thread-safe.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>

#include "sdk/executor.hpp"

namespace sdk::social {

enum class SignInOutcome { Succeed, Fail, NeverAnswer };

class SocialService {
 public:
  struct Settings {
    SignInOutcome signInOutcome = SignInOutcome::Succeed;
    std::string dataPath;  // folder of leaderboard.jsonl; empty: scores cannot be kept
  };

  explicit SocialService(Settings settings, std::shared_ptr<Executor> executor = nullptr);

  // The outcome named by `text` ("succeed", "fail", "never"), or false when it names none.
  static bool ParseOutcome(const std::string& text, SignInOutcome& outcome);
  // The file reported scores go to: <dataPath>/leaderboard.jsonl.
  std::string LeaderboardPath() const;

  // Asks the local player to sign in; `callback(success)` hears the outcome once (never, for
  // NeverAnswer).
  void Authenticate(std::function<void(bool success)> callback);
  // True once a sign-in succeeded.
  bool IsSignedIn() const;
  // Reports `score` to `leaderboardId`; `callback(success)` (may be empty) hears whether it was
  // kept. A player who is not signed in, an empty identifier or a file that cannot be written fail.
  void ReportScore(int64_t score, const std::string& leaderboardId, std::function<void(bool success)> callback = {});
  // Changes the outcome of later sign-ins.
  void SetSignInOutcome(SignInOutcome outcome);
  // How many sign-ins were asked for.
  int SignInRequests() const;

 private:
  // Runs fn on the executor, or now without one.
  void Dispatch(std::function<void()> fn);
  bool AppendScore(int64_t score, const std::string& leaderboardId);

  mutable std::mutex mutex_;
  Settings settings_;
  std::shared_ptr<Executor> executor_;
  std::shared_ptr<std::atomic<bool>> signedIn_ = std::make_shared<std::atomic<bool>>(false);
  int signInRequests_ = 0;
};

}  // namespace sdk::social
