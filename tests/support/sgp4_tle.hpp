#pragma once

// A two-line element set read into the SGP4 model's elements, for the tests and the
// benchmarks; the verification set's lines carry a start, stop and step after column 69.

#include <cmath>
#include <sstream>
#include <string>

#include "orbit/sgp4/sgp4.hpp"

namespace orbit::sgp4 {

inline double tleField(const std::string& line, std::size_t from, std::size_t length) {
  return std::stod(line.substr(from, length));
}

// "ddddd-e" or " ddddd+e" with an implied leading decimal point: 0.ddddd x 10^e.
inline double impliedDecimal(const std::string& text) {
  std::string t = text;
  while (!t.empty() && t.front() == ' ') t.erase(0, 1);
  double sign = 1.0;
  if (!t.empty() && (t.front() == '-' || t.front() == '+')) {
    if (t.front() == '-') sign = -1.0;
    t.erase(0, 1);
  }
  const std::size_t e = t.find_first_of("+-");
  const double mantissa = std::stod("0." + t.substr(0, e));
  const int exponent = e == std::string::npos ? 0 : std::stoi(t.substr(e));
  return sign * mantissa * std::pow(10.0, exponent);
}

struct TleSpan {
  Elements elements;
  double start = 0, stop = 0, step = 0;  // minutes, when the line gives them
};

// line 1: catalogue 3-7, epoch year 18-19, day 20-31, ndot 33-42, nddot 44-51, bstar 53-60;
// line 2: inclination 8-15, node 17-24, eccentricity 26-32, perigee 34-41, anomaly 43-50,
// mean motion 52-62, then the optional start, stop and step (zero-based columns).
inline TleSpan readTleSpan(const std::string& line1, const std::string& line2) {
  TleSpan s;
  Elements& e = s.elements;
  e.catalogue = std::stol(line1.substr(2, 5));
  const int year = std::stoi(line1.substr(18, 2));
  e.epochYear = year < 57 ? 2000 + year : 1900 + year;
  e.epochDay = tleField(line1, 20, 12);
  e.ndot = tleField(line1, 33, 10);
  e.nddot = impliedDecimal(line1.substr(44, 8));
  e.bstar = impliedDecimal(line1.substr(53, 8));
  e.inclination = tleField(line2, 8, 8);
  e.raan = tleField(line2, 17, 8);
  e.eccentricity = std::stod("0." + line2.substr(26, 7));
  e.argPerigee = tleField(line2, 34, 8);
  e.meanAnomaly = tleField(line2, 43, 8);
  e.meanMotion = tleField(line2, 52, 11);
  if (line2.size() > 69) {
    std::istringstream span(line2.substr(69));
    span >> s.start >> s.stop >> s.step;
  }
  return s;
}

}  // namespace orbit::sgp4
