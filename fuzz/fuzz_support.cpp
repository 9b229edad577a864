/*
 * Keeps one World with a log capture for the whole run and holds the checks that end it.
 * CheckContent parses the input, then runs the load twice through Logged, which empties the
 * capture, runs the callback and hands back its lines. RequireSame and Require compare the
 * answers, and a failed check goes through Fail, which aborts so that libFuzzer reports the input.
 */
#include "fuzz/fuzz_support.hpp"

#include <cstdio>
#include <cstdlib>
#include <memory>

#include <fmt/format.h>

#include "engine/testing/log_capture.hpp"
#include "engine/testing/test_world.hpp"
#include "game/content/content.hpp"

namespace fuzz {

namespace {

struct Shared {
  // Members are built in this order, and the capture needs the World to exist first.
  engine::testing::TestWorld world;
  engine::testing::LogCapture log{world.world()};
};

Shared& State() {
  static Shared* shared = new Shared();  // lives for the whole run, like libFuzzer's own state
  return *shared;
}

[[noreturn]] void Fail(const std::string& message) {
  std::fprintf(stderr, "fuzz check failed: %s\n", message.c_str());
  std::fflush(stderr);
  std::abort();
}

}  // namespace

engine::World& SharedWorld() { return State().world.world(); }

std::vector<std::string> Logged(const std::function<void()>& run) {
  Shared& shared = State();
  // Drops lines from earlier work so that only those of this run count. For the same reason calls
  // must not be nested: an inner one would empty the outer one's lines.
  shared.log.Clear();
  run();
  for (const engine::LogEntry& entry : shared.log.entries()) {
    if (entry.level == engine::LogLevel::Exception) Fail("the load logged an exception: " + entry.message);
  }
  std::vector<std::string> lines = shared.log.lines();
  shared.log.Clear();
  return lines;
}

void RequireSame(std::string_view what, const std::string& first, const std::string& second) {
  if (first != second) Fail(fmt::format("{} differ:\n--- first\n{}\n--- second\n{}", what, first, second));
}

void Require(bool ok, std::string_view what) {
  if (!ok) Fail(std::string(what));
}

void CheckContent(const std::uint8_t* data, std::size_t size, std::string_view file,
                  const std::function<std::string(const nlohmann::json&)>& load) {
  std::optional<nlohmann::json> doc;
  // Parsing goes through Logged too, so an exception line there also stops the run; its other
  // lines are dropped.
  Logged([&] { doc = content::Parse(Text(data, size), file); });
  // Bytes that do not parse are an accepted outcome, not a failure.
  if (!doc) return;
  std::string first, second;
  std::vector<std::string> firstLines = Logged([&] { first = load(*doc); });
  std::vector<std::string> secondLines = Logged([&] { second = load(*doc); });
  RequireSame("two loads of the same bytes", first, second);
  RequireSame("the log lines of two loads of the same bytes", fmt::format("{}", fmt::join(firstLines, "\n")),
              fmt::format("{}", fmt::join(secondLines, "\n")));
}

}  // namespace fuzz
