#pragma once

#include <string>
#include <string_view>

#include "orbit/model_types.hpp"
#include "orbit/time_base.hpp"

namespace orbit {

/// The ground station in the Earth-fixed frame, with the factors of its local frame.
struct StationVector {
  float sinLat = 0, cosLat = 0;  // geodetic latitude
  float cosLon = 0;              // cosine of the west longitude
  float sinNegLon = 0;           // sine of minus the west longitude
  float rho = 0;                 // distance from the Earth's centre, km
  float geoLat = 0;              // geocentric latitude, radians
  float Xs = 0, Ys = 0, Zs = 0;  // km
};

/// The constants derived from one element set.
struct OrbitConstants {
  float a = 0;    // semi-major axis, km
  float q = 0;    // 1 - e^2
  float sq = 0;   // sqrt(q)
  float Nep = 0;  // orbit count at epoch with the fraction since perigee
  float K = 0;    // precession factor, degrees per day
  float sinI = 0;
  float cosI = 0;
};

/// Where the satellite is in its orbit at one instant.
struct OrbitState {
  float raanNow = 0;        // degrees, not reduced
  float argPerigeeNow = 0;  // degrees, not reduced
  float sinRaan = 0, cosRaan = 0, sinArgp = 0, cosArgp = 0;
  float Px = 0, Py = 0, Pz = 0;  // unit vector toward perigee (inertial)
  float Qx = 0, Qy = 0, Qz = 0;  // unit vector 90 degrees ahead of perigee
  float N = 0;                   // orbit count with its fraction, revolutions
  float orbitNumber = 0;         // floor(N)
  float phase = 0;               // floor(256 * fraction of N), 0..255
  float meanAnomalyNow = 0;      // radians, 0 up to 2 pi
};

/// The satellite's place in its orbit plane, from Kepler's equation.
struct OrbitPlacement {
  float x = 0, y = 0;  // toward perigee and 90 degrees ahead of it, km
  float r = 0;         // km from the Earth's centre
};

/// The satellite's position in space.
struct SpacePosition {
  float X = 0, Y = 0, Z = 0;  // inertial, km
  float r = 0;                // km from the Earth's centre
};

/// One fix of the classic model: where the satellite stands for the station.
struct SatelliteFix {
  double dayNumber = 0;        // T of the fix
  float orbitNumber = 0;       // of the orbit state the fix was located from
  float phase = 0;             // likewise, 0..255
  std::string fixTimeText;     // the clock's "HH:MM:SS" (realtime only)
  float radius = 0;            // km from the Earth's centre
  float height = 0;            // km above a spherical Earth
  float range = 0;             // km
  float azimuth = 0;           // degrees from north through east, 0..360
  float elevation = 0;         // degrees, -90..90
  float subLatitude = 0;       // geocentric, degrees
  float subWestLongitude = 0;  // degrees, above 0 and at most 360
  float rangeRate = 0;         // km/s, positive when receding (prediction only)
  float doppler = 0;           // Hz, filled by the prediction run
};

/// The previous located step of a prediction, for the range rate.
struct RangeRateMemory {
  double dayNumber = 0;  // T of the previous step
  float range = 0;       // its range, km
  bool filled = false;   // false until a first step has been located
};

/// Range rate of the first located step of a prediction (no step before it) and the marker of a
/// step at the same instant as the previous one.
inline constexpr float kFirstStepRangeRate = 0.0f;
inline constexpr float kSameInstantRangeRate = -9e9f;

/// Corrections of Kepler's equation at most; the last E is used when they are spent.
inline constexpr int kKeplerIterationLimit = 50;

/// The model constants: pi, R, the inverse flattening, G, the sidereal rate and c, and
/// the flattening, 2 pi and d derived from them.
ModelConstants setModelConstants();

/// The station vector in the Earth-fixed frame.
StationVector prepareStation(const GroundStation& station, const ModelConstants& constants);

/// The orbit constants of an entry; writes its semiMajorAxis. A mean motion of 0 or an
/// eccentricity of 1 fails with 11 (Division by zero), a precession factor beyond the
/// single range with 6 (Overflow).
OrbitConstants prepareOrbit(SatelliteEntry& entry, const ModelConstants& constants);

/// False for element sets the model cannot propagate: e < 0, e >= 1, n <= 0 or a field that
/// is not finite. The model gives finite values for them too, but they mean nothing.
bool canPropagate(const ElementSet& set);

/// The orbit state at day number T (on the epoch year's count). A node, perigee or orbit
/// count beyond the single range fails with 6 (Overflow).
OrbitState propagate(const SatelliteEntry& entry, const OrbitConstants& orbit,
                     const ModelConstants& constants, double T);

/// The fix at T from the state propagate gave for T; with a memory (prediction) also the
/// range rate, and the memory takes this step. A range or range rate beyond the single
/// range fails with 6 (Overflow).
SatelliteFix locate(const SatelliteEntry& entry, const OrbitConstants& orbit,
                    const OrbitState& state, const StationVector& station,
                    const ModelConstants& constants, float G0, double T, RangeRateMemory* memory);

/// One step of a prediction into `state` and `fix`, which the run keeps from step to step, in
/// two parts with the orbit constants the request prepared once: stepPropagate and then
/// stepLocate at the same T give the same values as propagate and locate. The report shows its
/// progress between the two, so the lines are on the screen before a failure of the locate part. A
/// step below `minElevation` is not written by the report, so stepLocate leaves out what only a
/// written row needs: the azimuth and the sub-satellite point keep the values of the step before.
void stepPropagate(const SatelliteEntry& entry, const OrbitConstants& orbit,
                   const ModelConstants& constants, double T, OrbitState& state);
void stepLocate(const SatelliteEntry& entry, const OrbitConstants& orbit,
                const StationVector& station, const ModelConstants& constants, float G0, double T,
                RangeRateMemory& memory, float minElevation, const OrbitState& state,
                SatelliteFix& fix);

/// Range rate in km/s of a step at T with this range against the memory's previous step
/// (kFirstStepRangeRate for the first, kSameInstantRangeRate at the same T); the memory then
/// holds this step. locate uses it; the realtime station control forms its own the same way.
float stepRangeRate(RangeRateMemory& memory, double T, float range);

/// Angle in radians, 0 up to 2 pi, of the direction with components n and e, by the four rules
/// of the look angles: from north n and east e the azimuth (directionAngle(1, -1) is 7/4 pi), from
/// Xf and Yf the longitude east of Greenwich; (0, 0) gives pi / 2.
float directionAngle(float n, float e, const ModelConstants& constants);

/// Doppler shift in Hz of a beacon at frequencyMHz: negative while the satellite recedes.
/// A shift beyond the single range fails with 6 (Overflow).
float dopplerShift(float rangeRate, float frequencyMHz, const ModelConstants& constants);

/// Elevations of one element set at day numbers one after another, each the elevation that
/// propagate and locate give at that T. The position in space is made from the node, the
/// perigee and the orbit count rounded to single; the place in the orbit plane (Kepler's
/// equation) is kept while the orbit count stays the same, as it does for several seconds
/// once the count is large, and the position while all three do. The entry and the orbit
/// constants must outlive it.
class ElevationSteps {
 public:
  ElevationSteps(const SatelliteEntry& entry, const OrbitConstants& orbit,
                 const StationVector& station, const ModelConstants& constants, float G0)
      : entry_(entry), orbit_(orbit), station_(station), constants_(constants), G0_(G0) {}

  /// The elevation at T. A node, perigee, orbit count or range beyond the single range fails
  /// with 6 (Overflow), as propagate and locate do.
  float elevationAt(double T);

 private:
  const SatelliteEntry& entry_;
  const OrbitConstants& orbit_;
  const StationVector& station_;
  const ModelConstants& constants_;
  float G0_;
  bool kept_ = false;
  OrbitState state_;  // the node, perigee and orbit count of `space_`
  OrbitPlacement placement_;
  SpacePosition space_;
};

/// Day number of the clock's reading on the count of the entry's epoch year (civilDayNumber
/// gives the same from the civil time).
double clockDayNumber(std::string_view dateText, std::string_view timeText,
                      const ElementSet& entry);

/// A realtime fix at the clock's reading: prepareOrbit, clockDayNumber, propagate, the G0
/// lookup and locate, in this order; fixTimeText is timeText.
SatelliteFix realtimeFix(SatelliteEntry& entry, const ModelConstants& constants,
                         const StationVector& station, const SiderealTable& table,
                         std::string_view dateText, std::string_view timeText);

}  // namespace orbit
