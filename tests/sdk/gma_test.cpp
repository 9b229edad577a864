// The ads stand-in: the adapter status map, loads that fill or not, the order of a show's
// notifications on the executor, failures to show, expiry, a host-driven video, and the mediation
// consent calls in the order they were made.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "sdk/executor.hpp"
#include "sdk/gma/mobile_ads.hpp"
#include "sdk/gma/rewarded_ad.hpp"

namespace {

// Writes every notification down as a word, so a test compares the whole sequence at once.
class Recorder final : public gma::FullScreenContentListener, public gma::UserEarnedRewardListener {
 public:
  void OnAdShowedFullScreenContent() override { Note("shown"); }
  void OnAdFailedToShowFullScreenContent(const gma::AdError& error) override {
    // The numeric code goes into the word, so a failed show compares equal to what Failed() builds
    // for the same code.
    Note("failed:" + std::to_string(static_cast<int>(error.code)));
  }
  void OnAdDismissedFullScreenContent() override { Note("dismissed"); }
  void OnUserEarnedReward(const gma::AdReward&) override { Note("reward"); }

  // Grows in step with threads through Note, so events[i] was delivered on threads[i]. Tests that
  // clear events between cases leave threads alone, and the pairing no longer holds after that.
  std::vector<std::string> events;
  std::vector<std::thread::id> threads;

 private:
  // Takes no lock. The threaded test reads both vectors after its executor has been joined, and
  // the other tests run the executor on their own thread.
  void Note(std::string what) {
    events.push_back(std::move(what));
    threads.push_back(std::this_thread::get_id());
  }
};

// Must spell the word exactly as Recorder does, since the tests compare the two as plain strings.
std::string Failed(gma::AdErrorCode code) { return "failed:" + std::to_string(static_cast<int>(code)); }

// Drives the network by hand: work sits in executor_ until a test runs it. The network is reached
// through free functions and outlives a single ad, so it has to be ended between tests and between
// the cases of a table.
class GmaTest : public ::testing::Test {
 protected:
  // The table tests already terminate at the end of each case, so this also runs when the network
  // has been ended before.
  void TearDown() override { gma::Terminate(); }

  // Starts the network with `settings` and an initialised ad listening to `recorder`.
  void Start(const gma::NetworkSettings& settings) {
    gma::Initialize(executor_, settings);
    // A new ad for each start, so a used or expired one from an earlier case cannot affect the
    // next.
    ad_ = std::make_unique<gma::RewardedAd>();
    ad_->Initialize(nullptr);
    ad_->SetFullScreenContentListener(&recorder_);
    // Empties the queue of start-up work. Load relies on this, because its single RunOne must pick
    // up the load's answer and not something left from here.
    executor_.RunAll();
  }
  // Loads an ad and runs only the load's answer.
  gma::Future<gma::AdResult> Load() {
    auto future = ad_->LoadAd("rv-unit", gma::AdRequest{});
    executor_.RunOne();
    return future;
  }

  // Declared first and so destroyed last: the ad goes away while the executor it was given still
  // exists.
  sdk::ManualExecutor executor_;
  std::unique_ptr<gma::RewardedAd> ad_;
  Recorder recorder_;
};

TEST_F(GmaTest, InitializeAnswersTheThreeAdaptersReadyOnTheExecutor) {
  // Calls Initialize directly instead of Start, because Start drops the future that this test
  // watches go from pending to complete.
  auto future = gma::Initialize(executor_);
  EXPECT_EQ(future.status(), gma::kFutureStatusPending);
  executor_.RunAll();
  ASSERT_NE(future.result(), nullptr);
  const auto& adapters = future.result()->adapters;
  ASSERT_EQ(adapters.size(), 3u);
  for (const char* name : {gma::kAdapterAdColony, gma::kAdapterAppLovin, gma::kAdapterThirdNetwork}) {
    // Stops the test on an absent name before at() is asked for it.
    ASSERT_TRUE(adapters.count(name)) << name;
    EXPECT_EQ(adapters.at(name).state(), 1) << name;
  }
}

TEST_F(GmaTest, LoadFillsOrAnswersTheErrorByFillRate) {
  // The rates are the two ends of the range, 1.0 and 0.0, so neither outcome depends on chance.
  struct Case {
    double fillRate;
    gma::AdErrorCode code;
    bool loaded;
  };
  for (const Case& c : {Case{1.0, gma::kAdErrorCodeNone, true}, Case{0.0, gma::kAdErrorCodeNoFill, false}}) {
    SCOPED_TRACE(c.fillRate);
    gma::NetworkSettings settings;
    settings.fillRate = c.fillRate;
    Start(settings);
    auto future = ad_->LoadAd("rv-unit", gma::AdRequest{});
    EXPECT_EQ(future.status(), gma::kFutureStatusPending);
    executor_.RunOne();
    // A load without fill still completes with a result. Callers have to look at IsSuccessful, as
    // a non-null result does not mean there is an ad.
    ASSERT_NE(future.result(), nullptr);
    const auto& result = *future.result();
    EXPECT_EQ(result.IsSuccessful(), c.loaded);
    EXPECT_EQ(result.error.code, c.code);
    // The same code is readable in two places, on the result and on the future, and they must
    // agree.
    EXPECT_EQ(future.error(), c.code);
    EXPECT_EQ(ad_->IsLoaded(), c.loaded);
    EXPECT_NE(result.responseInfo.find("rv-unit"), std::string::npos);
    if (!c.loaded) {
      EXPECT_EQ(result.error.domain, gma::kAdErrorDomain);
      EXPECT_FALSE(result.error.message.empty());
      EXPECT_EQ(future.error_message(), result.error.message);
      EXPECT_NE(result.error.ToString().find(result.error.message), std::string::npos);
    }
    // Runs whatever the load left queued while its network still exists, so the next case starts
    // with an empty queue.
    executor_.RunAll();
    gma::Terminate();
  }
}

TEST_F(GmaTest, LoadBeforeInitializeAndWithoutAnAdUnitFail) {
  // Neither the network nor this ad has been initialised, so no executor could deliver an answer.
  // The future must already hold its result when LoadAd returns.
  gma::RewardedAd early;
  auto notInitialised = early.LoadAd("rv-unit", gma::AdRequest{});
  ASSERT_NE(notInitialised.result(), nullptr);
  EXPECT_EQ(notInitialised.result()->error.code, gma::kAdErrorCodeUninitialized);

  Start({});
  auto noUnit = ad_->LoadAd("", gma::AdRequest{});
  executor_.RunAll();
  ASSERT_NE(noUnit.result(), nullptr);
  EXPECT_EQ(noUnit.result()->error.code, gma::kAdErrorCodeInvalidRequest);
}

TEST_F(GmaTest, HeadlessShowIsShownThenRewardedThenDismissedOnTheExecutor) {
  Start({});
  ASSERT_TRUE(Load().result()->IsSuccessful());
  auto shown = ad_->Show(&recorder_);
  EXPECT_TRUE(recorder_.events.empty()) << "nothing is told inside Show";
  // The ad counts as spent as soon as Show is called, before the executor has delivered anything.
  EXPECT_FALSE(ad_->IsLoaded());
  executor_.RunAll();
  EXPECT_EQ(recorder_.events, (std::vector<std::string>{"shown", "reward", "dismissed"}));
  EXPECT_EQ(shown.status(), gma::kFutureStatusComplete);
  EXPECT_EQ(shown.error(), 0);
  EXPECT_EQ(gma::CurrentVideo(), nullptr) << "a closed video leaves the screen";
}

TEST_F(GmaTest, ShowOutcomesBySettingsAndAdState) {
  struct Case {
    const char* name;
    double failToShowChance;
    bool skipVideo;
    bool load;
    std::vector<std::string> events;
  };
  // Chances are again 0.0 or 1.0 to keep the rows fixed. The last row skips the load, and its
  // fresh ad answers "not ready" rather than "already used".
  const std::vector<Case> cases = {
      {"fails to show", 1.0, false, true, {Failed(gma::kAdErrorCodeInternalError)}},
      {"skipped", 0.0, true, true, {"shown", "dismissed"}},
      {"not loaded", 0.0, false, false, {Failed(gma::kAdErrorCodeAdNotReady)}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    recorder_.events.clear();
    gma::NetworkSettings settings;
    settings.failToShowChance = c.failToShowChance;
    settings.skipVideo = c.skipVideo;
    Start(settings);
    if (c.load) Load();
    auto shown = ad_->Show(&recorder_);
    executor_.RunAll();
    EXPECT_EQ(recorder_.events, c.events);
    // The future reports an error exactly when the first word is not "shown". A skipped video
    // therefore ends with error 0, although no reward was given.
    EXPECT_EQ(shown.error() != 0, c.events.front() != "shown");
    gma::Terminate();
  }
}

TEST_F(GmaTest, ASecondShowOfTheSameAdFails) {
  Start({});
  Load();
  ad_->Show(&recorder_);
  executor_.RunAll();
  // Drops the first show's words, so the comparison below sees the second show alone.
  recorder_.events.clear();
  ad_->Show(&recorder_);
  executor_.RunAll();
  EXPECT_EQ(recorder_.events, (std::vector<std::string>{Failed(gma::kAdErrorCodeAdAlreadyUsed)}));
}

TEST_F(GmaTest, AnExpiredAdFailsALaterShow) {
  Start({});
  ASSERT_TRUE(Load().result()->IsSuccessful());
  EXPECT_TRUE(ad_->IsLoaded());
  gma::Network()->AdvanceClock(3599);
  EXPECT_TRUE(ad_->IsLoaded()) << "good until its hour is up";
  // 3599 + 1 = 3600 seconds: the ad is already expired when the hour is reached, not one second
  // after it.
  gma::Network()->AdvanceClock(1);
  EXPECT_FALSE(ad_->IsLoaded());
  auto shown = ad_->Show(&recorder_);
  executor_.RunAll();
  EXPECT_EQ(recorder_.events, (std::vector<std::string>{Failed(gma::kAdErrorCodeAdExpired)}));
  EXPECT_EQ(shown.error(), gma::kAdErrorCodeAdExpired);
}

TEST_F(GmaTest, HostDrivenVideoRewardsOnlyWhenWatchedToTheEnd) {
  struct Case {
    double watched;
    std::vector<std::string> events;
  };
  // Watching 10 of 30 seconds leaves 20 and earns nothing; watching all 30 leaves 0 and earns the
  // reward, which is told before the dismissal.
  for (const Case& c : {Case{10.0, {"shown", "dismissed"}}, Case{30.0, {"shown", "reward", "dismissed"}}}) {
    SCOPED_TRACE(c.watched);
    recorder_.events.clear();
    gma::NetworkSettings settings;
    settings.hostDrawsVideo = true;
    settings.videoSeconds = 30.0;
    Start(settings);
    Load();
    ad_->Show(&recorder_);
    // Returns with the video still open. With hostDrawsVideo set, it is the test that moves it
    // forward and closes it.
    executor_.RunAll();
    auto video = gma::CurrentVideo();
    ASSERT_NE(video, nullptr);
    EXPECT_TRUE(video->playing());
    video->Advance(c.watched);
    EXPECT_DOUBLE_EQ(video->secondsLeft(), 30.0 - c.watched);
    EXPECT_EQ(video->rewardEarned(), c.watched >= 30.0);
    video->Close();
    // Asked through the local, since CurrentVideo no longer returns this video after Close.
    EXPECT_FALSE(video->playing());
    EXPECT_EQ(gma::CurrentVideo(), nullptr);
    executor_.RunAll();
    EXPECT_EQ(recorder_.events, c.events);
    gma::Terminate();
  }
}

TEST_F(GmaTest, DestroyingTheAdStopsItsQueuedNotifications) {
  Start({});
  Load();
  ad_->Show(&recorder_);
  // Destroyed between Show and the run, while the notifications are still queued. Running them
  // afterwards must neither reach the recorder nor touch the dead ad.
  ad_.reset();
  executor_.RunAll();
  EXPECT_TRUE(recorder_.events.empty());
}

TEST_F(GmaTest, NotificationsArriveOnTheWorkerThread) {
  // Kept outside the block because the executor that knows its worker is gone by the time the ids
  // are compared.
  std::thread::id worker;
  {
    auto thread = std::make_unique<sdk::ThreadExecutor>();
    worker = thread->WorkerId();
    gma::NetworkSettings settings;
    settings.loadLatencyMs = 0;
    settings.videoSeconds = 0.0;
    // Zero does not mean that the ad expires at once, or the show would fail and the expected list
    // below could not match.
    settings.expirySeconds = 0.0;
    gma::Initialize(*thread, settings);
    // The completion callback holds this ad by reference and runs on the worker, so the ad must
    // stay alive until the executor has been joined.
    gma::RewardedAd ad;
    ad.Initialize(nullptr);
    ad.SetFullScreenContentListener(&recorder_);
    // The show waits for the load's answer, given on the worker.
    ad.LoadAd("rv-unit", gma::AdRequest{}).OnCompletion([&](const gma::Future<gma::AdResult>&) { ad.Show(&recorder_); });
    // Destroying the executor runs what is queued and joins; the ad outlives it.
    thread.reset();
    gma::Terminate();
  }
  EXPECT_EQ(recorder_.events, (std::vector<std::string>{"shown", "reward", "dismissed"}));
  for (auto id : recorder_.threads) EXPECT_EQ(id, worker);
}

TEST_F(GmaTest, ConsentCallsAndStartUpsAreRecordedInOrder) {
  // The exact comparison below needs the record to be empty here; no other test in this file makes
  // a consent call. The network is not started first, so recording does not depend on it.
  gma::applovin::SetUserConsent(true);
  gma::adcolony::SetGdprRequired(true);
  gma::adcolony::SetGdprConsentString("1");
  gma::third_network::SetGdprConsentMetadata(true);
  gma::applovin::SetUserConsent(false);
  // Both SetUserConsent calls appear with their own values: a later call is added to the record
  // and does not replace the earlier one.
  EXPECT_EQ(gma::ConsentCalls(), (std::vector<std::string>{
                                     "AppLovin.SetUserConsent(true)",
                                     "AdColony.SetGdprRequired(true)",
                                     "AdColony.SetGdprConsentString(1)",
                                     std::string(gma::kAdapterThirdNetwork) + ".SetGdprConsentMetadata(true)",
                                     "AppLovin.SetUserConsent(false)",
                                 }));
  EXPECT_FALSE(gma::audience_network::IsInitialized());
  gma::audience_network::Initialize();
  gma::applovin::Initialize();
  EXPECT_TRUE(gma::audience_network::IsInitialized());
  EXPECT_TRUE(gma::applovin::IsInitialized());
}

}  // namespace
