// The model's initialisation and its evaluation at an instant, near-Earth part. The names of
// the working quantities follow the published equations (C1, D2, eta, ...), so each line
// can be read against them.

#include "orbit/sgp4/sgp4.hpp"

#include <cmath>

#include "orbit/sgp4/angles.hpp"
#include "orbit/sgp4/constants.hpp"

namespace orbit::sgp4 {

using namespace detail;

namespace {

bool finite(const Elements& e) {
  return std::isfinite(e.epochDay) && std::isfinite(e.meanMotion) &&
         std::isfinite(e.eccentricity) && std::isfinite(e.inclination) && std::isfinite(e.raan) &&
         std::isfinite(e.argPerigee) && std::isfinite(e.meanAnomaly) && std::isfinite(e.bstar) &&
         e.epochYear > 1900 && e.epochYear < 2200;
}

// Leap days in the years before the given one (proleptic Gregorian).
long leapDaysBefore(long year) {
  return (year - 1) / 4 - (year - 1) / 100 + (year - 1) / 400;
}

// Days from 31 December 1949 0 h to 0 January of the year (31 December of the one before).
double daysTo1950Base(int year) {
  return static_cast<double>(365L * (year - 1950L) + leapDaysBefore(year) - leapDaysBefore(1950));
}

constexpr double kJulianDate1950 = 2433281.5;  // 31 December 1949 0 h

}  // namespace

Elements withJulianEpoch(Elements elements, double julianDay, double fraction) {
  // Count from 1950 in two parts so the fraction keeps its digits.
  const double whole = std::floor(julianDay - kJulianDate1950);
  const double days = (whole + ((julianDay - kJulianDate1950) - whole)) + fraction;
  int year = 1950;
  // Day 1.0 is 1 January 0 h.
  while (days >= daysTo1950Base(year + 1) + 1.0) ++year;
  while (days < daysTo1950Base(year) + 1.0) --year;
  elements.epochYear = year;
  elements.epochDay = days - daysTo1950Base(year);
  return elements;
}

double epochJulianDate(const Elements& elements) {
  return kJulianDate1950 + daysTo1950Base(elements.epochYear) + elements.epochDay;
}

const char* describe(Status status) {
  switch (status) {
    case Status::ok:
      return "no error";
    case Status::meanEccentricityOutOfRange:
      return "mean eccentricity out of range";
    case Status::meanMotionNotPositive:
      return "mean motion below zero";
    case Status::perturbedEccentricityOutOfRange:
      return "perturbed eccentricity out of range";
    case Status::semiLatusRectumNegative:
      return "semi-latus rectum below zero";
    case Status::decayed:
      return "satellite has decayed";
    case Status::invalidElements:
      return "elements are not finite numbers";
    case Status::invalidTime:
      return "time is not a finite number";
  }
  return "unknown error";
}

Status Propagator::init(const Elements& elements) {
  *this = Propagator{};
  if (!finite(elements)) return initStatus_ = Status::invalidElements;
  if (elements.meanMotion <= 0) return initStatus_ = Status::meanMotionNotPositive;
  if (elements.eccentricity < 0 || elements.eccentricity >= 1) {
    return initStatus_ = Status::meanEccentricityOutOfRange;
  }
  const double ke = xke();
  ke_ = ke;
  invKe_ = 1.0 / ke;

  // Elements in the model's units.
  // The epoch passes through a Julian date, as in the programs the model's verification
  // output comes from: near-parabolic orbits magnify that rounding to micrometres.
  epoch_ = epochJulianDate(elements) - kJulianDate1950;
  const double noKozai = elements.meanMotion / kMinutesPerRadianDay;
  ecco_ = elements.eccentricity;
  inclo_ = elements.inclination * kDegree;
  nodeo_ = elements.raan * kDegree;
  argpo_ = elements.argPerigee * kDegree;
  mo_ = elements.meanAnomaly * kDegree;
  bstar_ = elements.bstar;

  // Recover the original mean motion and semi-major axis from the published (Kozai) one.
  const double eccsq = ecco_ * ecco_;
  const double omeosq = 1.0 - eccsq;
  const double rteosq = std::sqrt(omeosq);
  const double cosio = std::cos(inclo_);
  const double cosio2 = cosio * cosio;
  const double ak = std::pow(ke / noKozai, kTwoThirds);
  const double d1 = 0.75 * kJ2 * (3.0 * cosio2 - 1.0) / (rteosq * omeosq);
  double del = d1 / (ak * ak);
  const double adel = ak * (1.0 - del * del - del * (1.0 / 3.0 + 134.0 * del * del / 81.0));
  del = d1 / (adel * adel);
  no_ = noKozai / (1.0 + del);
  const double ao = std::pow(ke / no_, kTwoThirds);
  ao_ = ao;
  const double sinio = std::sin(inclo_);
  sinio_ = sinio;
  cosio_ = cosio;
  const double po = ao * omeosq;
  const double con42 = 1.0 - 5.0 * cosio2;
  con41_ = -con42 - cosio2 - cosio2;
  const double posq = po * po;
  const double rp = ao * (1.0 - ecco_);
  gsto_ = greenwichSiderealAngle(epochJulianDate(elements));

  // Drag: the atmosphere's density parameter s and (q0 - s)^4, lowered for a low perigee.
  const double ss = 78.0 / kEarthRadius + 1.0;
  const double qzms2t = std::pow((120.0 - 78.0) / kEarthRadius, 4.0);
  simple_ = rp < (220.0 / kEarthRadius + 1.0);
  double sfour = ss;
  double qzms24 = qzms2t;
  const double perigee = (rp - 1.0) * kEarthRadius;
  if (perigee < 156.0) {
    sfour = perigee - 78.0;
    if (perigee < 98.0) sfour = 20.0;
    qzms24 = std::pow((120.0 - sfour) / kEarthRadius, 4.0);
    sfour = sfour / kEarthRadius + 1.0;
  }
  const double pinvsq = 1.0 / posq;
  const double tsi = 1.0 / (ao - sfour);
  eta_ = ao * ecco_ * tsi;
  const double etasq = eta_ * eta_;
  const double eeta = ecco_ * eta_;
  const double psisq = std::fabs(1.0 - etasq);
  const double coef = qzms24 * std::pow(tsi, 4.0);
  const double coef1 = coef / std::pow(psisq, 3.5);
  const double cc2 = coef1 * no_ *
                     (ao * (1.0 + 1.5 * etasq + eeta * (4.0 + etasq)) +
                      0.375 * kJ2 * tsi / psisq * con41_ * (8.0 + 3.0 * etasq * (8.0 + etasq)));
  cc1_ = bstar_ * cc2;
  double cc3 = 0.0;
  if (ecco_ > 1.0e-4) cc3 = -2.0 * coef * tsi * kJ3OverJ2 * no_ * sinio / ecco_;
  x1mth2_ = 1.0 - cosio2;
  cc4_ = 2.0 * no_ * coef1 * ao * omeosq *
         (eta_ * (2.0 + 0.5 * etasq) + ecco_ * (0.5 + 2.0 * etasq) -
          kJ2 * tsi / (ao * psisq) *
              (-3.0 * con41_ * (1.0 - 2.0 * eeta + etasq * (1.5 - 0.5 * eeta)) +
               0.75 * x1mth2_ * (2.0 * etasq - eeta * (1.0 + etasq)) * std::cos(2.0 * argpo_)));
  cc5_ = 2.0 * coef1 * ao * omeosq * (1.0 + 2.75 * (etasq + eeta) + eeta * etasq);

  // Secular rates of the mean anomaly, the perigee and the node.
  const double cosio4 = cosio2 * cosio2;
  const double temp1 = 1.5 * kJ2 * pinvsq * no_;
  const double temp2 = 0.5 * temp1 * kJ2 * pinvsq;
  const double temp3 = -0.46875 * kJ4 * pinvsq * pinvsq * no_;
  mdot_ = no_ + 0.5 * temp1 * rteosq * con41_ +
          0.0625 * temp2 * rteosq * (13.0 - 78.0 * cosio2 + 137.0 * cosio4);
  argpdot_ = -0.5 * temp1 * con42 + 0.0625 * temp2 * (7.0 - 114.0 * cosio2 + 395.0 * cosio4) +
             temp3 * (3.0 - 36.0 * cosio2 + 49.0 * cosio4);
  const double xhdot1 = -temp1 * cosio;
  nodedot_ =
      xhdot1 + (0.5 * temp2 * (4.0 - 19.0 * cosio2) + 2.0 * temp3 * (3.0 - 7.0 * cosio2)) * cosio;
  omgcof_ = bstar_ * cc3 * std::cos(argpo_);
  if (ecco_ > 1.0e-4) xmcof_ = -kTwoThirds * coef * bstar_ / eeta;
  nodecf_ = 3.5 * omeosq * xhdot1 * cc1_;
  t2cof_ = 1.5 * cc1_;
  // Long-period terms; the divisor is kept away from zero for a retrograde equatorial orbit.
  const double onePlusCos = std::fabs(cosio + 1.0) > 1.5e-12 ? (1.0 + cosio) : 1.5e-12;
  xlcof_ = -0.25 * kJ3OverJ2 * sinio * (3.0 + 5.0 * cosio) / onePlusCos;
  aycof_ = -0.5 * kJ3OverJ2 * sinio;
  delmo_ = std::pow(1.0 + eta_ * std::cos(mo_), 3.0);
  sinmao_ = std::sin(mo_);
  x7thm1_ = 7.0 * cosio2 - 1.0;

  // A period of 225 minutes or more: the deep-space terms, without the higher drag terms.
  if (kTwoPi / no_ >= 225.0) {
    deep_ = true;
    simple_ = true;
    initDeepSpace();
  }

  if (!simple_) {
    const double cc1sq = cc1_ * cc1_;
    d2_ = 4.0 * ao * tsi * cc1sq;
    const double temp = d2_ * tsi * cc1_ / 3.0;
    d3_ = (17.0 * ao + sfour) * temp;
    d4_ = 0.5 * temp * ao * tsi * (221.0 * ao + 31.0 * sfour) * cc1_;
    t3cof_ = d2_ + 2.0 * cc1sq;
    t4cof_ = 0.25 * (3.0 * d3_ + cc1_ * (12.0 * d2_ + 10.0 * cc1sq));
    t5cof_ = 0.2 *
             (3.0 * d4_ + 12.0 * cc1_ * d3_ + 6.0 * d2_ * d2_ + 15.0 * cc1sq * (2.0 * d2_ + cc1sq));
  }

  initStatus_ = Status::ok;
  initStatus_ = propagate(0.0).status;
  return initStatus_;
}

State Propagator::propagate(double t) const {
  State out;
  if (initStatus_ != Status::ok || !std::isfinite(t)) {
    out.status = initStatus_ != Status::ok ? initStatus_ : Status::invalidTime;
    return out;
  }
  const double ke = ke_;

  // Secular gravity and drag.
  const double xmdf = mo_ + mdot_ * t;
  const double argpdf = argpo_ + argpdot_ * t;
  const double nodedf = nodeo_ + nodedot_ * t;
  double argpm = argpdf;
  double mm = xmdf;
  const double t2 = t * t;
  double nodem = nodedf + nodecf_ * t2;
  double tempa = 1.0 - cc1_ * t;
  double tempe = bstar_ * cc4_ * t;
  double templ = t2cof_ * t2;
  if (!simple_) {
    const SinCos scm = sinCos(xmdf);
    const double delomg = omgcof_ * t;
    const double delmtemp = 1.0 + eta_ * scm.c;
    const double delm = xmcof_ * (delmtemp * delmtemp * delmtemp - delmo_);
    const double temp = delomg + delm;
    mm = xmdf + temp;
    argpm = argpdf - temp;
    const double t3 = t2 * t;
    const double t4 = t3 * t;
    tempa = tempa - d2_ * t2 - d3_ * t3 - d4_ * t4;
    tempe = tempe + bstar_ * cc5_ * (sinCosPlus(scm, xmdf, temp).s - sinmao_);
    templ = templ + t3cof_ * t3 + t4 * (t4cof_ + t * t5cof_);
  }

  double nm = no_;
  double em = ecco_;
  double inclm = inclo_;
  double am = ao_ * tempa * tempa;
  if (deep_) {
    deepSecular(t, em, argpm, inclm, mm, nodem, nm);
    if (!(nm > 0.0)) {
      out.status = Status::meanMotionNotPositive;
      return out;
    }
    // (ke / nm)^(2/3) as the epoch's semi-major axis times (no / nm)^(2/3); the resonances
    // move the mean motion by little, so the binomial series serves where it can.
    const double d = no_ / nm - 1.0;
    const double ratio =
        std::fabs(d) < 1e-3
            ? 1.0 + d * (2.0 / 3.0 + d * (-1.0 / 9.0 + d * (4.0 / 81.0 + d * (-7.0 / 243.0 +
                                                                              d * (14.0 / 729.0)))))
            : std::cbrt((no_ / nm) * (no_ / nm));
    am = ao_ * ratio * tempa * tempa;
  }
  nm = ke / (am * std::sqrt(am));
  em = em - tempe;
  if (!(em < 1.0 && em >= -0.001)) {
    out.status = Status::meanEccentricityOutOfRange;
    return out;
  }
  if (em < 1.0e-6) em = 1.0e-6;
  mm = mm + no_ * templ;
  double xlm = mm + argpm + nodem;
  nodem = reduced(nodem);
  argpm = reduced(argpm);
  xlm = reduced(xlm);
  mm = reduced(xlm - argpm - nodem);

  // Lunar-solar periodics.
  double ep = em;
  double xincp = inclm;
  double argpp = argpm;
  double nodep = nodem;
  double mp = mm;
  SinCos scip{sinio_, cosio_};
  double aycof = aycof_;
  double xlcof = xlcof_;
  PeriodicAngles angles;
  SinCos scnodep{};
  bool nodeKnown = false;
  if (deep_) {
    deepPeriodic(t, ep, xincp, nodep, argpp, mp, angles);
    scip = {angles.sinInc, angles.cosInc};
    scnodep = {angles.sinNode, angles.cosNode};
    nodeKnown = angles.nodeKnown;
    if (xincp < 0.0) {
      xincp = -xincp;
      scip.s = -scip.s;
      scnodep = {-scnodep.s, -scnodep.c};
      nodep = nodep + kPi;
      argpp = argpp - kPi;
    }
    if (!(ep >= 0.0 && ep <= 1.0)) {
      out.status = Status::perturbedEccentricityOutOfRange;
      return out;
    }
    aycof = -0.5 * kJ3OverJ2 * scip.s;
    const double onePlusCos = std::fabs(scip.c + 1.0) > 1.5e-12 ? (1.0 + scip.c) : 1.5e-12;
    xlcof = -0.25 * kJ3OverJ2 * scip.s * (3.0 + 5.0 * scip.c) / onePlusCos;
  }
  const double sinip = scip.s;
  const double cosip = scip.c;

  // Long-period periodics. The sines and cosines of the perigee and of the argument of
  // latitude mp + argpp are taken together: the long-period term turns the latter by little
  // into the first estimate of Kepler's equation.
  const SinCosPair scwl = sinCos(Pair{argpp, mp + argpp});
  const SinCos scw{scwl.s[0], scwl.c[0]};
  const double axnl = ep * scw.c;
  double temp = 1.0 / (am * (1.0 - ep * ep));
  const double aynl = ep * scw.s + temp * aycof;
  const double longPeriod = temp * xlcof * axnl;
  const double xl = mp + argpp + nodep + longPeriod;

  // Kepler's equation in the elements (axnl, aynl): E - axnl sin E + aynl cos E = u, by
  // Halley's steps (Newton's with the second derivative), each at most 0.95 radian, at most
  // ten; the sine and cosine of each new estimate follow from the last by the addition
  // theorem.
  const double u = reduced(xl - nodep);
  double eo1 = u;
  SinCos sce = std::fabs(longPeriod) < 0.01 ? turnedBy(SinCos{scwl.s[1], scwl.c[1]}, longPeriod)
                                            : sinCos(eo1);
  double tem5 = 9999.9;
  for (int k = 1;; ++k) {
    const double f = u - aynl * sce.c + axnl * sce.s - eo1;  // minus the residual
    const double f1 = 1.0 - sce.c * axnl - sce.s * aynl;     // the derivative
    const double f2 = axnl * sce.s - aynl * sce.c;           // the second derivative
    // Far from the root of a near-parabolic orbit Halley's denominator can vanish: Newton.
    const double halley = 2.0 * f1 * f1 + f * f2;
    tem5 = halley > f1 * f1 ? 2.0 * f * f1 / halley : f / f1;
    if (std::fabs(tem5) >= 0.95) tem5 = tem5 > 0.0 ? 0.95 : -0.95;
    if (std::fabs(tem5) < 1.0e-12 || k == 10) break;
    sce = sinCosPlus(sce, eo1, tem5);
    eo1 = eo1 + tem5;
  }
  const double sineo1 = sce.s;
  const double coseo1 = sce.c;

  // Short-period preliminary quantities.
  const double ecose = axnl * coseo1 + aynl * sineo1;
  const double esine = axnl * sineo1 - aynl * coseo1;
  const double el2 = axnl * axnl + aynl * aynl;
  const double pl = am * (1.0 - el2);
  if (!(pl >= 0.0)) {
    out.status = Status::semiLatusRectumNegative;
    return out;
  }
  const double rl = am * (1.0 - ecose);
  const double invRl = 1.0 / rl;
  const double rdotl = std::sqrt(am) * esine * invRl;
  const double rvdotl = std::sqrt(pl) * invRl;
  const double betal = std::sqrt(1.0 - el2);
  temp = esine / (1.0 + betal);
  const double sinu = am * invRl * (sineo1 - aynl - axnl * temp);
  const double cosu = am * invRl * (coseo1 - axnl + aynl * temp);
  const double invNorm = 1.0 / std::sqrt(sinu * sinu + cosu * cosu);
  const SinCos scu{sinu * invNorm, cosu * invNorm};
  const double sin2u = (cosu + cosu) * sinu;
  const double cos2u = 1.0 - 2.0 * sinu * sinu;
  temp = 1.0 / pl;
  const double temp1 = 0.5 * kJ2 * temp;
  const double temp2 = temp1 * temp;

  // Short-period periodics; deep space takes the factors of the perturbed inclination.
  double con41 = con41_;
  double x1mth2 = x1mth2_;
  double x7thm1 = x7thm1_;
  if (deep_) {
    const double cosisq = cosip * cosip;
    con41 = 3.0 * cosisq - 1.0;
    x1mth2 = 1.0 - cosisq;
    x7thm1 = 7.0 * cosisq - 1.0;
  }
  const double mrt = rl * (1.0 - 1.5 * temp2 * betal * con41) + 0.5 * temp1 * x1mth2 * cos2u;
  const double dsu = -0.25 * temp2 * x7thm1 * sin2u;
  const double dnode = 1.5 * temp2 * cosip * sin2u;
  const double dinc = 1.5 * temp2 * cosip * sinip * cos2u;
  const double mvt = rdotl - nm * temp1 * x1mth2 * sin2u * invKe_;
  const double rvdot = rvdotl + nm * temp1 * (x1mth2 * cos2u + 1.5 * con41) * invKe_;

  // Orientation vectors, then position and velocity in km and km/s.
  const SinCos scsu =
      std::fabs(dsu) < 0.01 ? turnedBy(scu, dsu) : sinCos(std::atan2(scu.s, scu.c) + dsu);
  const SinCos scnode = sinCosPlus(nodeKnown ? scnodep : sinCos(nodep), nodep, dnode);
  const SinCos scinc = sinCosPlus(scip, xincp, dinc);
  const double sinsu = scsu.s, cossu = scsu.c;
  const double snod = scnode.s, cnod = scnode.c;
  const double sini = scinc.s, cosi = scinc.c;
  const double xmx = -snod * cosi;
  const double xmy = cnod * cosi;
  const Vector uv{xmx * sinsu + cnod * cossu, xmy * sinsu + snod * cossu, sini * sinsu};
  const Vector vv{xmx * cossu - cnod * sinsu, xmy * cossu - snod * sinsu, sini * cossu};
  const double kmPerSecond = kEarthRadius * ke / 60.0;
  for (int i = 0; i < 3; ++i) {
    out.position[i] = mrt * uv[i] * kEarthRadius;
    out.velocity[i] = (mvt * uv[i] + rvdot * vv[i]) * kmPerSecond;
  }
  if (mrt < 1.0) {
    out.status = Status::decayed;
  } else if (!(std::isfinite(out.position[0]) && std::isfinite(out.position[1]) &&
               std::isfinite(out.position[2]) && std::isfinite(out.velocity[0]) &&
               std::isfinite(out.velocity[1]) && std::isfinite(out.velocity[2]))) {
    out.status = Status::invalidElements;
  }
  if (out.status != Status::ok) out.position = out.velocity = Vector{};
  return out;
}

double greenwichSiderealAngle(double julianDateUt1) {
  const double tut1 = (julianDateUt1 - 2451545.0) / 36525.0;
  // Seconds of sidereal time.
  const double seconds = -6.2e-6 * tut1 * tut1 * tut1 + 0.093104 * tut1 * tut1 +
                         (876600.0 * 3600.0 + 8640184.812866) * tut1 + 67310.54841;
  double angle = std::fmod(seconds * kDegree / 240.0, kTwoPi);
  if (angle < 0.0) angle += kTwoPi;
  return angle;
}

}  // namespace orbit::sgp4
