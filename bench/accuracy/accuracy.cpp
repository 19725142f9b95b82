// How far each orbit model stands from the reference (python3-sgp4, run here as its own
// process) for a low orbit, a Molniya and a geostationary set of 2026, from a station at
// 40 N, 75 W: over the day that begins 0, 1, 3 and 7 days after the epoch, sampled every
// 30 s, the largest position error (in the station's frame), the largest pointing error
// while the satellite is up, and the largest AOS and LOS errors of the passes of that day.
//
// "record" is SGP4 on the element record alone, as for a slot without its whole set.
// Usage: accuracy (prints a table; the README's accuracy paragraph quotes it).

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "elements/whole_sets.hpp"
#include "orbit/instant.hpp"
#include "orbit/observer.hpp"
#include "orbit/propagator.hpp"
#include "passes/counted_looks.hpp"
#include "passes/pass_search.hpp"
#include "support/sets_2026.hpp"
#include "whole_set_input.hpp"

namespace {

using orbit::UtcSeconds;

struct Local {
  double e, n, u;  // km east, north and up of the station
};

Local localOf(double azimuth, double elevation, double range) {
  const double d = 3.141592653589793 / 180.0;
  return {range * std::cos(elevation * d) * std::sin(azimuth * d),
          range * std::cos(elevation * d) * std::cos(azimuth * d), range * std::sin(elevation * d)};
}

double distance(const Local& a, const Local& b) {
  return std::sqrt((a.e - b.e) * (a.e - b.e) + (a.n - b.n) * (a.n - b.n) +
                   (a.u - b.u) * (a.u - b.u));
}

double angle(const Local& a, const Local& b) {
  const double dot = a.e * b.e + a.n * b.n + a.u * b.u;
  const double na = std::sqrt(a.e * a.e + a.n * a.n + a.u * a.u);
  const double nb = std::sqrt(b.e * b.e + b.n * b.n + b.u * b.u);
  return std::acos(std::clamp(dot / (na * nb), -1.0, 1.0)) * 180.0 / 3.141592653589793;
}

struct Set {
  std::string name, tle;
  elements::WholeSet whole;
};

std::vector<Set> sets() {
  std::istringstream in(support::kSets2026);
  std::vector<Set> out;
  for (std::string name, l1, l2;
       std::getline(in, name) && std::getline(in, l1) && std::getline(in, l2);) {
    if (name == "AO-7") continue;  // one low orbit is enough here
    out.push_back(
        {name, name + "\n" + l1 + "\n" + l2 + "\n", elements_tool::wholeSetOfTle(l1, l2, name)});
  }
  return out;
}

struct Models {
  orbit::Observer classic, sgp4;
  std::unique_ptr<orbit::Propagator> classicModel, sgp4Model, recordModel;
};

}  // namespace

int main() {
  const std::string dir = std::filesystem::temp_directory_path() / "orbitdesk-accuracy";
  std::filesystem::create_directories(dir);
  orbit::GroundStation station;
  station.latitude = 40.0f;
  station.westLongitude = 75.0f;
  station.heightM = 100.0;

  std::printf("%-10s %4s  %-7s %10s %10s %8s %8s  %s\n", "set", "day", "model", "position",
              "pointing", "AOS", "LOS", "passes");
  for (const Set& set : sets()) {
    const orbit::ElementSet record = elements::recordElements(set.whole);
    orbit::SatelliteEntry entry;
    static_cast<orbit::ElementSet&>(entry) = record;
    Models m;
    m.classic = orbit::makeObserver(
        station, {.model = orbit::ModelChoice::classic, .years = orbit::YearSpan::extended});
    m.sgp4 = orbit::makeObserver(
        station, {.model = orbit::ModelChoice::sgp4, .years = orbit::YearSpan::extended});
    for (orbit::Observer* o : {&m.classic, &m.sgp4}) orbit::loadYears(*o, 26, 2026);
    m.classicModel = orbit::makePropagator(m.classic, entry);
    m.sgp4Model = orbit::makePropagator(m.sgp4, entry, elements::sgp4Elements(set.whole));
    m.recordModel = orbit::makePropagator(m.sgp4, entry);

    const auto epoch = elements::epochOfText(set.whole.epoch);
    const UtcSeconds epochT =
        orbit::utcSeconds({epoch->first, 1, 1, 0, 0, 0}) +
        static_cast<UtcSeconds>(std::llround((epoch->second - 1.0) * 86400.0));
    for (int day : {0, 1, 3, 7}) {
      const UtcSeconds from = epochT + day * orbit::kDaySeconds;
      std::string times;
      std::vector<UtcSeconds> instants;
      for (UtcSeconds t = from; t < from + orbit::kDaySeconds; t += 30) {
        instants.push_back(t);
        times += ' ';
        times += std::to_string(t);
      }
      const auto looks = support::runSgp4Reference(dir, "looks 40 -75 0.1" + times, set.tle);
      const auto passRows =
          support::runSgp4Reference(dir,
                                    "passes 40 -75 0.1 " + std::to_string(from) + " " +
                                        std::to_string(from + orbit::kDaySeconds),
                                    set.tle);
      if (looks.size() != instants.size()) {
        std::fprintf(stderr, "accuracy: python3-sgp4 (/usr/bin/python3) gave no reference\n");
        return 1;
      }
      // classic; sgp4 on the whole set; sgp4 on the record alone (no whole set: no drag).
      for (int which = 0; which < 3; ++which) {
        const orbit::Propagator& model =
            which == 0 ? *m.classicModel : (which == 1 ? *m.sgp4Model : *m.recordModel);
        double position = 0, pointing = 0;
        for (std::size_t k = 0; k < instants.size(); ++k) {
          const orbit::Look look = model.lookAt(instants[k]);
          const Local ref =
              localOf(std::stod(looks[k][3]), std::stod(looks[k][4]), std::stod(looks[k][5]));
          const Local got = localOf(look.azimuth, look.elevation, look.range);
          position = std::max(position, distance(ref, got));
          if (std::stod(looks[k][4]) >= 0.0) pointing = std::max(pointing, angle(ref, got));
        }
        // Passes of the day: each reference pass against the model's pass nearest to it.
        passes::CountedLooks counted(model);
        const passes::PassSearch found =
            passes::findPasses(counted, from, from + orbit::kDaySeconds, from - orbit::kDaySeconds,
                               from + 2 * orbit::kDaySeconds);
        long aos = 0, los = 0;
        int matched = 0;
        for (const auto& r : passRows) {
          const UtcSeconds refAos = std::stoll(r[2]), refLos = std::stoll(r[3]);
          const passes::Pass* best = nullptr;
          for (const passes::Pass& p : found.passes) {
            if (best == nullptr || std::llabs(p.aos.t - refAos) < std::llabs(best->aos.t - refAos))
              best = &p;
          }
          if (best == nullptr) continue;
          ++matched;
          aos = std::max(aos, static_cast<long>(std::llabs(best->aos.t - refAos)));
          los = std::max(los, static_cast<long>(std::llabs(best->los.t - refLos)));
        }
        char passText[64];
        if (passRows.empty()) {
          std::snprintf(passText, sizeof passText, "%s", found.alwaysUp ? "always up" : "none");
        } else {
          std::snprintf(passText, sizeof passText, "%d of %zu found, %zu listed", matched,
                        passRows.size(), found.passes.size());
        }
        std::printf("%-10s %4d  %-7s %8.3f km %8.4f deg %5ld s %5ld s  %s\n", set.name.c_str(), day,
                    which == 0 ? "classic" : (which == 1 ? "sgp4" : "record"), position, pointing,
                    aos, los, passText);
      }
    }
  }
  std::filesystem::remove_all(dir);
  return 0;
}
