// orbitdesk-passes with --model=sgp4 on element sets of 2026 and their whole sets, against
// python3-sgp4 run at test time: the same passes, AOS and LOS to the second, the highest
// elevation to 0.05 degrees; a geostationary set up all along; a set that decays is named.

#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "element_tool.hpp"
#include "elements/whole_sets.hpp"
#include "orbit/instant.hpp"
#include "passes_tool.hpp"
#include "support/sets_2026.hpp"
#include "tool_run.hpp"

namespace {

using orbit::UtcSeconds;

using passes_test::Result;

std::string readAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// An element file, its whole sets and a station at 40 N, 75 W, 100 m, made by
// orbitdesk-elements from the sets of 2026, in a directory of the test's own.
class Sets2026 : public ::testing::Test {
 protected:
  void SetUp() override {
    char pattern[] = "/tmp/orbitdesk-sgp4-passes-XXXXXX";
    ASSERT_NE(::mkdtemp(pattern), nullptr);
    dir = pattern;
    std::ofstream(dir + "/sets.tle") << support::kSets2026 << extraSets();
    std::ostringstream out, err;
    ASSERT_EQ(
        elements_tool::runTool({"import", dir + "/sets.tle", "--out", elementFile()}, out, err), 0)
        << err.str();
    ASSERT_EQ(elements_tool::runTool(
                  {"station", "--callsign", "W3TEST", "--location", "TEST", "--height", "100",
                   "--latitude", "40", "--west-longitude", "75", "--out", dir + "/SATGRD.DAT"},
                  out, err),
              0)
        << err.str();
  }
  void TearDown() override { std::filesystem::remove_all(dir); }

  virtual std::string extraSets() const { return ""; }
  std::string elementFile() const { return dir + "/SATKEP.DAT"; }
  std::vector<std::string> files() const {
    return {"--elements", elementFile(), "--station", dir + "/SATGRD.DAT"};
  }

  std::string dir;
};

struct ReferencePass {
  UtcSeconds aos = 0, los = 0;
  double highest = 0;
};

TEST_F(Sets2026, PassesAsTheReferenceFindsThem) {
  const UtcSeconds start = *orbit::parseIsoText("2026-12-24T00:00:00Z");
  const UtcSeconds end = start + 3 * orbit::kDaySeconds;
  const auto rows = support::runSgp4Reference(
      dir, "passes 40 -75 0.1 " + std::to_string(start) + " " + std::to_string(end));
  if (rows.empty()) GTEST_SKIP() << "python3-sgp4 (/usr/bin/python3) is not installed";
  std::map<std::string, std::map<UtcSeconds, ReferencePass>> reference;
  for (const auto& r : rows) {
    ASSERT_EQ(r.size(), 5u);
    reference[r[1]][std::stoll(r[2])] = {std::stoll(r[2]), std::stoll(r[3]), std::stod(r[4])};
  }

  // The tool's list, whole sets read beside the element file: the passes that rise in the
  // span are the reference's, to the second.
  std::vector<std::string> words = {"--start", "2026-12-24T00:00:00Z", "--days", "3",
                                    "--csv",   "--model=sgp4"};
  for (const std::string& w : files()) words.push_back(w);
  const Result r = passes_test::runTool(words);
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.err, "orbitdesk-passes: GOES-19 is above the horizon for the whole span\n");
  std::map<std::string, int> listed;
  std::istringstream lines(r.out);
  std::string line;
  std::getline(lines, line);
  while (std::getline(lines, line)) {
    std::vector<std::string> f;
    std::istringstream cells(line);
    for (std::string c; std::getline(cells, c, ',');) f.push_back(c);
    ASSERT_EQ(f.size(), 8u) << line;
    const UtcSeconds aos = *orbit::parseIsoText(f[1]);
    if (aos < start) continue;  // in progress at the start: the reference starts there
    SCOPED_TRACE(line);
    ++listed[f[0]];
    const auto found = reference[f[0]].find(aos);
    ASSERT_NE(found, reference[f[0]].end()) << "no reference pass rises then";
    EXPECT_EQ(orbit::isoText(found->second.los), f[5]);
  }
  for (const auto& [name, passes] : reference) {
    SCOPED_TRACE(name);
    EXPECT_EQ(listed[name], static_cast<int>(passes.size()));
  }
  EXPECT_GT(listed["ISS"], 10);
  EXPECT_GT(listed["AO-7"], 10);
  EXPECT_GE(listed["MOLNIYA-1"], 5);

  // The highest elevation of each pass, as the search finds it, to 0.05 degrees.
  passes_tool::Request request;
  request.start = start;
  request.days = 3;
  request.model = {.model = orbit::ModelChoice::sgp4, .years = orbit::YearSpan::extended};
  const std::vector<orbit::SatelliteEntry> satellites =
      passes_tool::readSatellites(readAll(elementFile()));
  const std::vector<elements::WholeSet> whole =
      elements::readWholeSets(readAll(elements::wholeSetsPath(elementFile())));
  std::vector<std::optional<orbit::sgp4::Elements>> elements;
  for (std::size_t k = 0; k < satellites.size(); ++k) {
    const elements::WholeSet* set = elements::wholeSetOfRecord(satellites[k], whole, k);
    ASSERT_NE(set, nullptr);
    elements.push_back(elements::sgp4Elements(*set));
  }
  const passes_tool::PassList list = passes_tool::listPasses(
      request, satellites, passes_tool::readStation(readAll(dir + "/SATGRD.DAT")), nullptr,
      elements);
  int compared = 0;
  for (const passes_tool::ListedPass& p : list.passes) {
    const auto found = reference[p.name].find(p.pass.aos.t);
    if (found == reference[p.name].end()) continue;
    SCOPED_TRACE(p.name + " " + orbit::isoText(p.pass.aos.t));
    EXPECT_NEAR(static_cast<double>(p.pass.highest.elevation), found->second.highest, 0.05);
    ++compared;
  }
  EXPECT_EQ(compared, static_cast<int>(rows.size()));
}

class DecayingSet : public Sets2026 {
  std::string extraSets() const override {
    return "DECAYING\n"
           "1 28872U 05037B   26358.02012661  .25992681  00000-0  24476-3 0  1534\n"
           "2 28872  96.4736 157.9986 0303955 244.0492 110.6523 16.46015938 10708\n";
  }
};

TEST_F(DecayingSet, IsNamedAndCountsAsBelowTheHorizon) {
  std::vector<std::string> words = {"--start",      "2026-12-24T00:00:00Z", "--days",  "1",
                                    "--model=sgp4", "--satellite",          "DECAYING"};
  for (const std::string& w : files()) words.push_back(w);
  const Result r = passes_test::runTool(words);
  EXPECT_EQ(r.status, 0) << r.err;
  // Before its epoch and after its decay the model refuses the set: the span's start is the
  // first instant the search asks about, 29 minutes before the epoch.
  EXPECT_EQ(r.err,
            "orbitdesk-passes: DECAYING: SGP4 cannot compute it at instants from "
            "2026-12-24T00:00:00Z (decayed, say); it counts as below the horizon at those\n");
}

}  // namespace
