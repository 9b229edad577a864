// The privacy-consent dialog on the framework's window system, over a service root started as the
// game starts it: it shows only when due (consent switched on, forced or applicable, never answered
// before), whether it wakes before or after the consent zone check; ACCEPT and REJECT store and
// report the answer and close it; a refusal is reported with collection switched on for that one
// event and leaves it off; and the answer holds on the next start, which shows no dialog.
#include "game/services/gdpr_consent_window.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/file_system.hpp"
#include "engine/testing/log_capture.hpp"
#include "engine/testing/ui_pointer.hpp"
#include "framework/services/storage_module.hpp"
#include "game/scenes/consent_panel.hpp"
#include "tests/framework/consent_run.hpp"

namespace {

using consent_testing::ConsentRun;
using engine::testing::LogCapture;
using engine::testing::TestWorld;

int Sent(const ConsentRun& run, const std::string& line) {
  return static_cast<int>(std::count(run.record.events.begin(), run.record.events.end(), line));
}

// Lets a show or hide transition run out.
void Settle(TestWorld& tw) { tw.StepSeconds(1.0); }

TEST(GdprConsentWindowTest, ShowsOnlyWhenDueAndSaysWhyNot) {
  struct Case {
    const char* name;
    ConsentRun::Switches switches;
    bool shown;
    bool saysNotNeeded;
  };
  const Case cases[] = {
      {"consent switched off", {false, true}, false, false},
      {"consent on, not forced, not in a consent zone", {true, false}, false, true},
      {"consent on and forced", {true, true}, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    engine::MemoryFileSystem files;
    GdprConsentWindow* window = nullptr;
    std::unique_ptr<LogCapture> log;
    ConsentRun run(
        files, [&](TestWorld& tw) {
          log = std::make_unique<LogCapture>(tw.world());
          window = ConsentPanel::Build(tw.world(), nullptr);
        },
        c.switches);
    ASSERT_TRUE(run.finished);
    Settle(run.tw());
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->Visible(), c.shown);
    EXPECT_EQ(window->gameObject().activeSelf(), c.shown);
    EXPECT_EQ(Sent(run, "gdpr_window_shown"), c.shown ? 1 : 0);
    EXPECT_EQ(log->Contains(engine::LogLevel::Info, "SerivceProvider needshowgdpr false"), c.saysNotNeeded);
    log.reset();  // before the run's World goes
  }
}

TEST(GdprConsentWindowTest, ADialogWokenAfterTheZoneCheckShowsAtOnce) {
  engine::MemoryFileSystem files;
  ConsentRun run(files);
  ASSERT_TRUE(run.root->GdprRequestCompleted());
  GdprConsentWindow* window = nullptr;
  run.tw().world().Build([&] { window = ConsentPanel::Build(run.tw().world(), nullptr); });
  EXPECT_TRUE(window->Visible());
  EXPECT_EQ(Sent(run, "gdpr_window_shown"), 1);
}

class GdprAnswerTest : public ::testing::TestWithParam<bool> {};

TEST_P(GdprAnswerTest, TheAnswerIsReportedAndHoldsOnTheNextStartWhichShowsNoDialog) {
  const bool accept = GetParam();
  engine::MemoryFileSystem files;
  {
    GdprConsentWindow* window = nullptr;
    ConsentRun run(files, [&](TestWorld& tw) { window = ConsentPanel::Build(tw.world(), nullptr); });
    Settle(run.tw());
    ASSERT_TRUE(window->Visible());
    const std::size_t collectionBefore = run.record.collection.size();
    engine::testing::TapOn(run.tw(), accept ? *window->_acceptButton : *window->_rejectButton);
    Settle(run.tw());
    EXPECT_FALSE(window->Visible());
    EXPECT_FALSE(window->gameObject().activeSelf());
    EXPECT_TRUE(Pylon::StorageModule::GetValue<bool>(Pylon::ServiceProvider::GdprConsentDialogWasShownOnStartupKey,
                                                     false));
    EXPECT_EQ(Sent(run, accept ? "gdpr_window accepted=true" : "gdpr_window accepted=false"), 1);
    EXPECT_EQ(run.root->GdprAnalyticsConsentGranted(), accept);
    EXPECT_EQ(run.root->GdprPersonalizedAdsConsentGranted(), accept);
    EXPECT_EQ(run.root->GdprTenjinConsentGranted(), accept);
    const std::vector<bool> switched(run.record.collection.begin() + long(collectionBefore),
                                     run.record.collection.end());
    if (accept) {
      EXPECT_EQ(switched, std::vector<bool>{true});
    } else {
      // On for the refusal's own event, off after it, and off again by the answer.
      ASSERT_GE(switched.size(), 2u);
      EXPECT_EQ(switched[0], true);
      EXPECT_EQ(switched.back(), false);
    }
    EXPECT_EQ(run.ads->personalized.back(), accept);
  }
  GdprConsentWindow* window = nullptr;
  ConsentRun next(files, [&](TestWorld& tw) { window = ConsentPanel::Build(tw.world(), nullptr); });
  Settle(next.tw());
  EXPECT_FALSE(window->Visible());
  EXPECT_EQ(Sent(next, "gdpr_window_shown"), 0);
  EXPECT_EQ(next.root->GdprAnalyticsConsentGranted(), accept);
  ASSERT_FALSE(next.record.collection.empty());
  EXPECT_EQ(next.record.collection.front(), accept);
  EXPECT_EQ(next.record.collection.back(), accept);
}

INSTANTIATE_TEST_SUITE_P(AcceptOrReject, GdprAnswerTest, ::testing::Bool());

}  // namespace
