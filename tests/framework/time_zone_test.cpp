/*
 * Checks the offsets a time zone gives, both from the zone files of the machine and from small
 * files built in memory. Load finds a zone by its identifier, FromTzif reads the bytes of one, and
 * both answer empty with a reason in `error` when they cannot. OffsetAt then follows the stored
 * transitions and, past the last of them, the rule at the end of the file. Tests that need real
 * files skip without them, while the built ones carry nothing but a rule and run anywhere.
 */
#include "framework/services/time_zone.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace {

using namespace std::chrono;
using Pylon::TimeZone;

// Parses "2024-03-31T01:00:00" as a UTC instant.
sys_seconds Utc(int y, unsigned mo, unsigned d, int h, int mi = 0, int s = 0) {
  return sys_days{year{y} / month{mo} / day{d}} + hours{h} + minutes{mi} + seconds{s};
}

// Berlin stands for the whole set: if its file is there, the others the tests use are expected as
// well.
bool HaveZoneFiles() { return std::filesystem::exists(std::string(TimeZone::DEFAULT_ZONEINFO_DIR) + "/Europe/Berlin"); }

// A version-2 zone file with no transitions, one local time type and the rule `footer`.
std::string RuleOnlyZoneFile(int offsetSeconds, const std::string& footer) {
  // Appends the four bytes with the highest first, as the format wants them. 3600 becomes 00 00 0e
  // 10.
  auto be32 = [](std::string& out, std::uint32_t v) {
    for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<char>((v >> shift) & 0xff));
  };
  // The magic with the version digit, 15 reserved bytes and six counts make 44 bytes. The counts
  // must agree with what `block` writes, or a reader looks for the rule in the wrong place.
  auto header = [&](std::string& out) {
    out += "TZif2";
    out.append(15, '\0');
    for (std::uint32_t count : {0u, 0u, 0u, 0u, 1u, 4u}) be32(out, count);  // one type, four name bytes
  };
  auto block = [&](std::string& out) {
    // The cast keeps the bits of a negative offset, which the format stores in two's complement.
    be32(out, static_cast<std::uint32_t>(offsetSeconds));
    out.push_back('\0');
    out.push_back('\0');
    // The length 4 takes in the closing zero of the literal, which the format needs to end the
    // name.
    out.append("XXX", 4);
  };
  std::string file;
  header(file);
  block(file);
  // A version-2 file holds its data twice, with wider transition times in the second part. With no
  // transitions stored, both parts are the same bytes.
  header(file);
  block(file);
  file += "\n" + footer + "\n";
  return file;
}

TEST(TimeZoneTest, OffsetsFollowTheSystemZoneFilesAndTheirRulesPastTheLastTransition) {
  if (!HaveZoneFiles()) GTEST_SKIP() << "no zone files on this machine";
  struct Case {
    const char* zone;
    sys_seconds utc;
    seconds offset;
  };
  // The pairs one second apart pin the exact switch. Berlin goes from one hour to two between
  // 00:59:59 and 01:00:00 UTC.
  const Case cases[] = {
      // Around the 2024 switch to summer time, from the transitions in the file.
      {"Europe/Berlin", Utc(2024, 3, 31, 0, 59, 59), hours{1}},
      {"Europe/Berlin", Utc(2024, 3, 31, 1), hours{2}},
      // 2040 and 2100 lie past the stored transitions: the file's rule decides.
      {"Europe/Berlin", Utc(2040, 3, 25, 0, 59, 59), hours{1}},
      {"Europe/Berlin", Utc(2040, 3, 25, 1), hours{2}},
      {"Europe/Berlin", Utc(2040, 10, 28, 0, 59, 59), hours{2}},
      {"Europe/Berlin", Utc(2040, 10, 28, 1), hours{1}},
      {"America/New_York", Utc(2100, 1, 1, 0), hours{-5}},
      {"America/New_York", Utc(2100, 7, 1, 0), hours{-4}},
      // Southern summer spans the new year.
      {"Australia/Sydney", Utc(2100, 1, 1, 0), hours{11}},
      {"Australia/Sydney", Utc(2100, 4, 3, 15, 59, 59), hours{11}},
      {"Australia/Sydney", Utc(2100, 4, 3, 16), hours{10}},
      {"Australia/Sydney", Utc(2100, 10, 2, 15, 59, 59), hours{10}},
      {"Australia/Sydney", Utc(2100, 10, 2, 16), hours{11}},
      // Half-hour offsets and a half-hour summer shift.
      {"Asia/Kolkata", Utc(2024, 6, 1, 0), hours{5} + minutes{30}},
      {"Australia/Lord_Howe", Utc(2100, 7, 1, 0), hours{10} + minutes{30}},
      {"UTC", Utc(2024, 6, 1, 0), seconds{0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.zone) + " at " + std::to_string(c.utc.time_since_epoch().count()));
    std::string error;
    std::optional<TimeZone> zone = TimeZone::Load(c.zone, error);
    ASSERT_TRUE(zone) << error;
    EXPECT_EQ(zone->OffsetAt(c.utc), c.offset);
  }
}

TEST(TimeZoneTest, ToLocalGivesTheWallClockOfTheZone) {
  if (!HaveZoneFiles()) GTEST_SKIP() << "no zone files on this machine";
  // Wall-clock time and UTC have different types in chrono and do not compare directly, so the
  // check below sets their counts since the epoch against each other.
  std::string error;
  std::optional<TimeZone> zone = TimeZone::Load("Europe/Berlin", error);
  ASSERT_TRUE(zone) << error;
  // 21:50 UTC on a winter evening is 22:50 in Berlin.
  EXPECT_EQ(zone->ToLocal(Utc(2024, 1, 15, 21, 50)).time_since_epoch(), Utc(2024, 1, 15, 22, 50).time_since_epoch());
}

TEST(TimeZoneTest, RefusesUnknownMalformedAndDamagedZonesWithAReason) {
  struct Case {
    const char* id;
    const char* error;
  };
  // The first identifier is well formed and merely has no file. The others fail by their form and
  // get a different message, so a path never counts as a name.
  const Case cases[] = {
      {"Mars/Olympus_Mons", "unknown time zone 'Mars/Olympus_Mons'"},
      {"../../etc/passwd", "'../../etc/passwd' is not a time zone identifier"},
      {"/etc/localtime", "'/etc/localtime' is not a time zone identifier"},
      {"", "'' is not a time zone identifier"},
      {"Europe/Ber lin", "'Europe/Ber lin' is not a time zone identifier"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.id);
    std::string error;
    // The folder does not exist, so the answers do not depend on the zones installed here.
    EXPECT_FALSE(TimeZone::Load(c.id, error, "/nonexistent-zoneinfo"));
    EXPECT_EQ(error, c.error);
  }
  std::string error;
  EXPECT_FALSE(TimeZone::FromTzif("Bad/Zone", "TZif2 and then nothing", error));
  EXPECT_EQ(error, "'Bad/Zone' is not a valid time zone file");
  std::string truncated = RuleOnlyZoneFile(0, "UTC0");
  // The first header and block take 54 bytes, so the cut falls six bytes into the second header.
  truncated.resize(60);
  EXPECT_FALSE(TimeZone::FromTzif("Bad/Zone", truncated, error));
  // The file itself is well built, but its rule names month 13. That is why the reason speaks of
  // the rule and not of the file.
  EXPECT_FALSE(TimeZone::FromTzif("Bad/Zone", RuleOnlyZoneFile(0, "CET-1CEST,M13.5.0,M10.5.0/3"), error));
  EXPECT_EQ(error, "'Bad/Zone' has a time zone rule that cannot be read");
}

TEST(TimeZoneTest, UtcResolvesEvenWithoutZoneFiles) {
  std::string error;
  // The folder is missing, so the answer cannot come from a file.
  std::optional<TimeZone> zone = TimeZone::Load("UTC", error, "/nonexistent-zoneinfo");
  ASSERT_TRUE(zone) << error;
  EXPECT_EQ(zone->OffsetAt(Utc(2024, 6, 1, 0)), seconds{0});
}

TEST(TimeZoneTest, RulesInEveryDateFormApply) {
  struct Case {
    const char* footer;
    sys_seconds utc;
    seconds offset;
  };
  // The sign in a rule counts westwards: EST5 is five hours behind UTC and AAA-2 is two ahead.
  // Without a time the switch is at 02:00 local, so on 10 March it falls at 07:00 UTC. "/0" moves
  // it to midnight, which is 22:00 UTC of the day before for AAA-2. Summer time is one hour ahead
  // unless the rule says otherwise.
  const Case cases[] = {
      {"EST5EDT,M3.2.0,M11.1.0", Utc(2024, 3, 10, 6, 59, 59), hours{-5}},
      {"EST5EDT,M3.2.0,M11.1.0", Utc(2024, 3, 10, 7), hours{-4}},
      {"<+0330>-3:30", Utc(2024, 6, 1, 0), hours{3} + minutes{30}},
      // Julian day 60 is 1 March even in a leap year; zero-based day 59 is 29 February then.
      {"AAA-2BBB,J60/0,J300/0", Utc(2024, 2, 29, 21, 59, 59), hours{2}},
      {"AAA-2BBB,J60/0,J300/0", Utc(2024, 2, 29, 22), hours{3}},
      {"AAA-2BBB,59/0,300/0", Utc(2024, 2, 28, 21, 59, 59), hours{2}},
      {"AAA-2BBB,59/0,300/0", Utc(2024, 2, 28, 22), hours{3}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.footer);
    std::string error;
    // The one type stored in the file has offset 0, so each offset expected above can come from
    // the rule alone.
    std::optional<TimeZone> zone = TimeZone::FromTzif("Test/Zone", RuleOnlyZoneFile(0, c.footer), error);
    ASSERT_TRUE(zone) << error;
    EXPECT_EQ(zone->OffsetAt(c.utc), c.offset);
  }
}

TEST(TimeZoneTest, TheDevicesOwnZoneResolves) {
  if (!HaveZoneFiles()) GTEST_SKIP() << "no zone files on this machine";
  std::string error;
  // Which zone this is depends on the machine, so the test asks only that the reported identifier
  // can be loaded.
  EXPECT_TRUE(TimeZone::Load(TimeZone::LocalId(), error)) << error;
}

}  // namespace
