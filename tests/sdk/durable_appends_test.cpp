// The writers that append to the data folder on their own (the analytics journal, the social
// service's leaderboard) tell the durable hook once their line is in the file, and stay silent
// when the write failed, so a data folder kept in memory is copied out exactly when there is
// something new to keep.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "base/posix_files.hpp"
#include "sdk/event_journal.hpp"
#include "sdk/social/social_service.hpp"

namespace {

// The watched file's content each time the hook was told.
struct DurableRecord {
  static inline std::string watched;
  static inline std::vector<std::string> seen;
  static void Hook() { seen.push_back(base::PosixFiles::ReadFile(watched).value_or("<missing>")); }
};

class DurableAppendsTest : public ::testing::Test {
 protected:
  DurableAppendsTest() {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    dir_ = std::filesystem::temp_directory_path() / "ringside_durable_appends_test" / info->name();
    std::filesystem::remove_all(dir_);
    std::filesystem::create_directories(dir_);
    DurableRecord::seen.clear();
    base::PosixFiles::SetDurableHook(&DurableRecord::Hook);
  }
  ~DurableAppendsTest() override {
    base::PosixFiles::SetDurableHook(nullptr);
    std::error_code ignored;
    std::filesystem::remove_all(dir_, ignored);
  }
  std::filesystem::path dir_;
};

TEST_F(DurableAppendsTest, TheJournalTellsTheHookAfterEachFlushThatWroteLines) {
  DurableRecord::watched = (dir_ / "analytics.jsonl").string();
  sdk::EventJournal journal(DurableRecord::watched);
  EXPECT_FALSE(journal.Flush());
  EXPECT_TRUE(DurableRecord::seen.empty()) << "nothing pending, nothing written";
  journal.Append("engine", "first", nullptr);
  EXPECT_TRUE(DurableRecord::seen.empty()) << "a pending line is not in the file yet";
  ASSERT_FALSE(journal.Flush());
  ASSERT_EQ(DurableRecord::seen.size(), 1u);
  EXPECT_NE(DurableRecord::seen[0].find("\"first\""), std::string::npos) << DurableRecord::seen[0];

  // A file where the folder should be: the flush fails and the hook hears nothing.
  const std::filesystem::path blocked = dir_ / "blocked";
  std::ofstream(blocked) << "a file, not a folder";
  DurableRecord::seen.clear();
  sdk::EventJournal stuck((blocked / "analytics.jsonl").string());
  stuck.Append("engine", "kept", nullptr);
  EXPECT_TRUE(stuck.Flush());
  EXPECT_TRUE(DurableRecord::seen.empty());
}

TEST_F(DurableAppendsTest, TheLeaderboardTellsTheHookAfterAKeptScoreOnly) {
  auto report = [](sdk::social::SocialService& social, const std::string& leaderboard) {
    std::optional<bool> kept;
    social.ReportScore(42, leaderboard, [&](bool success) { kept = success; });
    return kept.value_or(false);
  };
  sdk::social::SocialService social({sdk::social::SignInOutcome::Succeed, dir_.string()});
  DurableRecord::watched = social.LeaderboardPath();
  social.Authenticate({});
  ASSERT_TRUE(report(social, "board"));
  ASSERT_EQ(DurableRecord::seen.size(), 1u);
  EXPECT_NE(DurableRecord::seen[0].find("\"board\""), std::string::npos) << "the line is in the file by then";

  DurableRecord::seen.clear();
  EXPECT_FALSE(report(social, "")) << "no leaderboard";
  sdk::social::SocialService unwritable({sdk::social::SignInOutcome::Succeed, (dir_ / "no folder").string()});
  unwritable.Authenticate({});
  EXPECT_FALSE(report(unwritable, "board"));
  EXPECT_TRUE(DurableRecord::seen.empty());
}

}  // namespace
