// The realtime mode with the extended years: a 2026 clock, the refusals at both ends of
// the table, and a run from 1999 into 2000 on a 1999 element set.

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "orbit/instant.hpp"
#include "orbit/model.hpp"
#include "orbit/propagator.hpp"
#include "realtime/realtime.hpp"
#include "realtime/table_view.hpp"
#include "realtime_fixture.hpp"
#include "support/end_notes.hpp"

namespace realtime {
namespace {

using activity::Next;
using console::HeadlessPlatform;
using testing::RealtimeRun;
using testing::utcMicros;
using testing::workedSet;

constexpr std::string_view kRefusal =
    "Requested and/or preceeding YEAR NOT in the SIDERAL TIMETABLES.  ";

std::string cells(const console::Screen& screen, int row, int column, int length) {
  std::string out;
  for (int k = 0; k < length; ++k) out += static_cast<char>(screen.at(row, column + k).ch);
  return out;
}

// The worked set moved to another epoch year and day.
orbit::ElementSet setOf(float epochYear, double epochDay) {
  orbit::ElementSet s = workedSet();
  s.epochYear = epochYear;
  s.epochDay = epochDay;
  return s;
}

// The table row the model gives for the set at a clock reading, from the station of the
// fixture, on the extended table.
std::string modelRow(const orbit::ElementSet& set, std::string_view date, std::string_view time,
                     orbit::Look* fixOut = nullptr) {
  orbit::GroundStation station;
  station.latitude = 40.0f;
  station.westLongitude = 75.0f;
  station.heightM = 100.0;
  orbit::Observer observer =
      orbit::makeObserver(station, orbit::ModelOptions{.years = orbit::YearSpan::extended});
  const std::optional<orbit::UtcSeconds> instant = orbit::clockReading(date, time);
  EXPECT_TRUE(instant.has_value());
  EXPECT_EQ(orbit::loadYears(observer, orbit::dateYear(date), orbit::civilTime(*instant).year),
            orbit::SiderealCheck::ok);
  orbit::SatelliteEntry entry;
  static_cast<orbit::ElementSet&>(entry) = set;
  const orbit::Look fix = orbit::makePropagator(observer, entry)->lookAt(*instant);
  if (fixOut != nullptr) *fixOut = fix;
  std::array<numbers::Number, 7> values = rowValues(fix);
  return numbers::formatValues(kRowFormat, values);
}

TEST(ExtendedYears, TracksOnA2026Clock) {
  RealtimeRun run(utcMicros(2026, 12, 24, 18, 30, 0));
  run.settings.model.years = orbit::YearSpan::extended;
  const orbit::ElementSet set = setOf(26, 357.5);
  run.writeElements({set});
  run.keyAt(100, HeadlessPlatform::escape());
  EXPECT_EQ(run.run(), Next::mainMenu);
  const console::Screen& screen = run.con.screen();
  EXPECT_EQ(cells(screen, 3, 29, 25), "COORDINATES ON 24.12.2026");
  EXPECT_EQ(cells(screen, 9, 15, 50), modelRow(set, "12-24-2026", "18:30:00"));
}

TEST(ExtendedYears, RefusesClocksWhoseYearOrYearBeforeIsMissing) {
  for (int year : {1986, 2086, 2100}) {
    SCOPED_TRACE(year);
    RealtimeRun run(utcMicros(year, 6, 1, 12, 0, 0));
    run.settings.model.years = orbit::YearSpan::extended;
    run.writeElements({setOf(static_cast<float>(year % 100), 150)});
    EXPECT_EQ(run.run(), Next::mainMenu);
    EXPECT_EQ(run.headless.row(1).substr(0, kRefusal.size()), kRefusal);
    // --extended-years is given already: nothing more to suggest.
    EXPECT_TRUE(support::notesAtEnd(run.con).empty());
  }
}

TEST(ExtendedYears, WithoutTheOptionYear2026IsRefused) {
  RealtimeRun run(utcMicros(2026, 12, 24, 18, 30, 0));
  run.writeElements({setOf(26, 357.5)});
  EXPECT_EQ(run.run(), Next::mainMenu);
  EXPECT_EQ(run.headless.row(1).substr(0, kRefusal.size()), kRefusal);
}

TEST(ExtendedYears, RunsFrom1999Into2000OnA1999Set) {
  RealtimeRun run(utcMicros(1999, 12, 31, 23, 59, 50));
  run.settings.model.years = orbit::YearSpan::extended;
  const orbit::ElementSet set = setOf(99, 365.25);
  run.writeElements({set});
  run.keyAt(15000, HeadlessPlatform::escape());
  EXPECT_EQ(run.run(), Next::mainMenu);

  const console::Screen& screen = run.con.screen();
  EXPECT_EQ(cells(screen, 3, 44, 10), "31.12.1999");  // the display date of the entry
  const std::string time = cells(screen, 4, 37, 8);
  ASSERT_EQ(time.substr(0, 6), "00:00:");
  // The last row is the model's on 1999's count: day 366 and a few seconds.
  orbit::Look after;
  EXPECT_EQ(cells(screen, 9, 15, 50), modelRow(set, "01-01-2000", time, &after));
  EXPECT_NEAR(after.dayNumber, 366.0 + std::stoi(time.substr(6)) / 86400.0, 1e-6);
  // Orbit number and phase run on from the last second of 1999.
  orbit::Look before;
  modelRow(set, "12-31-1999", "23:59:59", &before);
  const float revolutions =
      after.orbitNumber * 256 + after.phase - (before.orbitNumber * 256 + before.phase);
  EXPECT_GE(revolutions, 0.0f);
  EXPECT_LE(revolutions, 2.0f);
}

}  // namespace
}  // namespace realtime
