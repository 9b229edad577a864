// The attribution stand-in: one instance per key, what connect, consent and events write to the
// journal, a key that never appears in full, and the limit warnings.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "sdk/attribution/attribution_instance.hpp"
#include "sdk/attribution/attribution_sdk.hpp"

namespace {

using sdk::attribution::AttributionInstance;
using sdk::attribution::AttributionSdk;

// Drives an attribution SDK object through its public calls and checks two outputs against each
// other: the journal file it writes and the warnings it hands to a sink. The fixture points both
// at itself, with a folder named after the running test, so a test only calls methods on an
// instance and then compares. Reading goes through one path: the SDK is flushed, the file is read
// whole, and each line is parsed and reduced to a short label. The shared key starts with a
// recognisable four-character prefix, the part that masking leaves visible.
constexpr const char* kKey = "ZQ7XSECRETSECRETSECRET";

class AttributionTest : public ::testing::Test {
 protected:
  AttributionTest() {
    // The folder is wiped before the test, not after it, because the journal appends: lines left
    // by an earlier run would change the counts. The last run's file also stays on disk to look
    // at.
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    folder = (std::filesystem::temp_directory_path() / "ringside_attribution_test" / info->name()).string();
    std::filesystem::remove_all(folder);
    attribution.SetDataPath(folder);
    attribution.SetWarningSink([this](std::string_view message) { warnings.emplace_back(message); });
  }

  std::string FileText() {
    attribution.Flush();
    std::ifstream in(folder + "/analytics.jsonl");
    // A file that was never created reads as an empty string, so a test sees no lines rather than
    // an error.
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  // Each line as its event name, or its note in parentheses.
  std::vector<std::string> Lines() {
    std::vector<std::string> out;
    std::istringstream in(FileText());
    for (std::string line; std::getline(in, line);) {
      nlohmann::json doc = nlohmann::json::parse(line);
      EXPECT_EQ(doc["service"], "attribution");
      // The parentheses keep a note apart from an event of the same name: a note "connect" becomes
      // "(connect)", an event "connect" would stay bare.
      out.push_back(doc.contains("name") ? doc["name"].get<std::string>() : "(" + doc["note"].get<std::string>() + ")");
    }
    return out;
  }

  std::string folder;
  AttributionSdk attribution;
  std::vector<std::string> warnings;
};

TEST_F(AttributionTest, HandsOutOneInstancePerKey) {
  AttributionInstance& first = attribution.GetInstance(kKey);
  EXPECT_EQ(&attribution.GetInstance(kKey), &first);
  EXPECT_NE(&attribution.GetInstance("OTHERKEY"), &first);
  EXPECT_EQ(attribution.FindInstance(kKey), &first);
  // Looking up an unknown key must not create an instance. The count that follows is still two,
  // for the two keys passed to GetInstance.
  EXPECT_EQ(attribution.FindInstance("UNKNOWN"), nullptr);
  EXPECT_EQ(attribution.instanceCount(), 2u);
  EXPECT_TRUE(first.HasKey(kKey));
}

TEST_F(AttributionTest, RecordsConnectConsentAndEventsButNothingWhileOptedOut) {
  AttributionInstance& tenjin = attribution.GetInstance(kKey);
  tenjin.Connect();
  tenjin.SendEvent("level_started");
  tenjin.OptOut();
  tenjin.SendEvent("hidden");
  // This connect comes while opted out, so it leaves no line, yet it still counts: connectCount
  // ends at 2 with a single "(connect)" in the file.
  tenjin.Connect();
  tenjin.OptIn();
  tenjin.SendEvent("back");
  EXPECT_EQ(Lines(), (std::vector<std::string>{"(connect)", "level_started", "(opt_out)", "(opt_in)", "back"}));
  EXPECT_EQ(tenjin.connectCount(), 2);
  EXPECT_FALSE(tenjin.optedOut());
}

TEST_F(AttributionTest, KeyIsNeverWrittenOrWarnedInFull) {
  AttributionInstance& tenjin = attribution.GetInstance(kKey);
  tenjin.Connect();
  // One character past the limit of 80, so that a warning is raised and the loop below has a
  // message to search.
  tenjin.SendEvent(std::string(81, 'x'));
  std::string text = FileText();
  EXPECT_EQ(text.find(kKey), std::string::npos);
  // Finding the masked form shows that the key was shortened, not merely left out of the line.
  EXPECT_NE(text.find("\"api_key\":\"ZQ7X…\""), std::string::npos);
  for (const std::string& warning : warnings) EXPECT_EQ(warning.find(kKey), std::string::npos) << warning;
}

TEST_F(AttributionTest, MasksAKeyToItsFirstFourCharacters) {
  struct Case {
    const char* key;
    const char* masked;
  };
  // A key shorter than four characters is kept whole and still gets the ellipsis. The last case
  // counts characters, not bytes: each of its first four letters takes two bytes in UTF-8, so a
  // cut after four bytes would leave only two of them.
  const Case cases[] = {
      {"ABCDEFGH", "ABCD…"}, {"ABCD", "ABCD…"}, {"AB", "AB…"}, {"", "…"}, {"ÄÖÜßXYZ", "ÄÖÜß…"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.key);
    EXPECT_EQ(AttributionSdk::MaskKey(c.key), c.masked);
  }
}

TEST_F(AttributionTest, WarnsAboutWhatTheRealServiceWouldRefuse) {
  AttributionInstance& tenjin = attribution.GetInstance(kKey);
  tenjin.SendEvent(std::string(AttributionInstance::kMaxEventNameLength, 'a'));
  EXPECT_TRUE(warnings.empty());
  tenjin.SendEvent(std::string(AttributionInstance::kMaxEventNameLength + 1, 'b'));
  tenjin.SendEvent("");
  // An empty key is warned about but the connect is still recorded, which makes it the third line
  // counted at the end.
  attribution.GetInstance("").Connect();
  ASSERT_EQ(warnings.size(), 3u);
  EXPECT_EQ(warnings[0], "attribution: event \"" + std::string(81, 'b') +
                             "\" has a name of 81 characters; the service accepts at most 80");
  EXPECT_EQ(warnings[1], "attribution: an event without a name is refused");
  EXPECT_EQ(warnings[2], "attribution: connect without an API key; the real service would refuse it");
  // The long name is still recorded so the file shows what was tried; the nameless one is not.
  EXPECT_EQ(Lines().size(), 3u);
}

TEST(AttributionWithoutFolderTest, RecordsNothingAndDoesNotFail) {
  // No data path is set here, so there is no file to write to; the connect count is kept in memory
  // and rises all the same.
  AttributionSdk attribution;
  AttributionInstance& tenjin = attribution.GetInstance("KEY");
  tenjin.Connect();
  tenjin.SendEvent("x");
  attribution.Flush();
  EXPECT_EQ(tenjin.connectCount(), 1);
}

}  // namespace
