#!/usr/bin/env bash
# The real program with --model=sgp4 on a set of 2026 and its whole set, both made by
# orbitdesk-elements: R and a date and time of 2026 at the clock questions show ISS with
# the azimuth, elevation and range that python3-sgp4 gives at that second.
source "$E2E_LIB"
e2e_seed
/usr/bin/python3 -c 'import sgp4' 2>/dev/null || { echo "python3-sgp4 is not installed: skipped"; exit 77; }

cat >"$E2E_DIR/iss.tle" <<'TLE'
ISS
1 25544U 98067A   26358.12345678  .00016717  00000-0  10270-3 0  9995
2 25544  51.6416 247.4627 0006703 130.5360 325.0288 15.50103472480009
TLE
"$ORBITDESK_ELEMENTS" import "$E2E_DIR/iss.tle" --out "$E2E_DIR/SATKEP.DAT" >/dev/null ||
  { echo "import failed"; exit 1; }
[ -s "$E2E_DIR/SATKEP.OMM" ] || { echo "no SATKEP.OMM beside SATKEP.DAT"; exit 1; }
"$ORBITDESK_ELEMENTS" station --callsign W3TEST --location TEST --height 100 --latitude 40 \
  --west-longitude 75 --out "$E2E_DIR/SATGRD.DAT" >/dev/null || { echo "station failed"; exit 1; }

E2E_OPTIONS=--model=sgp4 e2e_start
e2e_wait_for "(R) REALTIME TRACKING"
e2e_enter_realtime 24-12-26 18:16:00
e2e_wait_for "COORDINATES ON 24.12.2026"
e2e_wait_for_row 9 1 "     ISS      "

# The row at the time the heading shows, or a second or two either side of it (two readings
# of a running clock): azimuth, elevation and range within a unit of the reference.
screen=$(e2e_screen)
row=$(echo "$screen" | sed -n 9p)
shown=$(echo "$screen" | sed -n 4p | grep -o '[0-9][0-9]:[0-9][0-9]:[0-9][0-9]')
read -r az el range _ <<<"${row:14}"
found=$(/usr/bin/python3 - "$shown" "$az" "$el" "$range" <<'PY'
import math, sys
from sgp4.api import Satrec
from sgp4.propagation import gstime
s = Satrec.twoline2rv(
    "1 25544U 98067A   26358.12345678  .00016717  00000-0  10270-3 0  9995",
    "2 25544  51.6416 247.4627 0006703 130.5360 325.0288 15.50103472480009")
h, m, sec = map(int, sys.argv[1].split(':'))
shown = [float(x) for x in sys.argv[2:5]]
lat, lon, a, f = math.radians(40), math.radians(-75), 6378.137, 1 / 298.257223563
e2 = f * (2 - f)
n = a / math.sqrt(1 - e2 * math.sin(lat) ** 2)
site = ((n + 0.1) * math.cos(lat) * math.cos(lon), (n + 0.1) * math.cos(lat) * math.sin(lon),
        (n * (1 - e2) + 0.1) * math.sin(lat))
for delta in (0, -1, 1, -2, 2):
    jd, fr = 2461398.5, (h * 3600 + m * 60 + sec + delta) / 86400.0
    _, r, _ = s.sgp4(jd, fr)
    th = gstime(jd + fr)
    rf = (math.cos(th) * r[0] + math.sin(th) * r[1], -math.sin(th) * r[0] + math.cos(th) * r[1], r[2])
    d = [rf[k] - site[k] for k in range(3)]
    rng = math.sqrt(sum(x * x for x in d))
    east = -math.sin(lon) * d[0] + math.cos(lon) * d[1]
    north = (-math.sin(lat) * math.cos(lon) * d[0] - math.sin(lat) * math.sin(lon) * d[1]
             + math.cos(lat) * d[2])
    up = math.cos(lat) * math.cos(lon) * d[0] + math.cos(lat) * math.sin(lon) * d[1] + math.sin(lat) * d[2]
    ref = (math.degrees(math.atan2(east, north)) % 360, math.degrees(math.asin(up / rng)), rng)
    if all(abs(x - y) <= 1.0 for x, y in zip(shown, ref)):
        print(delta, *['%.2f' % x for x in ref])
        break
PY
)
[ -n "$found" ] || { echo "row 9 '$row' is not python3-sgp4's near $shown"; echo "$screen"; exit 1; }
echo "ISS at $shown ($found): $row"

e2e_keys Escape
e2e_wait_for "(R) REALTIME TRACKING" 15
exit 0
