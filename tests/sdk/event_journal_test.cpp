// The shared analytics journal: lines that survive any text, one journal per folder, nothing on
// disk before a flush, a folder that cannot be written reported once without losing lines, a torn
// last line ended before the next run writes, and the file kept to its size with one previous file.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "sdk/event_journal.hpp"

namespace {

using sdk::EventJournal;

// Writes through the event journal and reads the files back, either as parsed JSON or as raw text
// where a line may be broken. Each test starts from a removed folder, which the journal has to
// create itself unless the test does so first. A flush returns an optional failure text, so an
// empty result means success. The tests follow a line from pending in memory to the file, then
// through failed writes, a damaged end of file and the move to a second file.
std::filesystem::path Scratch() {
  const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
  std::filesystem::path dir = std::filesystem::temp_directory_path() / "ringside_event_journal_test" / info->name();
  std::filesystem::remove_all(dir);
  return dir;
}

// Parsing throws on a malformed line, so a bad line fails the calling test without an extra check.
// The ordered JSON type keeps keys as written, which the parameter order check needs. A missing
// file gives an empty list.
std::vector<nlohmann::ordered_json> ReadLines(const std::filesystem::path& file) {
  std::vector<nlohmann::ordered_json> out;
  std::ifstream in(file);
  for (std::string line; std::getline(in, line);) out.push_back(nlohmann::ordered_json::parse(line));
  return out;
}

TEST(EventJournal, EveryLineIsValidJsonWhateverTheText) {
  std::filesystem::path dir = Scratch();
  auto journal = EventJournal::ForDataPath(dir.string());
  const std::string awkward = "quote \" slash \\ newline \n tab \t bell \x07 é";
  // The keys are given in reverse alphabetical order, so a journal that sorted them would be
  // caught.
  EventJournal::Parameters params = {{"b", awkward}, {"a", "2"}};
  journal->Append("engine", awkward, &params);
  journal->Append("engine", "plain", nullptr);
  ASSERT_FALSE(journal->Flush());
  auto lines = ReadLines(dir / "analytics.jsonl");
  // Two lines also prove that the newline inside the name was escaped; written raw, it would have
  // split the first record.
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0]["name"], awkward);
  EXPECT_EQ(lines[0]["params"]["b"], awkward);
  EXPECT_EQ(lines[0]["params"].begin().key(), "b") << "parameters keep their order";
  EXPECT_TRUE(lines[0]["time"].is_number());
  EXPECT_FALSE(lines[1].contains("params"));
}

TEST(EventJournal, ServicesSharingAFolderShareOneJournalAndItsOrder) {
  std::filesystem::path dir = Scratch();
  auto engine = EventJournal::ForDataPath(dir.string());
  // The trailing slash is a different spelling of the same folder and must lead to the same
  // journal. Two separate journals would each keep their own pending lines and lose the common
  // order.
  auto attribution = EventJournal::ForDataPath(dir.string() + "/");
  EXPECT_EQ(engine, attribution);
  engine->Append("engine", "one", nullptr);
  attribution->Append("attribution", "two", nullptr);
  EXPECT_FALSE(std::filesystem::exists(dir / "analytics.jsonl")) << "nothing is written before a flush";
  engine.reset();
  attribution.reset();  // the last holder writes what is pending
  auto lines = ReadLines(dir / "analytics.jsonl");
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0]["service"], "engine");
  EXPECT_EQ(lines[1]["service"], "attribution");
}

TEST(EventJournal, UnwritableFolderIsReportedOnceAndKeepsTheLines) {
  std::filesystem::path dir = Scratch();
  std::filesystem::create_directories(dir);
  std::filesystem::path blocked = dir / "blocked";
  std::ofstream(blocked) << "a file where the folder should be";
  EventJournal journal((blocked / "analytics.jsonl").string());
  journal.Append("engine", "kept", nullptr);
  std::optional<std::string> failure = journal.Flush();
  ASSERT_TRUE(failure);
  EXPECT_NE(failure->find("cannot open"), std::string::npos);
  // This flush fails as well, since the obstacle is still there; it only stays quiet. The pending
  // bytes checked next show that the line was not written or dropped.
  EXPECT_FALSE(journal.Flush()) << "reported once, not every frame";
  EXPECT_GT(journal.pendingBytes(), 0u);

  // The same journal object recovers once the obstacle is gone: the next flush creates the folder
  // and writes the line kept since the first attempt.
  std::filesystem::remove(blocked);
  EXPECT_FALSE(journal.Flush());
  auto lines = ReadLines(blocked / "analytics.jsonl");
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0]["name"], "kept");
}

// Returns the text unparsed, because a torn line is not valid JSON and would make ReadLines throw.
std::vector<std::string> RawLines(const std::filesystem::path& file) {
  std::vector<std::string> out;
  std::ifstream in(file);
  for (std::string line; std::getline(in, line);) out.push_back(line);
  return out;
}

TEST(EventJournal, ATornLastLineIsEndedBeforeTheNextRunWrites) {
  struct Case {
    const char* name;
    std::string before;  // the file as the earlier run left it
    std::vector<std::string> keptLines;
  };
  const Case cases[] = {
      {"torn by a full disk", "{\"time\":1.000,\"service\":\"engine\",\"name\":\"a\"}\n{\"time\":2.0",
       {"{\"time\":1.000,\"service\":\"engine\",\"name\":\"a\"}", "{\"time\":2.0"}},
      {"whole lines", "{\"name\":\"a\"}\n", {"{\"name\":\"a\"}"}},
      {"empty file", "", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The scratch path is the same for each case, so calling this inside the loop also removes the
    // previous case's file.
    std::filesystem::path dir = Scratch();
    std::filesystem::create_directories(dir);
    std::ofstream(dir / "analytics.jsonl", std::ios::binary) << c.before;
    {
      EventJournal journal((dir / "analytics.jsonl").string());
      journal.Append("engine", "next_run", nullptr);
      ASSERT_FALSE(journal.Flush());
    }
    std::vector<std::string> lines = RawLines(dir / "analytics.jsonl");
    // In the torn case two kept lines and the new one make three; without the added line end, the
    // new record would be glued to the fragment and only two would remain. The other cases catch
    // the opposite mistake, a blank line added where nothing was torn.
    ASSERT_EQ(lines.size(), c.keptLines.size() + 1);
    for (std::size_t i = 0; i < c.keptLines.size(); ++i) EXPECT_EQ(lines[i], c.keptLines[i]);
    EXPECT_EQ(nlohmann::json::parse(lines.back())["name"], "next_run") << "the new line stands on its own";
  }
}

TEST(EventJournal, AFullFileMovesAsideReplacingThePreviousOneAndNoLineIsLost) {
  std::filesystem::path dir = Scratch();
  const std::filesystem::path file = dir / "analytics.jsonl";
  const std::size_t limit = 400;
  constexpr int kEvents = 40;  // each line is about 70 bytes: several rotations
  {
    EventJournal journal(file.string(), limit);
    for (int i = 0; i < kEvents; ++i) {
      journal.Append("engine", "e" + std::to_string(i), nullptr);
      ASSERT_FALSE(journal.Flush());
      // The size is checked after each flush, so the file has to be moved aside before a line that
      // would push it over 400 bytes, not after.
      EXPECT_LE(std::filesystem::file_size(file), limit);
    }
  }
  EXPECT_FALSE(std::filesystem::exists(dir / "analytics.jsonl.2")) << "one previous file only";
  // The moved file holds the older lines, so it is read first and the current file is appended,
  // giving one list in time order.
  std::vector<nlohmann::ordered_json> lines = ReadLines(dir / "analytics.jsonl.1");
  ASSERT_FALSE(lines.empty());
  for (const auto& line : ReadLines(file)) lines.push_back(line);
  EXPECT_LT(lines.size(), static_cast<std::size_t>(kEvents) / 2) << "older files were dropped";
  // The two files hold the newest events, in order, with none missing at the seam.
  const int first = kEvents - static_cast<int>(lines.size());
  // If 10 lines survive, for example, the first index is 40 - 10 = 30, and the list must run from
  // "e30" to "e39" without a gap.
  for (std::size_t i = 0; i < lines.size(); ++i) EXPECT_EQ(lines[i]["name"], "e" + std::to_string(first + i));
}

}  // namespace
