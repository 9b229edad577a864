// Content is parsed once per process: a document and what is built from it are shared by every
// load and every World, kept by full path (content read from another folder is other content),
// reread after the cache is cleared, and never kept when it failed or came with a bad field.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "engine/animator_controller.hpp"
#include "engine/testing/log_capture.hpp"
#include "engine/testing/test_world.hpp"
#include "game/arena/fighter_looks.hpp"
#include "game/arena/fighter_model.hpp"
#include "game/content/content.hpp"

namespace {

namespace fs = std::filesystem;
using engine::testing::LogCapture;
using engine::testing::TestWorld;

// Content read from fresh folders for the test's lifetime; the source tree's afterwards.
class ContentCacheTest : public ::testing::Test {
 protected:
  void SetUp() override { content::ClearCache(); }
  void TearDown() override {
    unsetenv("RINGSIDE_CONTENT");
    content::ClearCache();
    for (const fs::path& folder : folders_) fs::remove_all(folder);
  }

  // A new folder holding `file` with `text`; content is read from it from now on.
  fs::path UseFolder(const std::string& file, const std::string& text) {
    std::string pattern = (fs::temp_directory_path() / "ringside-content-XXXXXX").string();
    fs::path folder = mkdtemp(pattern.data());
    folders_.push_back(folder);
    Write(folder / file, text);
    setenv("RINGSIDE_CONTENT", folder.c_str(), 1);
    return folder;
  }
  static void Write(const fs::path& path, const std::string& text) { std::ofstream(path) << text; }

  TestWorld tw;
  LogCapture log{tw.world()};

 private:
  std::vector<fs::path> folders_;
};

TEST_F(ContentCacheTest, ADocumentIsReadOnceUntilTheCacheIsCleared) {
  const fs::path folder = UseFolder("a.json", R"({"v": 1})");
  std::shared_ptr<const nlohmann::json> first = content::Document("a.json");
  ASSERT_TRUE(first);
  EXPECT_EQ((*first)["v"], 1);

  Write(folder / "a.json", R"({"v": 2})");
  EXPECT_EQ(content::Document("a.json"), first);
  EXPECT_EQ((*content::Load("a.json"))["v"], 1);

  content::ClearCache();
  std::shared_ptr<const nlohmann::json> reread = content::Document("a.json");
  ASSERT_TRUE(reread);
  EXPECT_EQ((*reread)["v"], 2);
}

TEST_F(ContentCacheTest, AnotherFolderIsOtherContent) {
  UseFolder("a.json", R"({"v": 1})");
  ASSERT_EQ((*content::Document("a.json"))["v"], 1);
  UseFolder("a.json", R"({"v": 3})");
  EXPECT_EQ((*content::Document("a.json"))["v"], 3);
}

TEST_F(ContentCacheTest, AFailureIsReportedEveryTimeAndAFileThatAppearsLaterIsRead) {
  const fs::path folder = UseFolder("broken.json", "{ not json");
  for (const char* file : {"broken.json", "missing.json"}) {
    SCOPED_TRACE(file);
    log.Clear();
    EXPECT_FALSE(content::Document(file));
    EXPECT_FALSE(content::Document(file));
    EXPECT_EQ(log.lines().size(), 2u);
  }
  Write(folder / "missing.json", R"({"v": 4})");
  ASSERT_TRUE(content::Document("missing.json"));
  EXPECT_EQ((*content::Document("missing.json"))["v"], 4);
}

TEST_F(ContentCacheTest, WhatIsBuiltFromADocumentIsSharedUnlessItHadABadField) {
  UseFolder("n.json", R"({"good": 5, "bad": "x"})");
  auto make = [](const char* key) {
    return [key](const nlohmann::json& doc, std::string_view file) {
      return std::make_shared<const int>(content::Field<int>(doc, key, -1, file));
    };
  };
  std::shared_ptr<const int> good = content::Shared<int>("n.json", make("good"));
  ASSERT_TRUE(good);
  EXPECT_EQ(*good, 5);
  EXPECT_EQ(content::Shared<int>("n.json", make("bad")), good);  // kept: the builder is not asked again

  content::ClearCache();
  log.Clear();
  std::shared_ptr<const int> bad = content::Shared<int>("n.json", make("bad"));
  ASSERT_TRUE(bad);
  EXPECT_EQ(*bad, -1);
  EXPECT_NE(content::Shared<int>("n.json", make("bad")), bad);
  EXPECT_EQ(log.lines().size(), 2u);  // each load reports the bad field
}

TEST_F(ContentCacheTest, FighterLooksAndControllersAreSharedByEveryWorld) {
  EXPECT_EQ(FighterLooks::Shared(), FighterLooks::Shared());
  TestWorld other;
  auto here = FighterModel::Controller(tw.world(), FighterModel::kFighterController);
  ASSERT_TRUE(here);
  EXPECT_EQ(FighterModel::Controller(other.world(), FighterModel::kFighterController), here);
}

}  // namespace
