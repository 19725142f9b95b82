// The prediction under --model=sgp4 for ISS of 2026 with its whole set in SATKEP.OMM: the
// rows of a pass are python3-sgp4's look angles, range and Doppler shift at each step
// (the reference run at test time), in the report's own formats.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "elements/whole_sets.hpp"
#include "orbit/instant.hpp"
#include "orbit/model.hpp"
#include "prediction_fixture.hpp"
#include "support/sets_2026.hpp"
#include "whole_set_input.hpp"

namespace prediction {
namespace {

using testing::Answers;
using testing::PredictionTest;

TEST_F(PredictionTest, Sgp4RowsOfAPassAreTheReferenceLooks) {
  settings.model = {.model = orbit::ModelChoice::sgp4, .years = orbit::YearSpan::extended};
  std::istringstream lines(support::kSets2026);
  std::string name, line1, line2;
  std::getline(lines, name);
  std::getline(lines, line1);
  std::getline(lines, line2);
  const elements::WholeSet whole = elements_tool::wholeSetOfTle(line1, line2, name);
  orbit::ElementSet record = elements::recordElements(whole);
  record.beaconMHz = 145.8f;
  writeElements({record});
  std::ofstream(std::filesystem::path(platform.directory()) / "SATKEP.OMM")
      << elements::writeWholeSets({whole});
  Answers a;
  a.year = "2026";
  a.month = "12";
  a.day = "24";
  a.hour = "18";
  a.minute = "10";
  a.spanHours = "0";
  a.spanMinutes = "15";
  a.step = "1";
  a.minElevation = "0";
  EXPECT_EQ(request(a), activity::Next::mainMenu);

  // The rows: "HHMM:SS AZ EL DOPPLER RANGE HEIGHT LAT LONG PHASE".
  const orbit::UtcSeconds day = *orbit::parseIsoText("2026-12-24T00:00:00Z");
  std::vector<std::pair<orbit::UtcSeconds, std::vector<double>>> rows;
  std::string times;
  for (const std::string& l : crlfLines(fileText())) {
    if (l.size() < 8 || l[4] != ':' || l.find_first_not_of("0123456789") != 4) continue;
    const orbit::UtcSeconds t = day + 3600 * std::stoi(l.substr(0, 2)) +
                                60 * std::stoi(l.substr(2, 2)) + std::stoi(l.substr(5, 2));
    std::istringstream in(l.substr(8));
    std::vector<double> values;
    for (double x = 0; in >> x;) values.push_back(x);
    ASSERT_EQ(values.size(), 8u) << l;
    rows.emplace_back(t, values);
    times += " " + std::to_string(t);
  }
  // The pass rises at 18:11:23 and sets at 18:22:08: the rows of 18:12 to 18:22.
  ASSERT_EQ(rows.size(), 11u) << fileText();
  EXPECT_EQ(orbit::isoText(rows.front().first), "2026-12-24T18:12:00Z");
  const auto reference = support::runSgp4Reference(platform.directory(), "looks 40 -75 0.1" + times,
                                                   support::kSets2026);
  if (reference.empty()) GTEST_SKIP() << "python3-sgp4 (/usr/bin/python3) is not installed";
  const orbit::ModelConstants constants = orbit::setModelConstants();
  for (std::size_t k = 0; k < rows.size(); ++k) {
    const std::vector<double>& row = rows[k].second;
    const std::vector<std::string>& ref = reference[k];  // ISS comes first
    SCOPED_TRACE(orbit::isoText(rows[k].first));
    ASSERT_EQ(ref[0], "L");
    ASSERT_EQ(std::stoll(ref[2]), rows[k].first);
    const double doppler =
        static_cast<double>(orbit::dopplerShift(std::stof(ref[6]), 145.8f, constants));
    EXPECT_NEAR(row[0], std::stod(ref[3]), 0.5 + 1e-3);  // azimuth
    EXPECT_NEAR(row[1], std::stod(ref[4]), 0.5 + 1e-3);  // elevation
    EXPECT_NEAR(row[2], doppler, 0.5 + 1e-2);
    EXPECT_NEAR(row[3], std::stod(ref[5]), 0.5 + 1e-3);  // range
    EXPECT_NEAR(row[4], std::stod(ref[7]), 0.5 + 1e-3);  // height
    EXPECT_NEAR(row[5], std::stod(ref[8]), 0.05 + 1e-4);
    EXPECT_NEAR(row[6], std::stod(ref[9]), 0.05 + 1e-4);
  }
}

}  // namespace
}  // namespace prediction
