#pragma once

// SGP4/SDP4: the analytic model element providers fit their sets with. Near-Earth orbits
// (period under 225 minutes) get the drag and zonal terms; deep-space orbits add the lunar
// and solar terms and the 12-hour and 24-hour resonances. WGS-72 constants, double
// precision, the improved operation mode (the sidereal angle of the epoch from the IAU-82
// formula). Depends on the standard library only.

#include <array>
#include <cstdint>

namespace orbit::sgp4 {

/// One mean element set as the providers publish it.
struct Elements {
  int epochYear = 2000;        // four digits
  double epochDay = 1.0;       // day of the year with its fraction, 1.0 = 1 January 0 h UTC
  double meanMotion = 0;       // revolutions per day
  double eccentricity = 0;     // 0 <= e < 1
  double inclination = 0;      // degrees
  double raan = 0;             // right ascension of the ascending node, degrees
  double argPerigee = 0;       // degrees
  double meanAnomaly = 0;      // degrees
  double bstar = 0;            // drag term, 1 / Earth radii
  double ndot = 0;             // first derivative of the mean motion / 2, rev/day^2
  double nddot = 0;            // second derivative of the mean motion / 6, rev/day^3
  std::int64_t catalogue = 0;  // catalogue number
};

/// The elements' epoch given as a Julian date (UTC), split as whole part and fraction to keep
/// its precision: `withJulianEpoch(e, 2461398.5, 0.25)` is 24 December 2026 06:00 UTC.
Elements withJulianEpoch(Elements elements, double julianDay, double fraction);

/// The Julian date (UTC) of the elements' epoch.
double epochJulianDate(const Elements& elements);

/// Why a set cannot be propagated. The numbers are the error codes of the model's 2006
/// revision, so they compare with other programs' reports.
enum class Status : std::uint8_t {
  ok = 0,
  meanEccentricityOutOfRange = 1,       // mean eccentricity >= 1 or < -0.001
  meanMotionNotPositive = 2,            // mean motion at or below zero
  perturbedEccentricityOutOfRange = 3,  // eccentricity after the lunar-solar terms
  semiLatusRectumNegative = 4,          // the orbit has no real shape any more
  decayed = 6,                          // the radius fell below the Earth's
  invalidElements = 7,                  // an element is not a finite number
  invalidTime = 8,                      // the time asked for is not a finite number
};

/// A short English description of a status: "satellite has decayed".
const char* describe(Status status);

using Vector = std::array<double, 3>;

/// One evaluation: TEME position (km) and velocity (km/s), meaningful when status is ok.
struct State {
  Status status = Status::ok;
  Vector position{};  // km
  Vector velocity{};  // km/s
};

/// The model's working set for one element set, computed once by `init`; each
/// `propagate` is then a pure function of the time, free of allocation.
class Propagator {
 public:
  /// Prepares the set and evaluates it at the epoch; the status says whether it can be
  /// propagated at all.
  Status init(const Elements& elements);

  /// Position and velocity at the given minutes since the epoch (negative before it). A
  /// resonant deep-space set keeps its integrator's last step for the next call, so one
  /// Propagator is not to be evaluated from two threads at once.
  State propagate(double minutesSinceEpoch) const;

  /// True when the set runs the deep-space model (period of 225 minutes or more).
  bool deepSpace() const { return deep_; }

  /// Mean motion after removing the first-order zonal term, radians per minute.
  double meanMotion() const { return no_; }

 private:
  // The resonance integrator's state: minutes from the epoch, mean longitude, mean motion;
  // and the rates at that state, kept until the next step since every evaluation within
  // half a day of it needs the same ones.
  struct Integrator {
    double atime = 0, xli = 0, xni = 0;
    bool ratesKnown = false;
    double xndt = 0, xldot = 0, xnddt = 0;
  };

  void initDeepSpace();
  void resonanceRates(const Integrator& it, double& xndt, double& xnddt) const;
  void deepSecular(double t, double& em, double& argpm, double& inclm, double& mm, double& nodem,
                   double& nm) const;
  // Also gives the sine and cosine of the perturbed inclination, and of the node where the
  // orbit normal gives them (below 0.2 radian of inclination).
  struct PeriodicAngles {
    double sinInc = 0, cosInc = 0, sinNode = 0, cosNode = 0;
    bool nodeKnown = false;
  };
  void deepPeriodic(double t, double& ep, double& inclp, double& nodep, double& argpp, double& mp,
                    PeriodicAngles& angles) const;

  Status initStatus_ = Status::invalidElements;
  bool deep_ = false;
  bool simple_ = false;  // perigee below 220 km or deep space: drop the higher drag terms

  // Mean elements at the epoch (radians, radians per minute).
  double epoch_ = 0, no_ = 0, ecco_ = 0, inclo_ = 0, nodeo_ = 0, argpo_ = 0, mo_ = 0;
  double bstar_ = 0, gsto_ = 0, ao_ = 0, sinio_ = 0, cosio_ = 0, ke_ = 0, invKe_ = 0;

  // Near-Earth secular and drag coefficients.
  double mdot_ = 0, argpdot_ = 0, nodedot_ = 0, nodecf_ = 0, omgcof_ = 0, xmcof_ = 0;
  double cc1_ = 0, cc4_ = 0, cc5_ = 0, t2cof_ = 0, t3cof_ = 0, t4cof_ = 0, t5cof_ = 0;
  double d2_ = 0, d3_ = 0, d4_ = 0, eta_ = 0, delmo_ = 0, sinmao_ = 0;
  double aycof_ = 0, xlcof_ = 0, con41_ = 0, x1mth2_ = 0, x7thm1_ = 0;

  // Deep-space lunar-solar coefficients, the Sun's beside the Moon's, as the evaluation
  // takes both bodies together: eccentricity (e2, e3), inclination (i2, i3), mean longitude
  // (l2, l3, l4), perigee (gh2, gh3, gh4), node (h2, h3); and the mean anomalies at the epoch.
  struct SunMoon {
    double sun = 0, moon = 0;
  };
  SunMoon e2_, e3_, i2_, i3_, l2_, l3_, l4_, gh2_, gh3_, gh4_, h2_, h3_, zmo_;
  // Deep-space secular rates.
  double dedt_ = 0, didt_ = 0, dmdt_ = 0, domdt_ = 0, dnodt_ = 0;
  // Resonance: 0 none, 1 one day (synchronous), 2 half a day.
  int resonance_ = 0;
  double d2201_ = 0, d2211_ = 0, d3210_ = 0, d3222_ = 0, d4410_ = 0, d4422_ = 0;
  double d5220_ = 0, d5232_ = 0, d5421_ = 0, d5433_ = 0;
  double del1_ = 0, del2_ = 0, del3_ = 0, xfact_ = 0, xlamo_ = 0;
  mutable Integrator integrator_;
};

/// Greenwich mean sidereal angle (radians, 0 up to 2 pi) at a Julian date of UT1, by the
/// IAU-82 formula.
double greenwichSiderealAngle(double julianDateUt1);

}  // namespace orbit::sgp4
