/*
 * Answers sign-in requests with a preset outcome and appends a signed-in player's scores to a
 * local file, except on a simulated device. Authenticate sets the shared signed-in flag when a
 * success is delivered, and ReportScore reads it, so a score reported before that answer has run
 * is not kept. The mutex guards the settings, the request count and the file append, while the
 * flag is atomic.
 */
#include "sdk/social/social_service.hpp"

#include <chrono>
#include <cstdio>
#include <fstream>
#include <nlohmann/json.hpp>
#include <utility>

#include "base/posix_files.hpp"
#include "sdk/simulated_device.hpp"

namespace sdk::social {

SocialService::SocialService(Settings settings, std::shared_ptr<Executor> executor)
    : settings_(std::move(settings)), executor_(std::move(executor)) {}

// Matching is exact and case-sensitive; unknown text leaves outcome as it was.
bool SocialService::ParseOutcome(const std::string& text, SignInOutcome& outcome) {
  if (text == "succeed") outcome = SignInOutcome::Succeed;
  else if (text == "fail") outcome = SignInOutcome::Fail;
  else if (text == "never") outcome = SignInOutcome::NeverAnswer;
  else return false;
  return true;
}

std::string SocialService::LeaderboardPath() const {
  std::lock_guard lock(mutex_);
  if (settings_.dataPath.empty()) return {};
  std::string path = settings_.dataPath;
  if (path.back() != '/') path += '/';
  return path + "leaderboard.jsonl";
}

void SocialService::Authenticate(std::function<void(bool success)> callback) {
  SignInOutcome outcome;
  {
    // The lock ends before Dispatch: without an executor the callback runs inside this call, and
    // if it asked for SignInRequests it would wait on a mutex its own thread holds.
    std::lock_guard lock(mutex_);
    ++signInRequests_;
    outcome = settings_.signInOutcome;
  }
  if (outcome == SignInOutcome::NeverAnswer) return;
  const bool success = outcome == SignInOutcome::Succeed;
  // The answer holds the flag, not the service, so an answer run late never touches a freed service.
  Dispatch([signedIn = signedIn_, success, callback = std::move(callback)] {
    if (success) signedIn->store(true, std::memory_order_release);
    if (callback) callback(success);
  });
}

bool SocialService::IsSignedIn() const {
  return signedIn_->load(std::memory_order_acquire);
}

void SocialService::ReportScore(int64_t score, const std::string& leaderboardId, std::function<void(bool)> callback) {
  // The write happens on the caller's thread before the answer is dispatched; a signed-out player
  // or an empty identifier stops the chain before the file is touched.
  const bool kept = IsSignedIn() && !leaderboardId.empty() && AppendScore(score, leaderboardId);
  if (!callback) return;
  Dispatch([kept, callback = std::move(callback)] { callback(kept); });
}

void SocialService::SetSignInOutcome(SignInOutcome outcome) {
  std::lock_guard lock(mutex_);
  settings_.signInOutcome = outcome;
}

int SocialService::SignInRequests() const {
  std::lock_guard lock(mutex_);
  return signInRequests_;
}

void SocialService::Dispatch(std::function<void()> fn) {
  if (executor_) executor_->Post(std::move(fn));
  else fn();
}

bool SocialService::AppendScore(int64_t score, const std::string& leaderboardId) {
  if (SimulatedDevice::Current()) return true;  // a simulated phone's scores are kept nowhere
  // Worked out before the lock below is taken, because LeaderboardPath locks the same
  // non-recursive mutex.
  const std::string path = LeaderboardPath();
  if (path.empty()) {
    std::fprintf(stderr, "[social] no data folder set; score %lld not kept\n", static_cast<long long>(score));
    return false;
  }
  const auto now = std::chrono::duration_cast<std::chrono::milliseconds>(
                       std::chrono::system_clock::now().time_since_epoch())
                       .count();
  nlohmann::json line = {{"time", now}, {"leaderboard", leaderboardId}, {"score", score}};
  // One line per write, under the lock, so reports from several threads never interleave.
  std::lock_guard lock(mutex_);
  std::ofstream out(path, std::ios::app | std::ios::binary);
  if (!out) {
    std::fprintf(stderr, "[social] cannot open %s; score %lld not kept\n", path.c_str(), static_cast<long long>(score));
    return false;
  }
  // Invalid UTF-8 in the identifier becomes replacement characters; the default handler would
  // throw.
  out << line.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace) << '\n';
  // Closing flushes the buffer, so a write that fails only then still shows in the check below.
  out.close();
  if (!out) return false;
  // The line is in the file; a data folder kept in memory copies it out now.
  base::PosixFiles::NotifyDurable();
  return true;
}

}  // namespace sdk::social
