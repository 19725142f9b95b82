// The realtime table under --model=sgp4 on element sets of 2026 with their whole sets in
// SATKEP.OMM: each row's look angles, range, height and sub-satellite point are those of
// python3-sgp4 run at test time, rounded as the row shows them; a set the model cannot
// give shows its name and no numbers.

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "elements/whole_sets.hpp"
#include "realtime/realtime.hpp"
#include "realtime_fixture.hpp"
#include "support/sets_2026.hpp"
#include "whole_set_input.hpp"

namespace realtime {
namespace {

using activity::Next;
using console::HeadlessPlatform;
using testing::RealtimeRun;
using testing::utcMicros;

// The whole sets of a text of named two-line sets.
std::vector<elements::WholeSet> wholeSetsOf(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  std::vector<elements::WholeSet> sets;
  for (std::size_t k = 0; k + 2 < lines.size(); k += 3) {
    sets.push_back(elements_tool::wholeSetOfTle(lines[k + 1], lines[k + 2], lines[k]));
  }
  return sets;
}

// The numbers of a table row, columns 15 on.
std::vector<double> numbersOf(const std::string& text) {
  std::istringstream in(text);
  std::vector<double> out;
  for (double x = 0; in >> x;) out.push_back(x);
  return out;
}

const std::string kDecaying =
    "DECAYING\n"
    "1 28872U 05037B   26358.02012661  .25992681  00000-0  24476-3 0  1534\n"
    "2 28872  96.4736 157.9986 0303955 244.0492 110.6523 16.46015938 10708\n";

// A realtime run on the sets of a text of named two-line sets, SATKEP.OMM beside SATKEP.DAT,
// from a clock time of 24 December 2026 to Escape after 7.5 s.
struct Sgp4Run {
  RealtimeRun run;
  const testing::Frame* last = nullptr;  // the last frame with every row written
  orbit::UtcSeconds t = 0;               // the time it shows

  Sgp4Run(const std::string& sets, int hour, int minute, int rows)
      : run(utcMicros(2026, 12, 24, hour, minute, 0)) {
    run.settings.model = {.model = orbit::ModelChoice::sgp4, .years = orbit::YearSpan::extended};
    const std::vector<elements::WholeSet> whole = wholeSetsOf(sets);
    std::vector<orbit::ElementSet> records;
    for (const elements::WholeSet& s : whole) records.push_back(elements::recordElements(s));
    run.writeElements(records);
    std::ofstream(std::filesystem::path(run.headless.directory()) / "SATKEP.OMM")
        << elements::writeWholeSets(whole);
    run.keyAt(7500, HeadlessPlatform::escape());
    EXPECT_EQ(run.run(), Next::mainMenu);
    const std::string lastName = whole.back().name;
    for (const testing::Frame& f : run.recorder.frames()) {
      if (f.row(8 + rows).find(lastName) != std::string::npos) last = &f;
    }
    if (last == nullptr) return;
    const std::string time = last->row(4).substr(36, 8);
    t = *orbit::parseIsoText("2026-12-24T00:00:00Z") + 3600 * std::stoi(time.substr(0, 2)) +
        60 * std::stoi(time.substr(3, 2)) + std::stoi(time.substr(6, 2));
  }
};

TEST(Sgp4Table, RowsAreTheReferenceLooks) {
  // ISS high over the station, the others wherever they are.
  Sgp4Run r(support::kSets2026, 18, 16, 4);
  ASSERT_NE(r.last, nullptr);
  ASSERT_GE(r.t, *orbit::parseIsoText("2026-12-24T18:16:05Z")) << "the table ran a few seconds";
  const auto rows = support::runSgp4Reference(r.run.headless.directory(),
                                              "looks 40 -75 0.1 " + std::to_string(r.t));
  if (rows.empty()) GTEST_SKIP() << "python3-sgp4 (/usr/bin/python3) is not installed";
  std::map<std::string, std::vector<double>> reference;
  for (const auto& row : rows) {
    ASSERT_EQ(row[0], "L");
    std::vector<double>& v = reference[row[1]];
    for (std::size_t k = 3; k < row.size(); ++k) v.push_back(std::stod(row[k]));
  }

  // Azimuth, elevation, range and height to the unit, sub-satellite point to the tenth.
  const struct {
    int row;
    std::string name;
  } shown[] = {{9, "ISS"}, {10, "AO-7"}, {11, "MOLNIYA-1"}, {12, "GOES-19"}};
  for (const auto& s : shown) {
    SCOPED_TRACE(s.name + " at " + orbit::isoText(r.t) + ": " + r.last->row(s.row));
    const std::vector<double> row = numbersOf(r.last->row(s.row).substr(14));
    ASSERT_EQ(row.size(), 7u);
    const std::vector<double>& ref = reference.at(s.name);
    const double azimuth = ref[0] >= 359.5 ? ref[0] - 360.0 : ref[0];
    EXPECT_NEAR(row[0], azimuth, 0.5 + 1e-3);
    EXPECT_NEAR(row[1], ref[1], 0.5 + 1e-3);
    EXPECT_NEAR(row[2], ref[2], 0.5 + 1e-3);
    EXPECT_NEAR(row[3], ref[4], 0.5 + 1e-3);
    EXPECT_NEAR(row[4], ref[5], 0.05 + 1e-4);
    EXPECT_NEAR(row[5], ref[6], 0.05 + 1e-4);
  }
  EXPECT_GT(numbersOf(r.last->row(9).substr(14))[1], 20.0) << "ISS is well up";
}

TEST(Sgp4Table, ASetTheModelRefusesShowsNoNumbers) {
  // Just after its decay, as the reference says too.
  Sgp4Run r(kDecaying, 1, 26, 1);
  ASSERT_NE(r.last, nullptr);
  const auto rows = support::runSgp4Reference(r.run.headless.directory(),
                                              "looks 40 -75 0.1 " + std::to_string(r.t), kDecaying);
  if (rows.empty()) GTEST_SKIP() << "python3-sgp4 (/usr/bin/python3) is not installed";
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_EQ(rows[0][0], "E");
  EXPECT_EQ(r.last->row(9), "  DECAYING" + std::string(70, ' '));
}

}  // namespace
}  // namespace realtime
