// The model against the standard verification set: the element sets of SGP4-VER.TLE (each
// with its start, stop and step in minutes after line 2) and the positions and velocities of
// tcppver.out, both shipped by Debian's python3-sgp4 and read here at test time. Every row
// must agree within 1 mm and 1e-9 km/s; the sets that stop early must stop with the named
// error at the first step the file leaves out.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <map>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "orbit/sgp4/sgp4.hpp"
#include "support/sgp4_tle.hpp"

namespace orbit::sgp4 {
namespace {

// The folder holding the verification files, from the package's own file list.
std::string verificationFolder() {
  FILE* pipe = ::popen("dpkg -L python3-sgp4 2>/dev/null", "r");
  if (pipe == nullptr) return "";
  std::string folder;
  char line[4096];
  while (std::fgets(line, sizeof line, pipe) != nullptr) {
    std::string path(line);
    while (!path.empty() && (path.back() == '\n' || path.back() == '\r')) path.pop_back();
    const std::string name = "/tcppver.out";
    if (path.size() > name.size() && path.ends_with(name)) {
      folder = path.substr(0, path.size() - name.size());
    }
  }
  ::pclose(pipe);
  return folder;
}

struct Row {
  double minutes;
  Vector r, v;
};

struct ExpectedBlock {
  long catalogue;
  std::vector<Row> rows;
};

std::vector<ExpectedBlock> readExpected(std::ifstream& in) {
  std::vector<ExpectedBlock> blocks;
  std::string line;
  while (std::getline(in, line)) {
    if (line.find("xx") != std::string::npos) {
      blocks.push_back({std::stol(line), {}});
      continue;
    }
    std::istringstream values(line);
    Row row{};
    if (values >> row.minutes >> row.r[0] >> row.r[1] >> row.r[2] >> row.v[0] >> row.v[1] >>
        row.v[2]) {
      blocks.back().rows.push_back(row);
    }
  }
  return blocks;
}

// The sets that cannot be propagated over their whole span, and the error each stops with
// (the codes the 2006 revision assigns these cases). Keyed by catalogue and start minute.
const std::map<std::pair<long, double>, Status> kStops = {
    {{22312, 54.2028672}, Status::meanEccentricityOutOfRange},
    {{28350, 0.0}, Status::meanEccentricityOutOfRange},
    {{28872, 0.0}, Status::decayed},
    {{29141, 0.0}, Status::decayed},
    {{33333, 0.0}, Status::semiLatusRectumNegative},
    {{33334, 0.0}, Status::perturbedEccentricityOutOfRange},
    {{20413, 1844000.0}, Status::decayed},
};

// The sets of SGP4-VER.TLE and the rows tcppver.out expects of each; false without them.
bool readStandardSet(std::vector<TleSpan>& tests, std::vector<ExpectedBlock>& blocks) {
  const std::string folder = verificationFolder();
  std::ifstream sets(folder + "/SGP4-VER.TLE");
  std::ifstream expected(folder + "/tcppver.out");
  if (folder.empty() || !sets || !expected) return false;
  blocks = readExpected(expected);
  std::string line1, line2;
  while (std::getline(sets, line1)) {
    if (line1.rfind("1 ", 0) != 0) continue;
    std::getline(sets, line2);
    tests.push_back(readTleSpan(line1, line2));
  }
  return true;
}

constexpr const char* kNoStandardSet =
    "python3-sgp4 is not installed: no SGP4-VER.TLE and tcppver.out to test with";

TEST(Sgp4Verification, EveryRowOfTheStandardSetAgrees) {
  std::vector<TleSpan> tests;
  std::vector<ExpectedBlock> blocks;
  if (!readStandardSet(tests, blocks)) GTEST_SKIP() << kNoStandardSet;
  ASSERT_EQ(tests.size(), blocks.size());
  ASSERT_GE(tests.size(), 30u);

  std::size_t rowsCompared = 0;
  bool sawDeepSpace = false;
  for (std::size_t k = 0; k < tests.size(); ++k) {
    const TleSpan& set = tests[k];
    const ExpectedBlock& block = blocks[k];
    SCOPED_TRACE("catalogue " + std::to_string(set.elements.catalogue));
    ASSERT_EQ(block.catalogue, set.elements.catalogue);
    const auto stop = kStops.find({block.catalogue, set.start});
    Propagator model;
    const Status init = model.init(set.elements);
    sawDeepSpace = sawDeepSpace || model.deepSpace();
    if (init != Status::ok) {
      // The file repeats stale numbers for a set that fails at its epoch.
      ASSERT_NE(stop, kStops.end()) << describe(init);
      EXPECT_EQ(init, stop->second);
      EXPECT_EQ(model.propagate(set.start + set.step).status, stop->second);
      continue;
    }
    for (const Row& row : block.rows) {
      SCOPED_TRACE("minute " + std::to_string(row.minutes));
      const State state = model.propagate(row.minutes);
      ASSERT_EQ(state.status, Status::ok) << describe(state.status);
      for (int i = 0; i < 3; ++i) {
        EXPECT_NEAR(state.position[i], row.r[i], 1e-6) << "axis " << i;
        EXPECT_NEAR(state.velocity[i], row.v[i], 1e-9) << "axis " << i;
      }
      ++rowsCompared;
    }
    const double last = block.rows.back().minutes;
    if (stop != kStops.end()) {
      const State after = model.propagate(last + set.step);
      EXPECT_EQ(after.status, stop->second) << describe(after.status);
      for (int i = 0; i < 3; ++i) EXPECT_FALSE(std::isnan(after.position[i]));
    } else {
      EXPECT_NEAR(last, set.stop, 1e-6) << "the file ends the set before its stop";
    }
  }
  EXPECT_TRUE(sawDeepSpace);
  EXPECT_GT(rowsCompared, 600u);
}

// A resonant set's integrator goes on from the step of the evaluation before: asked for its
// rows backwards, then in a scrambled order, one model must give every row just the same.
TEST(Sgp4Verification, DeepSpaceRowsAgreeInAnyOrder) {
  std::vector<TleSpan> tests;
  std::vector<ExpectedBlock> blocks;
  if (!readStandardSet(tests, blocks)) GTEST_SKIP() << kNoStandardSet;
  ASSERT_EQ(tests.size(), blocks.size());
  std::mt19937 scramble(20261225);
  for (std::size_t k = 0; k < tests.size(); ++k) {
    Propagator model;
    if (model.init(tests[k].elements) != Status::ok || !model.deepSpace()) continue;
    SCOPED_TRACE("catalogue " + std::to_string(blocks[k].catalogue));
    std::vector<Row> order(blocks[k].rows.rbegin(), blocks[k].rows.rend());
    std::vector<Row> scrambled = blocks[k].rows;
    std::shuffle(scrambled.begin(), scrambled.end(), scramble);
    order.insert(order.end(), scrambled.begin(), scrambled.end());
    for (const Row& row : order) {
      SCOPED_TRACE("minute " + std::to_string(row.minutes));
      const State state = model.propagate(row.minutes);
      ASSERT_EQ(state.status, Status::ok) << describe(state.status);
      for (int i = 0; i < 3; ++i) {
        EXPECT_NEAR(state.position[i], row.r[i], 1e-6) << "axis " << i;
        EXPECT_NEAR(state.velocity[i], row.v[i], 1e-9) << "axis " << i;
      }
    }
  }
}

}  // namespace
}  // namespace orbit::sgp4
