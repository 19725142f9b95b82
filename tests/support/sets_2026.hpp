#pragma once

// Real-looking element sets of December 2026 (a low orbit with drag, a polar orbit, a
// Molniya and a geostationary set over 75 W) and the reference that tells where they stand:
// Debian's python3-sgp4 run as its own process at test time, with the station on the WGS-84
// ellipsoid and the Earth-fixed frame turned by the library's own sidereal angle.

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace support {

inline constexpr const char* kSets2026 =
    "ISS\n"
    "1 25544U 98067A   26358.12345678  .00016717  00000-0  10270-3 0  9995\n"
    "2 25544  51.6416 247.4627 0006703 130.5360 325.0288 15.50103472480009\n"
    "AO-7\n"
    "1 07530U 74089B   26357.84411024 -.00000035  00000-0  40651-4 0  9999\n"
    "2 07530 101.9890 345.2075 0011832 221.6873 138.3300 12.53697468414711\n"
    "MOLNIYA-1\n"
    "1 25485U 98054A   26357.41629810  .00000112  00000-0  45012-3 0  9993\n"
    "2 25485  64.2160 123.5405 7151231 285.9184  13.1187  2.00593217206549\n"
    "GOES-19\n"
    "1 60133U 24119A   26357.91234567 -.00000254  00000-0  00000+0 0  9991\n"
    "2 60133   0.0512 102.4311 0001712 259.7752 343.4922  1.00271128  9315\n";

/// The reference program. `looks TLEFILE LAT EASTLON HEIGHTKM T...` writes for every set
/// and UTC second T "L name T azimuth elevation range range_rate height sub_latitude
/// sub_west_longitude"; `passes TLEFILE LAT EASTLON HEIGHTKM FROM TO` writes "P name aos los
/// highest_elevation" for every pass with its AOS in [FROM, TO] (first and last second at or
/// above the horizon, from a 10 s scan and bisection; the highest second scanned around the
/// best sample). A set the model cannot propagate at T writes "E name T code".
inline constexpr const char* kSgp4Reference = R"py(
import sys, math
from sgp4.api import Satrec, jday
from sgp4.propagation import gstime
mode, path = sys.argv[1], sys.argv[2]
lat, lon, h = math.radians(float(sys.argv[3])), math.radians(float(sys.argv[4])), float(sys.argv[5])
a, f = 6378.137, 1 / 298.257223563
e2 = f * (2 - f)
n = a / math.sqrt(1 - e2 * math.sin(lat) ** 2)
site = ((n + h) * math.cos(lat) * math.cos(lon), (n + h) * math.cos(lat) * math.sin(lon),
        (n * (1 - e2) + h) * math.sin(lat))
w = 7.292115146706979e-5
lines = [l for l in open(path).read().splitlines() if l.strip()]
sats = [(lines[i].strip(), Satrec.twoline2rv(lines[i + 1], lines[i + 2]))
        for i in range(0, len(lines), 3)]

def look(s, t):
    jd, fr = divmod(t, 86400)
    jd, fr = 2440587.5 + jd, fr / 86400.0
    e, r, v = s.sgp4(jd, fr)
    if e:
        return e, None
    th = gstime(jd + fr)
    c, sn = math.cos(th), math.sin(th)
    rf = (c * r[0] + sn * r[1], -sn * r[0] + c * r[1], r[2])
    vf = (c * v[0] + sn * v[1] + w * rf[1], -sn * v[0] + c * v[1] - w * rf[0], v[2])
    rho = [rf[j] - site[j] for j in range(3)]
    rng = math.sqrt(sum(x * x for x in rho))
    east = -math.sin(lon) * rho[0] + math.cos(lon) * rho[1]
    north = (-math.sin(lat) * math.cos(lon) * rho[0] - math.sin(lat) * math.sin(lon) * rho[1]
             + math.cos(lat) * rho[2])
    up = (math.cos(lat) * math.cos(lon) * rho[0] + math.cos(lat) * math.sin(lon) * rho[1]
          + math.sin(lat) * rho[2])
    az = math.degrees(math.atan2(east, north)) % 360
    el = math.degrees(math.asin(up / rng))
    rate = sum(rho[j] * vf[j] for j in range(3)) / rng
    # Geodetic latitude and height by iteration to convergence.
    p = math.hypot(rf[0], rf[1])
    phi = math.atan2(rf[2], p)
    for _ in range(50):
        nn = a / math.sqrt(1 - e2 * math.sin(phi) ** 2)
        hh = p / math.cos(phi) - nn
        phi = math.atan2(rf[2], p * (1 - e2 * nn / (nn + hh)))
    nn = a / math.sqrt(1 - e2 * math.sin(phi) ** 2)
    hh = p / math.cos(phi) - nn
    west = -math.degrees(math.atan2(rf[1], rf[0]))
    if west <= 0:
        west += 360
    return 0, (az, el, rng, rate, hh, math.degrees(phi), west)

def elevation(s, t):
    e, x = look(s, t)
    return -90.0 if e else x[1]

if mode == 'looks':
    for name, s in sats:
        for t in map(int, sys.argv[6:]):
            e, x = look(s, t)
            if e:
                print('E', name, t, e)
            else:
                print('L', name, t, *[repr(v) for v in x])
else:
    t0, t1 = int(sys.argv[6]), int(sys.argv[7])
    for name, s in sats:
        lo, hi = t0 - 43200, t1 + 43200
        samples = [(t, elevation(s, t)) for t in range(lo, hi + 1, 10)]
        k = 0
        while k + 1 < len(samples):
            if samples[k][1] < 0 <= samples[k + 1][1]:
                down, up = samples[k][0], samples[k + 1][0]
                while up - down > 1:
                    mid = (up + down) // 2
                    if elevation(s, mid) >= 0: up = mid
                    else: down = mid
                aos = up
                j = k + 1
                while j + 1 < len(samples) and samples[j + 1][1] >= 0:
                    j += 1
                if j + 1 >= len(samples):
                    break
                upt, down = samples[j][0], samples[j + 1][0]
                while down - upt > 1:
                    mid = (upt + down) // 2
                    if elevation(s, mid) >= 0: upt = mid
                    else: down = mid
                los = upt
                best = max(samples[k + 1:j + 1], key=lambda x: x[1])[0]
                top = max(elevation(s, t) for t in range(max(aos, best - 10), min(los, best + 10) + 1))
                if t0 <= aos <= t1:
                    print('P', name, aos, los, repr(top))
                k = j
            k += 1
)py";

/// The lines the reference writes for `sets` (named two-line sets), split into words; empty
/// when python3-sgp4 is missing.
inline std::vector<std::vector<std::string>> runSgp4Reference(
    const std::string& dir, const std::string& arguments, const std::string& sets2026 = kSets2026) {
  const std::string script = dir + "/sgp4_reference.py";
  const std::string sets = dir + "/sets_2026.tle";
  std::ofstream(script) << kSgp4Reference;
  std::ofstream(sets) << sets2026;
  const std::string command = "/usr/bin/python3 " + script + " " +
                              arguments.substr(0, arguments.find(' ')) + " " + sets +
                              arguments.substr(arguments.find(' ')) + " 2>/dev/null";
  std::vector<std::vector<std::string>> rows;
  FILE* pipe = ::popen(command.c_str(), "r");
  if (pipe == nullptr) return rows;
  char line[1000];
  while (std::fgets(line, sizeof line, pipe) != nullptr) {
    std::istringstream in(line);
    std::vector<std::string> words;
    for (std::string w; in >> w;) words.push_back(w);
    rows.push_back(words);
  }
  ::pclose(pipe);
  return rows;
}

}  // namespace support
