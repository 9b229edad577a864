/*
 * Drives the session tracker through a test world whose clock and time zone are plain fixture
 * members, so hours and days pass by assignment. SetUp wires the module to an in-memory store, a
 * sink that records each event it is handed, and a listener for started days. A test then calls
 * Init, moves the clock, and sends pause, resume or quit notifications. Pausing and quitting write
 * the last activity into the store, and resuming decides from that stored activity whether the
 * session goes on. Results are read back from the store, the module, the recorded events and the
 * log.
 */
#include "framework/services/session_tracker.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/testing/log_capture.hpp"
#include "engine/testing/test_world.hpp"
#include "framework/core/analytics_sink.hpp"
#include "framework/services/session_store_memory.hpp"

namespace {

using namespace std::chrono;
using engine::LogLevel;
using Pylon::AnalyticsSink;
using Pylon::DateTimeModule;
using Pylon::SessionContainer;

// Builds an instant from UTC calendar fields. Utc(2024, 1, 15, 9) is 09:00 UTC, which is 10:00 in
// Berlin because January has no summer time.
sys_seconds Utc(int y, unsigned mo, unsigned d, int h, int mi = 0, int s = 0) {
  return sys_days{year{y} / month{mo} / day{d}} + hours{h} + minutes{mi} + seconds{s};
}

local_days Local(int y, unsigned mo, unsigned d) { return local_days{year{y} / month{mo} / day{d}}; }

struct SentEvent {
  std::string name;
  AnalyticsSink::Params params;
  bool operator==(const SentEvent&) const = default;
};

class SessionTrackerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // A skip here ends SetUp at once and the test body does not run, so no test meets the null
    // tracker.
    if (!std::filesystem::exists("/usr/share/zoneinfo/Europe/Berlin")) GTEST_SKIP() << "no zone files";
    AnalyticsSink::Current().send = [this](std::string_view name, const AnalyticsSink::Params& params) {
      sent.push_back({std::string(name), params});
    };
    tracker = tw.Create("services")->AddComponent<DateTimeModule>();
    // The fixture keeps its own reference to the store, so a test can prepare what Init finds and
    // look at what the tracker wrote.
    tracker->SetStore(store);
    DateTimeModule::Environment environment;
    // The clock and the zone are read from the fixture at the time of the call. Changing `now` or
    // `zone` later in a test therefore takes effect without setting the environment again.
    environment.nowUtc = [this] { return now; };
    environment.localZoneId = [this] { return zone; };
    tracker->SetEnvironment(environment);
    tracker->ConsecutiveDayStarted.Add([this](int days) { raised.push_back(days); });
  }

  // Leaves the application at `away` and comes back at `back`.
  void Background(sys_seconds away, sys_seconds back) {
    // The clock has to be moved before each notification, because the tracker asks for the time
    // while it handles the notification. With the order swapped, the pause would be stamped with
    // the old time.
    now = away;
    tw.world().NotifyPause(true);
    now = back;
    tw.world().NotifyPause(false);
  }

  std::vector<std::string> SentNames() const {
    std::vector<std::string> names;
    for (const SentEvent& e : sent) names.push_back(e.name);
    return names;
  }

  engine::testing::TestWorld tw;
  // Attaches to the world of `tw`, so it has to be declared after it. Members are built in order
  // of declaration and destroyed in reverse.
  engine::testing::LogCapture log{tw.world()};
  std::shared_ptr<Pylon::SessionStoreMemory> store = std::make_shared<Pylon::SessionStoreMemory>();
  DateTimeModule* tracker = nullptr;
  sys_seconds now = Utc(2024, 1, 15, 9);  // a Monday
  std::string zone = "Europe/Berlin";
  std::vector<SentEvent> sent;
  // Holds the day counts in the order the tracker raised them, over the whole test.
  std::vector<int> raised;
};

TEST_F(SessionTrackerTest, InitOpensASessionNowAndCountsTodayAsTheFirstDay) {
  tracker->Init();
  EXPECT_EQ(tracker->currentSession(), SessionContainer(now, "Europe/Berlin"));
  // Today is recorded although the count stays 0. That gives the next calendar day something to
  // follow on from, and so it becomes day 1.
  EXPECT_EQ(store->lastConsecutiveDay, Local(2024, 1, 15));
  EXPECT_EQ(tracker->ConsecutiveDays(), 0);
  EXPECT_TRUE(sent.empty());
}

TEST_F(SessionTrackerTest, InitContinuesTheStoredSessionAndKeepsTheStoredDay) {
  const SessionContainer stored(Utc(2024, 1, 10, 8), "Asia/Kolkata");
  store->lastSession = stored;
  store->lastConsecutiveDay = Local(2024, 1, 10);
  store->consecutiveDays = 4;
  // The clock stands at 15 January, five days after the stored session and day. Init still leaves
  // both as they are and keeps the count of 4, since judging the gap is left to the resume.
  tracker->Init();
  EXPECT_EQ(tracker->currentSession(), stored);
  EXPECT_EQ(store->lastConsecutiveDay, Local(2024, 1, 10));
  EXPECT_EQ(tracker->ConsecutiveDays(), 4);
}

TEST_F(SessionTrackerTest, PauseAndQuitStoreTheLastActivityInTheCurrentZone) {
  tracker->Init();
  const sys_seconds start = now;
  now += minutes{5};
  zone = "America/New_York";  // the player flew on
  tw.world().NotifyPause(true);
  // The start instant stays that of the session, while the zone becomes the one the device reports
  // at the pause.
  SessionContainer expected(start, "America/New_York");
  expected.LastActivityTimeUTC = now;
  EXPECT_EQ(store->lastSession, expected);

  now += minutes{2};
  tw.world().NotifyQuit();
  // Quitting stamps the activity again, so the store moves on from 09:05 to 09:07.
  EXPECT_EQ(store->lastSession->LastActivityTimeUTC, now);
}

TEST_F(SessionTrackerTest, ASessionGoesOnAfterThirtyMinutesAwayAndEndsOneSecondLater) {
  tracker->Init();
  const sys_seconds start = now;
  // Away from 09:10 to 09:40 is exactly 30 minutes, which still belongs to the session. Coming
  // back also moves the last activity on to 09:40.
  Background(start + minutes{10}, start + minutes{40});
  EXPECT_TRUE(sent.empty());
  EXPECT_EQ(store->lastSession->StartTimeUTC, start);
  EXPECT_EQ(store->lastSession->LastActivityTimeUTC, start + minutes{40});

  // Away from 09:50 to 10:20:01 is one second over the limit, so the session ends.
  Background(start + minutes{50}, start + minutes{80} + seconds{1});
  ASSERT_EQ(sent.size(), 1u);
  // The length runs from the start to the last activity before leaving, 09:00 to 09:50, which
  // gives 50 minutes. The break that was short enough is counted in, the final absence is not. The
  // start hour is local: 09:00 UTC is 10 in Berlin.
  EXPECT_EQ(sent[0], (SentEvent{"session_finished",
                                {{"session_start_local_time", "10"},
                                 {"session_duration_minutes", "50"},
                                 {"start_time_utc", "2024-01-15T09:00:00"},
                                 {"last_activity_time_utc", "2024-01-15T09:50:00"}}}));
  EXPECT_EQ(store->lastSession, SessionContainer(now, "Europe/Berlin"));
  EXPECT_EQ(tracker->currentSession(), SessionContainer(now, "Europe/Berlin"));
}

TEST_F(SessionTrackerTest, ASessionAcrossLocalMidnightReportsItsStartHourAndWholeMinutes) {
  // 23:50 to 00:20 in Berlin (UTC+1 in January), plus 59 seconds the minutes cut off.
  store->lastSession = SessionContainer(Utc(2024, 1, 15, 22, 50), "Europe/Berlin");
  store->lastSession->LastActivityTimeUTC = Utc(2024, 1, 15, 23, 20, 59);
  // The resume comes more than nine hours after the last activity, far past the limit, so the
  // stored session is closed and reported.
  now = Utc(2024, 1, 16, 9);
  tracker->Init();
  tw.world().NotifyPause(false);
  ASSERT_FALSE(sent.empty());
  EXPECT_EQ(sent[0], (SentEvent{"session_finished",
                                {{"session_start_local_time", "23"},
                                 {"session_duration_minutes", "30"},
                                 {"start_time_utc", "2024-01-15T22:50:00"},
                                 {"last_activity_time_utc", "2024-01-15T23:20:59"}}}));
}

TEST_F(SessionTrackerTest, AnUnknownStoredZoneSkipsOnlyTheReport) {
  store->lastSession = SessionContainer(Utc(2024, 1, 14, 9), "Mars/Olympus_Mons");
  store->lastConsecutiveDay = Local(2024, 1, 14);
  // The report needs the local start hour, which cannot be worked out for a zone that does not
  // load. The day count and the opening of the new session do not depend on the stored zone and
  // still go ahead.
  tracker->Init();
  tw.world().NotifyPause(false);
  EXPECT_TRUE(log.Contains(LogLevel::Error, "DateTimeModule.HandlePreviousSession: unknown time zone 'Mars/Olympus_Mons'"));
  EXPECT_EQ(SentNames(), std::vector<std::string>{"consecutive_days"});
  EXPECT_EQ(store->lastSession, SessionContainer(now, "Europe/Berlin"));
}

TEST_F(SessionTrackerTest, ConsecutiveDaysCountOnTheNextDayHoldOnTheSameDayAndResetAfterAGap) {
  tracker->Init();  // Monday, the install day
  struct Case {
    const char* what;
    sys_seconds resume;
    int count;
    bool dayEvent;  // "consecutive_days" sent after "session_finished"
    std::vector<int> raised;
  };
  // The rows build on each other: the day and count one row leaves behind are where the next
  // begins, so they cannot be reordered or run alone. Wednesday to Saturday skips two days, which
  // puts the count back to 0 without an event.
  const Case cases[] = {
      {"Tuesday", Utc(2024, 1, 16, 9), 1, true, {1}},
      {"Tuesday again", Utc(2024, 1, 16, 20), 1, false, {1}},
      {"Wednesday", Utc(2024, 1, 17, 9), 2, true, {1, 2}},
      {"Saturday, after a gap", Utc(2024, 1, 20, 9), 0, false, {1, 2}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Only the sent events start afresh for each row. `raised` keeps growing, so the expected
    // lists repeat the earlier entries.
    sent.clear();
    // Two hours away is past the thirty-minute limit, so each row finishes a session and sends its
    // report first.
    Background(c.resume - hours{2}, c.resume);
    EXPECT_EQ(tracker->ConsecutiveDays(), c.count);
    EXPECT_EQ(raised, c.raised);
    // Berlin is an hour ahead of UTC in January.
    EXPECT_EQ(store->lastConsecutiveDay, floor<days>(local_seconds{c.resume.time_since_epoch() + hours{1}}));
    if (c.dayEvent) {
      ASSERT_EQ(SentNames(), (std::vector<std::string>{"session_finished", "consecutive_days"}));
      EXPECT_EQ(sent[1], (SentEvent{"consecutive_days", {{"days", std::to_string(c.count)}}}));
    } else {
      EXPECT_EQ(SentNames(), std::vector<std::string>{"session_finished"});
    }
  }
}

TEST_F(SessionTrackerTest, DaysAreCalendarDaysOfTheDevicesZone) {
  zone = "America/New_York";
  now = Utc(2024, 1, 15, 15);  // 10:00 on Monday in New York
  tracker->Init();
  // 03:00 UTC on Tuesday is still Monday evening in New York.
  Background(Utc(2024, 1, 15, 16), Utc(2024, 1, 16, 3));
  // In UTC the day has already changed, so counting UTC days would have sent a day event here as
  // well.
  EXPECT_EQ(SentNames(), std::vector<std::string>{"session_finished"});
  EXPECT_EQ(store->lastConsecutiveDay, Local(2024, 1, 15));
  Background(Utc(2024, 1, 16, 4), Utc(2024, 1, 16, 6));  // 01:00 Tuesday in New York
  EXPECT_EQ(tracker->ConsecutiveDays(), 1);
}

TEST_F(SessionTrackerTest, AResumeWithoutAStoredSessionDoesNothing) {
  tracker->Init();
  now += hours{5};
  // Init leaves the store without a session until a pause or quit writes one. The resume finds
  // nothing to compare with, so five hours on the clock end no session.
  tw.world().NotifyPause(false);
  EXPECT_TRUE(sent.empty());
  EXPECT_FALSE(store->lastSession);
}

TEST_F(SessionTrackerTest, WithoutAStoreNothingIsTrackedAndNothingBreaks) {
  // Takes away the store that SetUp gave, before Init looks for it.
  tracker->SetStore(nullptr);
  tracker->Init();
  EXPECT_TRUE(log.Contains(LogLevel::Error, "DateTimeModule.Init: no session store, sessions are not tracked"));
  // Nearly two hours away would end a session if there were one, so the silence below shows that
  // the resume also copes without a store.
  Background(now + minutes{1}, now + hours{2});
  EXPECT_EQ(tracker->ConsecutiveDays(), 0);
  EXPECT_TRUE(sent.empty());
}

}  // namespace
