/*
 * Turns a snapshot of the followed satellite and its devices into the text rows of the station
 * strip. The helpers each format one kind of value, and the row builder joins their results behind
 * fixed labels, then cuts the rows to the width. Nothing is kept between calls, so the rows depend
 * on the given state and width alone. There are six rows in every case, since a missing satellite,
 * rotator or uplink still gets its row.
 */
#include "station_control/station_strip.hpp"

#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace station_control {
namespace {

// A format with a single conversion leaves `b` unused, which printf allows. Text beyond 63
// characters is cut.
std::string printed(const char* format, double a, double b = 0) {
  char text[64];
  std::snprintf(text, sizeof text, format, a, b);
  return text;
}

// Six decimals keep each single hertz visible: 145801790 gives "145.801790 MHz". Zero means no
// frequency and gives a dash.
std::string megahertz(double hz) {
  return hz > 0 ? printed("%.6f MHz", hz / 1e6) : std::string("-");
}

// Only the plus needs adding, as %ld writes the minus itself; zero stays unsigned.
std::string signedHz(long hz) {
  char text[32];
  std::snprintf(text, sizeof text, hz > 0 ? "+%ld Hz" : "%ld Hz", hz);
  return text;
}

// 3725 seconds gives "01:02:05": 3725 / 60 is 62, and 62 % 60 leaves 2 minutes.
std::string clock(long seconds) {
  char text[32];
  std::snprintf(text, sizeof text, "%02ld:%02ld:%02ld", seconds / 3600, seconds / 60 % 60,
                seconds % 60);
  return text;
}

std::string position(const std::optional<Position>& p) {
  if (!p) return "-";
  return printed("az %5.1f el %4.1f", static_cast<double>(p->azimuth),
                 static_cast<double>(p->elevation));
}

const char* linkState(bool there, bool open) {
  if (!there) return "none";
  return open ? "ok" : "lost";
}

std::string link(const char* label, bool there, bool open) {
  return std::string(label) + " " + linkState(there, open);
}

}  // namespace

std::vector<std::string> stationStrip(const StripState& state, int width) {
  const ControlStatus& s = state.status;
  std::vector<std::string> rows;
  if (state.satellite.empty()) {
    rows.push_back("Following  none (F10 on the map chooses a satellite)");
  } else if (state.plan) {
    rows.push_back("Following  " + state.satellite + "  plan " + std::to_string(state.planNumber) +
                   "/" + std::to_string(state.plans) + ": " + transponderFields(*state.plan));
  } else {
    rows.push_back("Following  " + state.satellite + "  beacon (no plan)");
  }
  rows.push_back(s.rotator ? "Rotator    target " + position(s.rotatorTarget) + "   read back " +
                                 position(s.rotatorAt)
                           : std::string("Rotator    none"));
  // Without a plan the satellite frequency and Doppler are dashes, while the radio frequency and
  // offset still show.
  const bool planned = state.plan.has_value();
  rows.push_back("Downlink   radio " + megahertz(static_cast<double>(s.downAtRadio)) +
                 "  satellite " + (planned ? megahertz(s.downAtSatellite) : "-") + "  Doppler " +
                 (planned ? signedHz(std::lround(s.downShift)) : "-") + "  offset " +
                 signedHz(s.downOffset));
  if (planned && state.plan->hasUplink()) {
    rows.push_back("Uplink     radio " + megahertz(static_cast<double>(s.upAtRadio)) +
                   "  satellite " + megahertz(s.upAtSatellite) + "  Doppler " +
                   signedHz(std::lround(s.upShift)) + "  offset " + signedHz(s.upOffset));
  } else {
    rows.push_back("Uplink     none");
  }
  std::string links = "Links      " + link("rotator", s.rotator, s.rotatorOpen) + "  " +
                      link("radio", s.radio, s.radioOpen);
  if (s.uplink) links += "  " + link("uplink radio", true, s.uplinkOpen);
  // LOS is tested first, so it wins if both times are set.
  if (state.toLos) {
    links += "   LOS in " + clock(*state.toLos);
  } else if (state.toAos) {
    links += "   AOS in " + clock(*state.toAos);
  }
  rows.push_back(links);
  rows.push_back("Keys       [ ] downlink offset  { } uplink offset  by " +
                 std::to_string(state.stepHz) + " Hz  p next plan");
  // Longer rows lose their right end; shorter ones are not padded.
  for (std::string& row : rows) {
    if (row.size() > static_cast<std::size_t>(width)) row.resize(static_cast<std::size_t>(width));
  }
  return rows;
}

}  // namespace station_control
