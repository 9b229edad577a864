// The written report: every file of a run and of a comparison, plots that are real PNG and SVG
// pictures, names that gnuplot must not take as its own syntax, and what happens without gnuplot.
// The plots stay in the build folder (sim_report_out/) for a look.
#include "sim/report.hpp"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "fixture.hpp"
#include "sim/gnuplot.hpp"
#include "sim/plots.hpp"

namespace {

namespace fs = std::filesystem;

// Whether an executable gnuplot is on PATH, as posix_spawnp would find it.
bool HaveGnuplot() {
  const char* path = std::getenv("PATH");
  std::istringstream dirs(path ? path : "");
  for (std::string dir; std::getline(dirs, dir, ':');) {
    if (!dir.empty() && ::access((fs::path(dir) / "gnuplot").c_str(), X_OK) == 0) return true;
  }
  return false;
}

fs::path FreshDir(const std::string& name) {
  const fs::path dir = fs::path(RINGSIDE_SIM_REPORT_OUT) / name;
  fs::remove_all(dir);
  return dir;
}

std::string Slurp(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

void ExpectPicture(const fs::path& dir, const std::string& base) {
  SCOPED_TRACE(base);
  const std::string png = Slurp(dir / (base + ".png"));
  ASSERT_GT(png.size(), 1000u);
  EXPECT_EQ(png.substr(0, 8), std::string("\x89PNG\r\n\x1a\n", 8));
  const std::string svg = Slurp(dir / (base + ".svg"));
  EXPECT_EQ(svg.rfind("<?xml", 0), 0u);
  EXPECT_NE(svg.find("<svg"), std::string::npos);
  EXPECT_NE(svg.find("</svg>"), std::string::npos);
}

// Runs a test's body with PATH pointing nowhere, as on a machine without gnuplot.
class NoGnuplotOnPath {
 public:
  NoGnuplotOnPath() : saved_(std::getenv("PATH") ? std::getenv("PATH") : "") { setenv("PATH", "/nonexistent", 1); }
  ~NoGnuplotOnPath() { setenv("PATH", saved_.c_str(), 1); }

 private:
  std::string saved_;
};

TEST(SimReport, WritesTheResultsTablesAndEveryPlot) {
  if (!HaveGnuplot()) GTEST_SKIP() << "gnuplot is not installed";
  const fs::path dir = FreshDir("report");
  const sim::Results results = sim_test::MakeResults(60, 30);
  std::string error;
  ASSERT_TRUE(sim::WriteReport(results, dir.string(), &error)) << error;
  for (const char* file : {"results.json", "levels.csv", "careers.csv"}) {
    EXPECT_GT(fs::file_size(dir / file), 100u) << file;
  }
  for (const std::string& plot : sim::PlotNames()) ExpectPicture(dir, plot);
  const auto read = sim::ReadResults((dir / "results.json").string(), &error);
  ASSERT_TRUE(read) << error;
  EXPECT_EQ(read->careers.size(), 60u);
}

TEST(SimReport, ComparesTwoRunsUnderNamesGnuplotMustNotInterpret) {
  if (!HaveGnuplot()) GTEST_SKIP() << "gnuplot is not installed";
  const fs::path dir = FreshDir("comparison");
  const sim::Results a = sim_test::MakeResults(40, 30);
  // The same seeds in an easier game: the same careers win more.
  const sim::Results b = sim_test::MakeResults(40, 30, 1, 0.12);
  std::string error;
  // A quote, a backslash, an underscore (a subscript in gnuplot's enhanced text) and a line break.
  const std::string nameA = "defaults", nameB = "it's_cheaper\\ \"upgrades\"\nv2";
  ASSERT_TRUE(sim::WriteComparison(a, nameA, b, nameB, dir.string(), &error)) << error;
  EXPECT_GT(fs::file_size(dir / "compare.csv"), 100u);
  for (const std::string& plot : sim::PlotNames()) ExpectPicture(dir, "compare_" + plot);
  EXPECT_NE(Slurp(dir / "compare_economy.svg").find("it's_cheaper\\ \"upgrades\" v2: spent"), std::string::npos);
}

// A game too hard to pass anything: every attempts figure is missing, which gnuplot must not take
// for an empty plot.
TEST(SimReport, DrawsARunThatNeverPassedALevel) {
  if (!HaveGnuplot()) GTEST_SKIP() << "gnuplot is not installed";
  const fs::path dir = FreshDir("never_passed");
  sim::Results results;
  results.settings.careers = 2;
  for (std::uint32_t seed : {1u, 2u}) {
    sim::CareerRecord career;
    career.seed = seed;
    career.playSeconds = 90;
    sim::LevelRecord level;
    level.matches = {{false, 5, 40, false}, {false, 6, 50, false}};
    career.levels.push_back(level);
    results.careers.push_back(career);
  }
  std::string error;
  ASSERT_TRUE(sim::WriteReport(results, dir.string(), &error)) << error;
  for (const std::string& plot : sim::PlotNames()) ExpectPicture(dir, plot);
}

TEST(SimReport, WithoutGnuplotStillWritesTheResultsAndSaysWhy) {
  const fs::path dir = FreshDir("no_gnuplot");
  std::string error;
  {
    NoGnuplotOnPath noGnuplot;
    EXPECT_FALSE(sim::WriteReport(sim_test::MakeResults(5, 4), dir.string(), &error));
  }
  EXPECT_NE(error.find("gnuplot is not installed"), std::string::npos) << error;
  for (const char* file : {"results.json", "levels.csv", "careers.csv"}) EXPECT_TRUE(fs::exists(dir / file)) << file;
  EXPECT_FALSE(fs::exists(dir / "win_rate.png"));
}

TEST(SimReport, AShardsPartGetsItsResultsButNoPlots) {
  const fs::path dir = FreshDir("shard");
  std::string error;
  ASSERT_TRUE(sim::WriteReport(sim_test::ShardOf(sim_test::MakeResults(6, 4), 1, 3), dir.string(), &error)) << error;
  EXPECT_TRUE(fs::exists(dir / "results.json"));
  EXPECT_FALSE(fs::exists(dir / "win_rate.png"));
}

TEST(SimReport, RefusesAnOutputFolderItCannotCreate) {
  const fs::path dir = FreshDir("blocked");
  fs::create_directories(dir.parent_path());
  std::ofstream(dir) << "a file where the folder should be";
  std::string error;
  EXPECT_FALSE(sim::WriteReport(sim_test::MakeResults(2, 2), (dir / "out").string(), &error));
  EXPECT_NE(error.find("could not create"), std::string::npos) << error;
}

TEST(SimGnuplot, QuotesTextAsASingleQuotedLiteral) {
  struct Case {
    const char* text;
    const char* literal;
  };
  for (const Case& c : {Case{"plain", "'plain'"}, Case{"it's", "'it''s'"}, Case{"a\\b \"c\" $x `y`", "'a\\b \"c\" $x `y`'"},
                        Case{"two\nlines\t", "'two lines '"}}) {
    EXPECT_EQ(sim::GnuplotQuote(c.text), c.literal);
  }
}

TEST(SimGnuplot, AFailingScriptReportsGnuplotsMessage) {
  if (!HaveGnuplot()) GTEST_SKIP() << "gnuplot is not installed";
  const fs::path dir = FreshDir("bad_script");
  fs::create_directories(dir);
  std::ofstream(dir / "bad.gp") << "plot 'no such file.dat' using 1:2\n";
  std::string error;
  EXPECT_FALSE(sim::RunGnuplot(dir.string(), "bad.gp", "bad.log", &error));
  EXPECT_NE(error.find("gnuplot failed with exit code"), std::string::npos) << error;
  EXPECT_NE(error.find("no such file.dat"), std::string::npos) << error;
}

}  // namespace
