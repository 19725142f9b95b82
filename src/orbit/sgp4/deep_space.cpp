// The deep-space part of the model: the lunar and solar terms (secular and periodic) and
// the resonances of 24-hour and 12-hour orbits, integrated from the epoch in half-day steps.

#include <cmath>

#include "orbit/sgp4/angles.hpp"
#include "orbit/sgp4/constants.hpp"
#include "orbit/sgp4/sgp4.hpp"

namespace orbit::sgp4 {

using namespace detail;

namespace {

constexpr double kZes = 0.01675;  // eccentricity of the Sun's apparent orbit
constexpr double kZel = 0.05490;  // eccentricity of the Moon's orbit
// Mean motions of the Sun (kZns) and the Moon (kZnl) in radians per minute. They must agree with
// the daily rates behind zmo_ in initDeepSpace: 1.19459e-5 * 1440 is 0.017202, and 1.5835218e-4 *
// 1440 is 0.228027, which is 0.22997150 less the 0.0019443680 of gam.
constexpr double kZns = 1.19459e-5;
constexpr double kZnl = 1.5835218e-4;
constexpr double kRptim = 4.37526908801129966e-3;  // Earth's rotation, radians per minute
constexpr double kStep = 720.0;                    // integrator step, minutes
constexpr double kStep2 = 259200.0;                // kStep^2 / 2

// The lunar or solar perturbation factors of one body over the orbit (s1..s7, z1..z33).
struct BodyFactors {
  // s1 to s4 carry the body's strength and the size and shape of the orbit; s5 to s7 are pure
  // geometry.
  double s1, s2, s3, s4, s5, s6, s7;
  double z1, z2, z3, z11, z12, z13, z21, z22, z23, z31, z32, z33;
};

// The orbit's orientation and shape as the third-body factors need them.
struct OrbitShape {
  // The sines and cosines are of the inclination and the argument of perigee; betasq is 1 - e^2,
  // rtemsq its root and xnoi the reciprocal of the mean motion. The eccentricity must stay below
  // 1, because bodyFactors divides by rtemsq.
  double sinim, cosim, sinomm, cosomm, em, emsq, betasq, rtemsq, xnoi;
};

// One body given by the direction cosines of its orbit (g: perigee, i: inclination,
// h: node relative to the satellite's node) and its strength cc.
BodyFactors bodyFactors(const OrbitShape& o, double zcosg, double zsing, double zcosi, double zsini,
                        double zcosh, double zsinh, double cc) {
  // The body's perigee direction (a1, a2, a5) and the direction 90 degrees ahead of it (a3, a4,
  // a6), seen from the satellite's orbit: along its node, in its plane across the node, and along
  // its normal. a7 to a10 are the same directions before the tilt by the satellite's inclination.
  const double a1 = zcosg * zcosh + zsing * zcosi * zsinh;
  const double a3 = -zsing * zcosh + zcosg * zcosi * zsinh;
  const double a7 = -zcosg * zsinh + zsing * zcosi * zcosh;
  const double a8 = zsing * zsini;
  const double a9 = zsing * zsinh + zcosg * zcosi * zcosh;
  const double a10 = zcosg * zsini;
  const double a2 = o.cosim * a7 + o.sinim * a8;
  const double a4 = o.cosim * a9 + o.sinim * a10;
  const double a5 = -o.sinim * a7 + o.cosim * a8;
  const double a6 = -o.sinim * a9 + o.cosim * a10;

  // The in-plane parts turned on by the argument of perigee: x1 and x2 lie along the satellite's
  // perigee, x3 and x4 across it. x5 to x8 are the normal parts times its sine or cosine.
  const double x1 = a1 * o.cosomm + a2 * o.sinomm;
  const double x2 = a3 * o.cosomm + a4 * o.sinomm;
  const double x3 = -a1 * o.sinomm + a2 * o.cosomm;
  const double x4 = -a3 * o.sinomm + a4 * o.cosomm;
  const double x5 = a5 * o.sinomm;
  const double x6 = a6 * o.sinomm;
  const double x7 = a5 * o.cosomm;
  const double x8 = a6 * o.cosomm;

  BodyFactors f{};
  const double emsq = o.emsq;
  // z31 to z33 come first because z1 to z3 are built from them, here and again below.
  f.z31 = 12.0 * x1 * x1 - 3.0 * x3 * x3;
  f.z32 = 24.0 * x1 * x2 - 6.0 * x3 * x4;
  f.z33 = 12.0 * x2 * x2 - 3.0 * x4 * x4;
  f.z1 = 3.0 * (a1 * a1 + a2 * a2) + f.z31 * emsq;
  f.z2 = 6.0 * (a1 * a3 + a2 * a4) + f.z32 * emsq;
  f.z3 = 3.0 * (a3 * a3 + a4 * a4) + f.z33 * emsq;
  f.z11 = -6.0 * a1 * a5 + emsq * (-24.0 * x1 * x7 - 6.0 * x3 * x5);
  f.z12 =
      -6.0 * (a1 * a6 + a3 * a5) + emsq * (-24.0 * (x2 * x7 + x1 * x8) - 6.0 * (x3 * x6 + x4 * x5));
  f.z13 = -6.0 * a3 * a6 + emsq * (-24.0 * x2 * x8 - 6.0 * x4 * x6);
  f.z21 = 6.0 * a2 * a5 + emsq * (24.0 * x1 * x5 - 6.0 * x3 * x7);
  f.z22 =
      6.0 * (a4 * a5 + a2 * a6) + emsq * (24.0 * (x2 * x5 + x1 * x6) - 6.0 * (x4 * x7 + x3 * x8));
  f.z23 = 6.0 * a4 * a6 + emsq * (24.0 * x2 * x6 - 6.0 * x4 * x8);
  // The right side reads the first value of z1, so this may run once only. With betasq = 1 - e^2
  // the weight of z31 adds up to 2 e^2 + 1 - e^2 = 1 + e^2, giving z1 = 6 (a1^2 + a2^2) + (1 +
  // e^2) z31.
  f.z1 = f.z1 + f.z1 + o.betasq * f.z31;
  f.z2 = f.z2 + f.z2 + o.betasq * f.z32;
  f.z3 = f.z3 + f.z3 + o.betasq * f.z33;
  // s3 is the base of the other strengths, and s1 needs s4, so the order counts. For a circular
  // orbit s1 is 0, and with it the body's secular and periodic effect on the eccentricity.
  f.s3 = cc * o.xnoi;
  f.s2 = -0.5 * f.s3 / o.rtemsq;
  f.s4 = f.s3 * o.rtemsq;
  f.s1 = -15.0 * o.em * f.s4;
  f.s5 = x1 * x3 + x2 * x4;
  f.s6 = x2 * x3 + x1 * x4;
  f.s7 = x2 * x4 - x1 * x3;
  return f;
}

// Near an equatorial orbit (within 3 degrees) the node rate of a third body is dropped.
bool nearEquatorial(double incl) {
  // Both ends count, since the sine of the inclination, by which the node rate is divided,
  // vanishes at 0 and at 180 degrees alike.
  return incl < 5.2359877e-2 || incl > kPi - 5.2359877e-2;
}

}  // namespace

// Prepares what deepSecular and deepPeriodic read. The epoch elements, the sidereal angle gsto_
// and the rates mdot_, argpdot_ and nodedot_ must be set before, and no_ must not be 0, as its
// reciprocal scales the body factors.
void Propagator::initDeepSpace() {
  const double ke = xke();

  // The orbit at the epoch.
  OrbitShape o{};
  o.sinim = std::sin(inclo_);
  o.cosim = std::cos(inclo_);
  o.sinomm = std::sin(argpo_);
  o.cosomm = std::cos(argpo_);
  o.em = ecco_;
  o.emsq = ecco_ * ecco_;
  o.betasq = 1.0 - o.emsq;
  o.rtemsq = std::sqrt(o.betasq);
  o.xnoi = 1.0 / no_;
  const double snodm = std::sin(nodeo_);
  const double cnodm = std::cos(nodeo_);

  // The Moon's node and orbit at the epoch.
  const double day = epoch_ + 18261.5;
  // The Moon's node on the ecliptic, running backwards once in about 6798 days (18.6 years).
  const double xnodce = std::fmod(4.5236020 - 9.2422029e-4 * day, kTwoPi);
  const double stem = std::sin(xnodce);
  const double ctem = std::cos(xnodce);
  // The Moon's inclination to the equator swings between about 18.3 and 28.6 degrees with that
  // node, so zsinil stays above 0.31 and the divisions by it hold.
  const double zcosil = 0.91375164 - 0.03568096 * ctem;
  const double zsinil = std::sqrt(1.0 - zcosil * zcosil);
  const double zsinhl = 0.089683511 * stem / zsinil;
  // The positive root is the right one: zsinhl stays below 0.29 in size, so the Moon's node on the
  // equator never strays far from the equinox.
  const double zcoshl = std::sqrt(1.0 - zsinhl * zsinhl);
  const double gam = 5.8351514 + 0.0019443680 * day;
  double zx = 0.39785416 * stem / zsinil;
  const double zy = zcoshl * ctem + 0.91744867 * zsinhl * stem;
  // zx changes its meaning twice: first a sine component, here the angle in its proper quadrant,
  // and then the argument of the Moon's perigee counted from its node on the equator.
  zx = std::atan2(zx, zy);
  zx = gam + zx - xnodce;
  const double zcosgl = std::cos(zx);
  const double zsingl = std::sin(zx);

  // The Sun first, then the Moon.
  const BodyFactors sun =
      bodyFactors(o, 0.1945905, -0.98088458, 0.91744867, 0.39785416, cnodm, snodm, 2.9864797e-6);
  const BodyFactors moon =
      bodyFactors(o, zcosgl, zsingl, zcosil, zsinil, zcoshl * cnodm + zsinhl * snodm,
                  snodm * zcoshl - cnodm * zsinhl, 4.7968065e-7);
  // Mean anomalies at the epoch; for the Moon that is the mean longitude less the longitude of
  // perigee gam. deepPeriodic carries them on to the asked time.
  zmo_.moon = std::fmod(4.7199672 + 0.22997150 * day - gam, kTwoPi);
  zmo_.sun = std::fmod(6.2565837 + 0.017201977 * day, kTwoPi);
  const double emsq = o.emsq;

  // Periodic coefficients of the Sun.
  e2_.sun = 2.0 * sun.s1 * sun.s6;
  // The digit in a coefficient's name tells its partner in deepPeriodic: those with 2 multiply f2,
  // those with 3 multiply f3, and those with 4 the sine of the body's true anomaly.
  e3_.sun = 2.0 * sun.s1 * sun.s7;
  i2_.sun = 2.0 * sun.s2 * sun.z12;
  i3_.sun = 2.0 * sun.s2 * (sun.z13 - sun.z11);
  l2_.sun = -2.0 * sun.s3 * sun.z2;
  l3_.sun = -2.0 * sun.s3 * (sun.z3 - sun.z1);
  l4_.sun = -2.0 * sun.s3 * (-21.0 - 9.0 * emsq) * kZes;
  gh2_.sun = 2.0 * sun.s4 * sun.z32;
  gh3_.sun = 2.0 * sun.s4 * (sun.z33 - sun.z31);
  gh4_.sun = -18.0 * sun.s4 * kZes;
  // Not yet divided by the sine of the inclination: deepPeriodic does that with the perturbed
  // inclination, or avoids it for low orbits.
  h2_.sun = -2.0 * sun.s2 * sun.z22;
  h3_.sun = -2.0 * sun.s2 * (sun.z23 - sun.z21);
  // And of the Moon.
  e2_.moon = 2.0 * moon.s1 * moon.s6;
  e3_.moon = 2.0 * moon.s1 * moon.s7;
  i2_.moon = 2.0 * moon.s2 * moon.z12;
  i3_.moon = 2.0 * moon.s2 * (moon.z13 - moon.z11);
  l2_.moon = -2.0 * moon.s3 * moon.z2;
  l3_.moon = -2.0 * moon.s3 * (moon.z3 - moon.z1);
  // The Moon's coefficients follow the Sun's formulas with kZel for kZes. Both go through one
  // expression as two lanes in deepPeriodic, so a change to one body's formula or sign must be
  // made to the other's.
  l4_.moon = -2.0 * moon.s3 * (-21.0 - 9.0 * emsq) * kZel;
  gh2_.moon = 2.0 * moon.s4 * moon.z32;
  gh3_.moon = 2.0 * moon.s4 * (moon.z33 - moon.z31);
  gh4_.moon = -18.0 * moon.s4 * kZel;
  h2_.moon = -2.0 * moon.s2 * moon.z22;
  h3_.moon = -2.0 * moon.s2 * (moon.z23 - moon.z21);

  // Secular rates from the Sun and the Moon.
  const double ses = sun.s1 * kZns * sun.s5;
  const double sis = sun.s2 * kZns * (sun.z11 + sun.z13);
  const double sls = -kZns * sun.s3 * (sun.z1 + sun.z3 - 14.0 - 6.0 * emsq);
  const double sghs = sun.s4 * kZns * (sun.z31 + sun.z33 - 6.0);
  double shs = -kZns * sun.s2 * (sun.z21 + sun.z23);
  // The rate is cleared before the division, so a tiny sine cannot blow it up. At an inclination
  // of exactly 0 the division is skipped and the rate stays 0.
  if (nearEquatorial(inclo_)) shs = 0.0;
  if (o.sinim != 0.0) shs = shs / o.sinim;
  // A moving node shifts the point from which the perigee is counted, so the perigee rate gives
  // back cos i times the node rate.
  const double sgs = sghs - o.cosim * shs;
  dedt_ = ses + moon.s1 * kZnl * moon.s5;
  didt_ = sis + moon.s2 * kZnl * (moon.z11 + moon.z13);
  dmdt_ = sls - kZnl * moon.s3 * (moon.z1 + moon.z3 - 14.0 - 6.0 * emsq);
  const double sghl = moon.s4 * kZnl * (moon.z31 + moon.z33 - 6.0);
  double shll = -kZnl * moon.s2 * (moon.z21 + moon.z23);
  // Unlike shs, shll is kept undivided here; the two lines under the sinim test divide it as they
  // add it to the perigee and node rates.
  if (nearEquatorial(inclo_)) shll = 0.0;
  domdt_ = sgs + sghl;
  dnodt_ = shs;
  if (o.sinim != 0.0) {
    domdt_ = domdt_ - o.cosim / o.sinim * shll;
    dnodt_ = dnodt_ + shll / o.sinim;
  }

  // Resonance: a day (synchronous) or half a day with an eccentricity of 0.5 or more.
  resonance_ = 0;
  // These bounds are periods of 1200 to 1800 minutes, and the next ones about 680 to 761 minutes,
  // so the two cases cannot both hold. A 718-minute orbit has no_ = 0.00875: with an eccentricity
  // of 0.7 it gets 2, with 0.01 it stays 0.
  if (no_ < 0.0052359877 && no_ > 0.0034906585) resonance_ = 1;
  if (no_ >= 8.26e-3 && no_ <= 9.24e-3 && ecco_ >= 0.5) resonance_ = 2;
  // xlamo_, xfact_ and the integrator stay unset here; deepSecular returns at the same test before
  // it would read them.
  if (resonance_ == 0) return;
  const double theta = std::fmod(gsto_, kTwoPi);
  // The reciprocal of the semi-major axis in Earth radii, from Kepler's third law: for a 24-hour
  // orbit about 0.151, that is 6.61 radii.
  const double aonv = std::pow(no_ / ke, kTwoThirds);
  const double sinim = o.sinim;
  const double cosim = o.cosim;

  if (resonance_ == 2) {
    // Half-day resonance: the tesseral harmonics by the eccentricity's polynomials.
    const double cosisq = cosim * cosim;
    const double em = ecco_;
    const double eoc = em * emsq;
    const double g201 = -0.306 - (em - 0.64) * 0.440;
    double g211, g310, g322, g410, g422, g520, g521, g532, g533;
    // The fits change at different eccentricities: 0.65 here, 0.715 for g520 and 0.7 for g521,
    // g532 and g533. At 0.68, g211 takes its upper fit while g533 still takes its lower one.
    if (em <= 0.65) {
      g211 = 3.616 - 13.2470 * em + 16.2900 * emsq;
      g310 = -19.302 + 117.3900 * em - 228.4190 * emsq + 156.5910 * eoc;
      g322 = -18.9068 + 109.7927 * em - 214.6334 * emsq + 146.5816 * eoc;
      g410 = -41.122 + 242.6940 * em - 471.0940 * emsq + 313.9530 * eoc;
      g422 = -146.407 + 841.8800 * em - 1629.014 * emsq + 1083.4350 * eoc;
      g520 = -532.114 + 3017.977 * em - 5740.032 * emsq + 3708.2760 * eoc;
    } else {
      g211 = -72.099 + 331.819 * em - 508.738 * emsq + 266.724 * eoc;
      g310 = -346.844 + 1582.851 * em - 2415.925 * emsq + 1246.113 * eoc;
      g322 = -342.585 + 1554.908 * em - 2366.899 * emsq + 1215.972 * eoc;
      g410 = -1052.797 + 4758.686 * em - 7193.992 * emsq + 3651.957 * eoc;
      g422 = -3581.690 + 16178.110 * em - 24462.770 * emsq + 12422.520 * eoc;
      if (em > 0.715) {
        g520 = -5149.66 + 29936.92 * em - 54087.36 * emsq + 31324.56 * eoc;
      } else {
        g520 = 1464.74 - 4664.75 * em + 3763.64 * emsq;
      }
    }
    if (em < 0.7) {
      g533 = -919.22770 + 4988.6100 * em - 9064.7700 * emsq + 5542.21 * eoc;
      g521 = -822.71072 + 4568.6173 * em - 8491.4146 * emsq + 5337.524 * eoc;
      g532 = -853.66600 + 4690.2500 * em - 8624.7700 * emsq + 5341.4 * eoc;
    } else {
      g533 = -37995.780 + 161616.52 * em - 229838.20 * emsq + 109377.94 * eoc;
      g521 = -51752.104 + 218913.95 * em - 309468.16 * emsq + 146349.42 * eoc;
      g532 = -40023.880 + 170470.89 * em - 242699.48 * emsq + 115605.82 * eoc;
    }
    const double sini2 = sinim * sinim;
    const double f220 = 0.75 * (1.0 + 2.0 * cosim + cosisq);
    const double f221 = 1.5 * sini2;
    const double f321 = 1.875 * sinim * (1.0 - 2.0 * cosim - 3.0 * cosisq);
    const double f322 = -1.875 * sinim * (1.0 + 2.0 * cosim - 3.0 * cosisq);
    const double f441 = 35.0 * sini2 * f220;
    const double f442 = 39.3750 * sini2 * sini2;
    const double f522 = 9.84375 * sinim *
                        (sini2 * (1.0 - 2.0 * cosim - 5.0 * cosisq) +
                         0.33333333 * (-2.0 + 4.0 * cosim + 6.0 * cosisq));
    const double f523 = sinim * (4.92187512 * sini2 * (-2.0 - 4.0 * cosim + 10.0 * cosisq) +
                                 6.56250012 * (1.0 + 2.0 * cosim - 3.0 * cosisq));
    const double f542 =
        29.53125 * sinim * (2.0 - 8.0 * cosim + cosisq * (-12.0 + 8.0 * cosim + 10.0 * cosisq));
    const double f543 =
        29.53125 * sinim * (-2.0 - 8.0 * cosim + cosisq * (12.0 + 8.0 * cosim - 10.0 * cosisq));
    const double xno2 = no_ * no_;
    const double ainv2 = aonv * aonv;
    // temp1 gains one factor aonv per degree of the harmonic: a^-2 for root22, a^-3 for root32,
    // a^-4 for root44 and a^-5 for root52 and root54. The steps therefore cannot be reordered.
    double temp1 = 3.0 * xno2 * ainv2;
    double temp = temp1 * 1.7891679e-6;  // root22
    d2201_ = temp * f220 * g201;
    d2211_ = temp * f221 * g211;
    temp1 = temp1 * aonv;
    temp = temp1 * 3.7393792e-7;  // root32
    d3210_ = temp * f321 * g310;
    d3222_ = temp * f322 * g322;
    temp1 = temp1 * aonv;
    // The factor 2 here and at root54 belongs to the terms whose argument holds twice the
    // resonance longitude (li2 in resonanceRates).
    temp = 2.0 * temp1 * 7.3636953e-9;  // root44
    d4410_ = temp * f441 * g410;
    d4422_ = temp * f442 * g422;
    temp1 = temp1 * aonv;
    temp = temp1 * 1.1428639e-7;  // root52
    d5220_ = temp * f522 * g520;
    d5232_ = temp * f523 * g532;
    temp = 2.0 * temp1 * 2.1765803e-9;  // root54
    d5421_ = temp * f542 * g521;
    d5433_ = temp * f543 * g533;
    // The resonance longitude is M + 2 node - 2 theta; deepSecular undoes exactly this combination
    // to get the mean anomaly back.
    xlamo_ = std::fmod(mo_ + nodeo_ + nodeo_ - theta - theta, kTwoPi);
    // The drift of that longitude without the mean motion: no_ is taken out because deepSecular
    // adds the integrated mean motion xni instead.
    xfact_ = mdot_ + dmdt_ + 2.0 * (nodedot_ + dnodt_ - kRptim) - no_;
  } else {
    // Synchronous resonance.
    const double g200 = 1.0 + emsq * (-2.5 + 0.8125 * emsq);
    const double g310 = 1.0 + 2.0 * emsq;
    const double g300 = 1.0 + emsq * (-6.0 + 6.60937 * emsq);
    const double f220 = 0.75 * (1.0 + cosim) * (1.0 + cosim);
    const double f311 = 0.9375 * sinim * sinim * (1.0 + 3.0 * cosim) - 0.75 * (1.0 + cosim);
    double f330 = 1.0 + cosim;
    f330 = 1.875 * f330 * f330 * f330;
    // del1_ serves first as the common factor 3 n^2 / a^2. del2_ and del3_ must be taken from it
    // before the line for q31 overwrites it with its final value.
    del1_ = 3.0 * no_ * no_ * aonv * aonv;
    del2_ = 2.0 * del1_ * f220 * g200 * 1.7891679e-6;         // q22
    del3_ = 3.0 * del1_ * f330 * g300 * 2.2123015e-7 * aonv;  // q33
    del1_ = del1_ * f311 * g310 * 2.1460748e-6 * aonv;        // q31
    // Here the longitude is M + node + perigee - theta, again undone at the end of deepSecular.
    xlamo_ = std::fmod(mo_ + nodeo_ + argpo_ - theta, kTwoPi);
    xfact_ = mdot_ + (argpdot_ + nodedot_) - kRptim + dmdt_ + domdt_ + dnodt_ - no_;
  }
  // The integrator starts at the epoch.
  integrator_ = Integrator{0.0, xlamo_, no_};
}

namespace {

// The sines and cosines of the resonances' phase constants.
struct PhaseConstants {
  // The fasx angles serve the synchronous case and the g angles the half-day case.
  SinCos fasx2, fasx4, fasx6, g22, g32, g44, g52, g54;
};

// Filled at the first call and kept, so an evaluation pays for the sines of its own angles only.
const PhaseConstants& phaseConstants() {
  static const PhaseConstants k{sinCos(0.13130908), sinCos(2.8843198),  sinCos(0.37448087),
                                sinCos(5.7686396),  sinCos(0.95240898), sinCos(1.8014998),
                                sinCos(1.0508330),  sinCos(4.4108898)};
  return k;
}

// Triple-angle formulas, sparing another sinCos: a sine of 0.5 (30 degrees) gives 0.5 * (3 - 1) =
// 1, the sine of 90 degrees.
SinCos tripled(SinCos a) {
  return {a.s * (3.0 - 4.0 * a.s * a.s), a.c * (4.0 * a.c * a.c - 3.0)};
}

}  // namespace

// The rate of the mean motion (xndt) and its derivative over the mean longitude's rate
// (xnddt) at the integrator's state; the sines and cosines of the resonance arguments come
// from those of the two angles by the addition theorem.
void Propagator::resonanceRates(const Integrator& it, double& xndt, double& xnddt) const {
  const PhaseConstants& k = phaseConstants();
  const SinCos li = sinCos(it.xli);
  // The three arguments are one, two and three times a longitude difference, hence the factors 1,
  // 2 and 3 in the derivative xnddt.
  if (resonance_ != 2) {
    const SinCos a1 = sinCosDifference(li, k.fasx2);
    const SinCos a2 = sinCosDouble(sinCosDifference(li, k.fasx4));
    const SinCos a3 = tripled(sinCosDifference(li, k.fasx6));
    xndt = del1_ * a1.s + del2_ * a2.s + del3_ * a3.s;
    xnddt = del1_ * a1.c + 2.0 * del2_ * a2.c + 3.0 * del3_ * a3.c;
    return;
  }
  // The perigee is taken at the integrator's own time, not at the asked one, so the rates depend
  // on the step alone and can be kept with it.
  const SinCos omi = sinCos(argpo_ + argpdot_ * it.atime);
  const SinCos omi2 = sinCosDouble(omi);
  const SinCos li2 = sinCosDouble(li);
  const SinCos plus = sinCosSum(omi, li);          // xomi + xli
  const SinCos minus = sinCosDifference(li, omi);  // -xomi + xli
  const SinCos a1 = sinCosDifference(sinCosSum(omi2, li), k.g22);
  const SinCos a2 = sinCosDifference(li, k.g22);
  const SinCos a3 = sinCosDifference(plus, k.g32);
  const SinCos a4 = sinCosDifference(minus, k.g32);
  const SinCos a5 = sinCosDifference(sinCosSum(omi2, li2), k.g44);
  const SinCos a6 = sinCosDifference(li2, k.g44);
  const SinCos a7 = sinCosDifference(plus, k.g52);
  const SinCos a8 = sinCosDifference(minus, k.g52);
  const SinCos a9 = sinCosDifference(sinCosSum(omi, li2), k.g54);
  const SinCos a10 = sinCosDifference(sinCosDifference(li2, omi), k.g54);
  xndt = d2201_ * a1.s + d2211_ * a2.s + d3210_ * a3.s + d3222_ * a4.s + d4410_ * a5.s +
         d4422_ * a6.s + d5220_ * a7.s + d5232_ * a8.s + d5421_ * a9.s + d5433_ * a10.s;
  // The terms built on li2 count twice, as the derivative of sin(2x) is 2 cos(2x). The caller
  // still has to multiply the sum by the longitude's rate.
  xnddt = d2201_ * a1.c + d2211_ * a2.c + d3210_ * a3.c + d3222_ * a4.c + d5220_ * a7.c +
          d5232_ * a8.c + 2.0 * (d4410_ * a5.c + d4422_ * a6.c + d5421_ * a9.c + d5433_ * a10.c);
}

// Adds the drift over t minutes from the epoch to the elements. Only a resonant orbit gets a new
// nm, and its mm is replaced altogether. Although const, the method moves integrator_ along, so
// calls on one object must not overlap.
void Propagator::deepSecular(double t, double& em, double& argpm, double& inclm, double& mm,
                             double& nodem, double& nm) const {
  em = em + dedt_ * t;
  inclm = inclm + didt_ * t;
  argpm = argpm + domdt_ * t;
  nodem = nodem + dnodt_ * t;
  mm = mm + dmdt_ * t;
  if (resonance_ == 0) return;

  // Integrate the resonance in steps of half a day toward t, on from the last evaluation's
  // step when t lies beyond it on the same side of the epoch (the same steps either way).
  const double theta = reduced(gsto_ + t * kRptim);
  Integrator& it = integrator_;
  // With atime at 1440, t = 1500 goes on from there, while t = 1000 or t = -100 starts again at
  // the epoch. Stepping back instead would give slightly different values, and the result would
  // depend on the order of the calls.
  if (t * it.atime < 0.0 || std::fabs(t) < std::fabs(it.atime)) it = Integrator{0.0, xlamo_, no_};
  const double delt = t > 0.0 ? kStep : -kStep;
  for (;;) {
    // The rates belong to the current step and are kept for later calls that end on it. The flag
    // also guards the product below, which turns xnddt into a time derivative in place and must
    // happen once per step.
    if (!it.ratesKnown) {
      resonanceRates(it, it.xndt, it.xnddt);
      it.xldot = it.xni + xfact_;
      it.xnddt = it.xnddt * it.xldot;
      it.ratesKnown = true;
    }
    // The test stands after the rates because the remainder below needs them. For t = 1500 the
    // loop stops at 1440 with 60 minutes left; for t = 720 it takes one full step and leaves 0.
    if (std::fabs(t - it.atime) < kStep) break;
    // A second-order Taylor step. kStep2 keeps its sign when stepping backwards, being half a
    // square, while delt turns negative.
    it.xli = it.xli + it.xldot * delt + it.xndt * kStep2;
    it.xni = it.xni + it.xndt * delt + it.xnddt * kStep2;
    it.atime = it.atime + delt;
    it.ratesKnown = false;
  }
  const double ft = t - it.atime;
  const double xli = it.xli;
  const double xni = it.xni;
  const double xndt = it.xndt;
  const double xldot = it.xldot;
  const double xnddt = it.xnddt;
  // The remainder, less than one step, is bridged by the same series without touching the
  // integrator, so its state stays on the half-day grid.
  nm = xni + xndt * ft + xnddt * ft * ft * 0.5;
  const double xl = xli + xldot * ft + xndt * ft * ft * 0.5;
  if (resonance_ != 1) {
    // Solves the longitude for the mean anomaly. nodem, and below argpm, must already hold their
    // drift, which is why they are advanced at the top.
    mm = xl - 2.0 * nodem + 2.0 * theta;
  } else {
    mm = xl - nodem - argpm + theta;
  }
}

// Adds the periodic terms to the elements at t minutes and hands the sine and cosine of the new
// inclination to the caller through angles. The node's sine and cosine are set in the
// low-inclination branch only.
void Propagator::deepPeriodic(double t, double& ep, double& inclp, double& nodep, double& argpp,
                              double& mp, PeriodicAngles& angles) const {
  // The Sun's periodics (first lane) beside the Moon's (second) at their mean anomalies now;
  // the equation of the centre, 2 e sin M, is at most 0.11 radian: turned by the series.
  const auto pair = [](const SunMoon& v) { return Pair{v.sun, v.moon}; };
  const SinCosPair sczm = sinCos(pair(zmo_) + Pair{kZns, kZnl} * t);
  // The Moon's correction reaches 2 * 0.0549 = 0.1098 radian, and turnedByWide holds to 0.12, so
  // an eccentricity above 0.06 would need another route.
  const SinCosPair sczf = turnedByWide(sczm, Pair{2.0 * kZes, 2.0 * kZel} * sczm.s);
  const Pair sinzf = sczf.s;
  // f2 equals -cos(2 zf) / 4 and f3 equals -sin(2 zf) / 4, so these terms run twice per revolution
  // of the body. At zf = 90 degrees, f2 is 0.25 and f3 is 0.
  const Pair f2 = 0.5 * sinzf * sinzf - 0.25;
  const Pair f3 = -0.5 * sinzf * sczf.c;
  const Pair se = pair(e2_) * f2 + pair(e3_) * f3;
  const Pair si = pair(i2_) * f2 + pair(i3_) * f3;
  const Pair sl = pair(l2_) * f2 + pair(l3_) * f3 + pair(l4_) * sinzf;
  const Pair sgh = pair(gh2_) * f2 + pair(gh3_) * f3 + pair(gh4_) * sinzf;
  const Pair sh = pair(h2_) * f2 + pair(h3_) * f3;
  const double pe = se[0] + se[1];
  const double pinc = si[0] + si[1];
  const double pl = sl[0] + sl[1];
  double pgh = sgh[0] + sgh[1];
  double ph = sh[0] + sh[1];

  // The inclination is changed first: the branch below and its sines work with the perturbed
  // value, not the mean one.
  inclp = inclp + pinc;
  ep = ep + pe;
  const SinCos scip = sinCos(inclp);
  const double sinip = scip.s;
  const double cosip = scip.c;
  angles.sinInc = sinip;
  angles.cosInc = cosip;
  if (inclp >= 0.2) {
    // Applied directly.
    ph = ph / sinip;
    // Uses ph after its division by the sine, so these two lines cannot change places.
    pgh = pgh - cosip * ph;
    argpp = argpp + pgh;
    nodep = nodep + ph;
    mp = mp + pl;
    return;
  }
  // Below 0.2 radian the node is ill-defined: apply them to the components of the orbit
  // normal (Lyddane), keeping the node on the side nearer its mean value.
  const SinCos scop = sinCos(nodep);
  const double sinop = scop.s;
  const double cosop = scop.c;
  double alfdp = sinip * sinop;
  double betdp = sinip * cosop;
  // ph is still sin i times the node's change here, so the normal's components move without a
  // division by the sine, and an inclination of 0 works too.
  const double dalf = ph * cosop + pinc * cosip * sinop;
  const double dbet = -ph * sinop + pinc * cosip * cosop;
  alfdp = alfdp + dalf;
  betdp = betdp + dbet;
  // The node enters the sum below multiplied by cos i, so whole turns would change the result: 7.0
  // has to become about 0.717 first.
  nodep = reduced(nodep);
  double xls = mp + argpp + cosip * nodep;
  // The first-order change of mp + argpp + cosip * nodep; its last part comes from the changed
  // cosine of the inclination.
  const double dls = pl + pgh - pinc * nodep * sinip;
  xls = xls + dls;
  const double xnoh = nodep;
  nodep = std::atan2(alfdp, betdp);
  // atan2 answers within half a turn of 0, which can be a turn away from the mean node. With xnoh
  // = 6.2 and a new node of -0.05, adding 2 pi gives 6.233, close to the mean again.
  if (std::fabs(xnoh - nodep) > kPi) {
    if (nodep < xnoh) {
      nodep = nodep + kTwoPi;
    } else {
      nodep = nodep - kTwoPi;
    }
  }
  mp = mp + pl;
  // The perigee takes what the sum leaves after the new anomaly and node, so mp and nodep must be
  // final here. A jump of the ill-defined node is thereby balanced in the perigee.
  argpp = xls - mp - cosip * nodep;
  const double norm = std::sqrt(alfdp * alfdp + betdp * betdp);
  // A zero normal has no direction, so nodeKnown is then left as it was. Otherwise the quotients
  // are the sine and cosine of nodep without another evaluation; the whole turn added above does
  // not alter them.
  if (norm > 0.0) {
    angles.sinNode = alfdp / norm;
    angles.cosNode = betdp / norm;
    angles.nodeKnown = true;
  }
}

}  // namespace orbit::sgp4
