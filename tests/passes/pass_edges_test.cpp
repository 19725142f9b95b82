// The edges of the pass search: a grazing pass shorter than the coarse step at the first
// and the last sample of the span and elsewhere, passes cut by the span's start and end,
// passes too long to bound within the margins, and the minimum elevation exactly at a
// pass's highest point. The expected passes come from the realtime table's elevation read
// second by second.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "elements/element_record.hpp"
#include "orbit/instant.hpp"
#include "orbit/model.hpp"
#include "orbit/observer.hpp"
#include "passes_tool.hpp"
#include "station/station_record.hpp"
#include "support/worked_example.hpp"
#include "tool_run.hpp"

namespace {

using orbit::UtcSeconds;

UtcSeconds at(const char* iso) {
  return *orbit::parseIsoText(iso);
}

// A pass as the second-by-second reading finds it.
struct SeenPass {
  UtcSeconds aos = 0, highest = 0, los = 0;
  float aosAzimuth = 0, highestElevation = -91, losAzimuth = 0;
};

// The realtime table's fix of one satellite at whole seconds, from the clock's texts.
class Table {
 public:
  explicit Table(const orbit::SatelliteEntry& entry)
      : entry_(entry), observer_(orbit::makeObserver(worked::station(), {})) {
    orbit::loadSiderealTable(99, observer_.sidereal, orbit::YearSpan::classic);
  }
  orbit::SatelliteFix fix(UtcSeconds t) const {
    return orbit::realtimeFix(entry_, observer_.constants, observer_.vector, observer_.sidereal,
                              orbit::clockDateText(t), orbit::clockTimeText(t));
  }
  // Every pass that overlaps [from, to], read second by second from `before` to `after`.
  std::vector<SeenPass> passes(UtcSeconds before, UtcSeconds from, UtcSeconds to,
                               UtcSeconds after) const {
    std::vector<SeenPass> out;
    SeenPass p;
    bool wasUp = fix(before).elevation >= 0.0f;
    EXPECT_FALSE(wasUp) << "the reading must start below the horizon";
    for (UtcSeconds t = before + 1; t <= after; ++t) {
      const orbit::SatelliteFix f = fix(t);
      const bool isUp = f.elevation >= 0.0f;
      if (isUp && !wasUp) p = SeenPass{t, t, 0, f.azimuth, f.elevation, 0};
      if (isUp && f.elevation > p.highestElevation) {
        p.highest = t;
        p.highestElevation = f.elevation;
      }
      if (!isUp && wasUp) {
        p.los = t - 1;
        p.losAzimuth = fix(t - 1).azimuth;
        if (p.aos <= to && p.los >= from) out.push_back(p);
      }
      wasUp = isUp;
    }
    EXPECT_FALSE(wasUp) << "the reading must end below the horizon";
    return out;
  }

 private:
  mutable orbit::SatelliteEntry entry_;  // the fix keeps its prepared values in it
  orbit::Observer observer_;
};

// A low circular orbit whose track just touches the station's horizon on 1 December 1999
// near 15:34 UTC: a pass of a few seconds, its top a few thousandths of a degree up. The
// orbit count starts at 0, so it is fine enough for the elevation to move smoothly.
orbit::SatelliteEntry grazingOrbit() {
  orbit::SatelliteEntry e = worked::elementSet("GRAZE");
  e.epochYear = 99;
  e.epochDay = 335.0;
  e.inclination = 12.244f;
  e.eccentricity = 0.0f;
  e.meanMotion = 14.2;
  e.epochOrbit = 0.0f;
  return e;
}

orbit::SatelliteEntry workedIn1999() {
  orbit::SatelliteEntry e = worked::elementSet("WORKED");
  e.epochYear = 99;
  e.epochDay = 335.0;
  return e;
}

std::vector<passes_tool::ListedPass> search(const orbit::SatelliteEntry& entry, UtcSeconds start,
                                            UtcSeconds end, float minElevation = 0) {
  passes_tool::Request request;
  request.start = start;
  request.days = static_cast<double>(end - start) / orbit::kDaySeconds;
  request.minElevation = minElevation;
  return passes_tool::listPasses(request, {entry}, worked::station(), nullptr).passes;
}

void expectSame(const std::vector<passes_tool::ListedPass>& listed,
                const std::vector<SeenPass>& seen) {
  ASSERT_EQ(listed.size(), seen.size());
  for (std::size_t k = 0; k < seen.size(); ++k) {
    SCOPED_TRACE(orbit::isoText(seen[k].aos));
    const passes::Pass& p = listed[k].pass;
    EXPECT_EQ(orbit::isoText(p.aos.t), orbit::isoText(seen[k].aos));
    EXPECT_EQ(orbit::isoText(p.highest.t), orbit::isoText(seen[k].highest));
    EXPECT_EQ(orbit::isoText(p.los.t), orbit::isoText(seen[k].los));
    EXPECT_EQ(p.aos.azimuth, seen[k].aosAzimuth);
    EXPECT_EQ(p.highest.elevation, seen[k].highestElevation);
    EXPECT_EQ(p.los.azimuth, seen[k].losAzimuth);
  }
}

TEST(PassEdges, AGrazingPassShorterThanTheCoarseStepWhereverTheSpanStarts) {
  const Table table(grazingOrbit());
  const UtcSeconds around = at("1999-12-01T15:34:00Z");
  const std::vector<SeenPass> seen =
      table.passes(around - 1800, around - 1800, around + 1800, around + 1800);
  ASSERT_EQ(seen.size(), 1u);
  const SeenPass graze = seen[0];
  ASSERT_LT(graze.los - graze.aos, passes::kCoarseStep / 2);
  ASSERT_LT(graze.highestElevation, 0.01f);

  // Starts just before the AOS put the pass between the span's first two samples, the first
  // the higher one (so the first sample is the highest just below the horizon); the others
  // find it between later samples, or with a sample inside it.
  const UtcSeconds offsets[] = {1, 2, 5, 9, 20, 29, 31, 45, 600, 1234};
  for (const UtcSeconds before : offsets) {
    const UtcSeconds start = graze.aos - before;
    SCOPED_TRACE("span from " + orbit::isoText(start));
    if (before <= 5) {
      const float first = table.fix(start).elevation;
      ASSERT_LT(first, 0.0f);
      ASSERT_GT(first, -2.0f);
      ASSERT_LT(table.fix(start + passes::kCoarseStep).elevation, first);
    }
    expectSame(search(grazingOrbit(), start, start + 3600), seen);
  }

  // Spans that end at the pass, in it, or just after it list it whole.
  for (const UtcSeconds end : {graze.aos, graze.aos + 3, graze.los, graze.los + 1}) {
    SCOPED_TRACE("span to " + orbit::isoText(end));
    expectSame(search(grazingOrbit(), end - 3600, end), seen);
  }
  // A span that ends the second before the AOS, or starts the second after the LOS, has none.
  EXPECT_TRUE(search(grazingOrbit(), graze.aos - 3600, graze.aos - 1).empty());
  EXPECT_TRUE(search(grazingOrbit(), graze.los + 1, graze.los + 3600).empty());
}

TEST(PassEdges, PassesCutByTheSpanAreFollowedToTheirAosAndLos) {
  const Table table(workedIn1999());
  const UtcSeconds day = at("1999-12-02T00:00:00Z");
  // Read from a second below the horizon well before the day to one well after it.
  UtcSeconds before = day - 7200, after = day + orbit::kDaySeconds + 7200;
  while (table.fix(before).elevation >= 0.0f) --before;
  while (table.fix(after).elevation >= 0.0f) ++after;
  const std::vector<SeenPass> all = table.passes(before, before, after, after);
  ASSERT_GT(all.size(), 4u);

  // Spans from the middle of one pass to the middle of a later one, and from its AOS to
  // another's LOS exactly.
  const struct {
    UtcSeconds start, end;
  } spans[] = {
      {(all[1].aos + all[1].los) / 2, (all[3].aos + all[3].los) / 2},
      {all[1].los, all[3].aos},
      {all[1].los + 1, all[3].aos - 1},
      {all[0].aos, all[2].los},
  };
  for (const auto& span : spans) {
    SCOPED_TRACE(orbit::isoText(span.start) + " to " + orbit::isoText(span.end));
    expectSame(search(workedIn1999(), span.start, span.end),
               table.passes(before, span.start, span.end, after));
  }
}

// An orbit a little faster than the Earth turns, drifting east by 18 degrees a day: it
// stays above the horizon for days at a time.
orbit::SatelliteEntry driftingOrbit() {
  orbit::SatelliteEntry e = workedIn1999();
  e.name = "DRIFT";
  e.inclination = 0.0f;
  e.eccentricity = 0.0f;
  e.meanMotion = 1.05;
  e.epochOrbit = 0.0f;
  return e;
}

TEST(PassEdges, PassesLongerThanTheMarginsAreCountedNotListed) {
  const Table table(driftingOrbit());
  const auto up = [&](UtcSeconds t) { return table.fix(t).elevation >= 0.0f; };
  // Its first setting and its first rising after 1 December 1999, to ten minutes.
  const UtcSeconds from = at("1999-12-01T00:00:00Z");
  UtcSeconds sets = 0, rises = 0;
  for (UtcSeconds t = from; t < from + 20 * orbit::kDaySeconds && (sets == 0 || rises == 0);
       t += 600) {
    if (sets == 0 && up(t) && !up(t + 600)) sets = t;
    if (rises == 0 && !up(t) && up(t + 600)) rises = t + 600;
  }
  ASSERT_NE(sets, 0);
  ASSERT_NE(rises, 0);

  // A day's span around the setting, the satellite up for more than the margin of a day
  // before it; and one around the rising, up for more than a day after the span. Near the
  // horizon this slow satellite's elevation flickers across it for a minute or so; a
  // flicker found there may be listed as a pass of a second or two, but nothing else.
  const struct {
    const char* what;
    UtcSeconds start, upFrom, upTo, crossing;
  } cases[] = {
      {"setting", sets - 43200, sets - 43200 - passes::kPassMargin - 3600, sets, sets + 300},
      {"rising", rises - 43200, rises, rises + 43200 + passes::kPassMargin + 3600, rises - 300},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    for (UtcSeconds t = c.upFrom; t <= c.upTo; t += 60) ASSERT_TRUE(up(t)) << orbit::isoText(t);
    passes_tool::Request request;
    request.start = c.start;
    request.days = 1;
    const passes_tool::PassList list =
        passes_tool::listPasses(request, {driftingOrbit()}, worked::station(), nullptr);
    for (const auto& p : list.passes) {
      SCOPED_TRACE(orbit::isoText(p.pass.aos.t));
      EXPECT_LT(std::abs(p.pass.aos.t - c.crossing), 900);
      EXPECT_LT(p.pass.duration(), 60);
      EXPECT_FALSE(up(p.pass.aos.t - 1));
      EXPECT_FALSE(up(p.pass.los.t + 1));
    }
    EXPECT_TRUE(list.alwaysUp.empty());
    EXPECT_EQ(list.unbounded, 1);
  }
}

std::string exactText(float degrees) {
  char text[32];
  std::snprintf(text, sizeof text, "%.9g", static_cast<double>(degrees));
  return text;
}

TEST(PassEdges, TheMinimumElevationExactlyAtAPassHighestPoint) {
  const Table table(workedIn1999());
  const UtcSeconds start = at("1999-12-02T00:00:00Z");
  UtcSeconds before = start - 7200, after = start + orbit::kDaySeconds + 7200;
  while (table.fix(before).elevation >= 0.0f) --before;
  while (table.fix(after).elevation >= 0.0f) ++after;
  const std::vector<SeenPass> seen = table.passes(before, start, start + orbit::kDaySeconds, after);
  ASSERT_GT(seen.size(), 2u);

  // Through the command line, with an element file and a station file of these values.
  char dir[] = "/tmp/orbitdesk-pass-edges-XXXXXX";
  ASSERT_NE(mkdtemp(dir), nullptr);
  const std::string elementFile = std::string(dir) + "/SATKEP.DAT";
  const std::string stationFile = std::string(dir) + "/SATGRD.DAT";
  {
    std::ofstream out(elementFile, std::ios::binary);
    for (const orbit::ElementSet& set :
         {static_cast<orbit::ElementSet>(workedIn1999()), orbit::ElementSet{"END"}}) {
      const elements::ElementRecord record = elements::encodeElementRecord(set);
      out.write(reinterpret_cast<const char*>(record.data()), record.size());
    }
    const orbit::GroundStation g = worked::station();
    const station::StationBytes bytes = station::encodeStationRecord(station::StationRecord{
        "ODK1", "TESTFIELD", static_cast<float>(g.heightM), g.westLongitude, g.latitude});
    std::ofstream(stationFile, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), bytes.size());
  }
  const auto listedAos = [&](float minElevation) {
    const passes_test::Result r = passes_test::runTool(
        {"--start", orbit::isoText(start), "--csv", "--min-elevation", exactText(minElevation),
         "--elements", elementFile, "--station", stationFile});
    EXPECT_EQ(r.status, 0) << r.err;
    std::vector<std::string> aos;
    std::istringstream lines(r.out);
    std::string line;
    std::getline(lines, line);
    while (std::getline(lines, line)) aos.push_back(line.substr(7, 20));
    return aos;
  };

  // Each pass's highest elevation as the minimum lists that pass and every higher one; the
  // least step above it leaves that pass out.
  for (const SeenPass& p : seen) {
    SCOPED_TRACE(orbit::isoText(p.aos) + " up to " + exactText(p.highestElevation));
    std::vector<std::string> atLeast, higher;
    for (const SeenPass& q : seen) {
      if (q.highestElevation >= p.highestElevation) atLeast.push_back(orbit::isoText(q.aos));
      if (q.highestElevation > p.highestElevation) higher.push_back(orbit::isoText(q.aos));
    }
    EXPECT_EQ(listedAos(p.highestElevation), atLeast);
    EXPECT_EQ(listedAos(std::nextafter(p.highestElevation, 91.0f)), higher);
  }

  // The option's own range: 0 to 90 degrees, both ends taken.
  const struct {
    const char* degrees;
    int status;
    std::size_t passes;
  } limits[] = {{"0", 0, seen.size()}, {"90", 0, 0}, {"-0.000001", 2, 0}, {"90.000001", 2, 0}};
  for (const auto& l : limits) {
    SCOPED_TRACE(l.degrees);
    const passes_test::Result r =
        passes_test::runTool({"--start", orbit::isoText(start), "--csv", "--min-elevation",
                              l.degrees, "--elements", elementFile, "--station", stationFile});
    EXPECT_EQ(r.status, l.status) << r.err;
    if (l.status == 0) {
      EXPECT_EQ(static_cast<std::size_t>(std::count(r.out.begin(), r.out.end(), '\n')),
                l.passes + 1);
    } else {
      EXPECT_EQ(r.err,
                "orbitdesk-passes: --min-elevation wants degrees from 0 to 90 (see "
                "orbitdesk-passes --help)\n");
    }
  }
  std::filesystem::remove_all(dir);
}

}  // namespace
