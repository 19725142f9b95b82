"""The pass list's work in skyfield: rising, culmination and setting of the same 20
satellites (the bundled sets and their turned copies, SGP4 on their fields with no drag)
over the bundled station for 7 days from 1999-12-01, by find_events. Prints the CPU
seconds and the events found; compare.sh sets them beside orbitdesk-passes.

Usage: skyfield_passes.py LIST_TEXT, where LIST_TEXT is `orbitdesk-elements list` of the
bundled SATKEP.DAT."""
import math
import sys
import time

from sgp4.api import Satrec, WGS72
from skyfield.api import EarthSatellite, load, wgs84

rows = []
for line in open(sys.argv[1]).read().splitlines()[1:]:
    f = line.split()
    if len(f) < 12:
        continue
    rows.append(dict(name=f[1], year=int(f[2]), day=float(f[3]), incl=float(f[4]),
                     node=float(f[5]), ecc=float(f[6]), argp=float(f[7]), anomaly=float(f[8]),
                     motion=float(f[9])))

ts = load.timescale(builtin=True)
station = wgs84.latlon(40.015, -105.27, elevation_m=1655)
satellites = []
for k in range(20):
    r = rows[k % len(rows)]
    year = r['year']  # four digits, or two (57-99 for 1957-1999, 00-56 for 2000-2056)
    if year < 100:
        year += 1900 if year >= 57 else 2000
    # Days since 1949-12-31 0 h UTC.
    epoch = (ts.utc(year, 1, 1).tt - ts.utc(1949, 12, 31).tt) + r['day'] - 1.0
    s = Satrec()
    s.sgp4init(WGS72, 'i', k + 1, epoch, 0.0, 0.0, 0.0, r['ecc'], math.radians(r['argp']),
               math.radians(r['incl']), math.radians((r['anomaly'] + 61 * k % 360) % 360),
               r['motion'] * 2 * math.pi / 1440.0, math.radians((r['node'] + 37 * k % 360) % 360))
    satellites.append(EarthSatellite.from_satrec(s, ts))

t0, t1 = ts.utc(1999, 12, 1), ts.utc(1999, 12, 8)
start = time.process_time()
events = 0
for sat in satellites:
    t, kinds = sat.find_events(station, t0, t1, altitude_degrees=0.0)
    events += len(kinds)
cpu = time.process_time() - start
print(f"skyfield find_events: {cpu:.3f} s CPU, {events} events of 20 satellites over 7 days")
