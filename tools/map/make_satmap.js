#!/usr/bin/env node
// Builds the world map picture SATMAP.DAT: the coastlines of Natural Earth's land outlines
// (public domain, redistributed as TopoJSON by the world-atlas package), drawn one pixel
// wide into a 640 x 200 graphics screen image in the program's own projection.
//
// usage: node make_satmap.js OUTPUT [--scale 110m|50m]
//
// File layout: byte 0xFD, segment word, offset word, length word N = 16384 (little-endian),
// then the screen memory: even scan lines from byte 0, odd ones from byte 8192, 80 bytes a
// line, the leftmost pixel in the most significant bit.
'use strict';

const fs = require('fs');
const topojson = require('topojson-client');

const kWidth = 640;
const kHeight = 200;
const kMemoryBytes = 16384;
// The picture ends above the text rows of the map screen (scan line 144 is the last one
// that is saved and restored with it).
const kLastMapLine = 144;

const f = Math.fround;

// roundToInteger: halves away from zero.
function roundToInteger(v) {
  return v < 0 ? -Math.floor(-v + 0.5) : Math.floor(v + 0.5);
}

// The map's projection, in single precision and in the order of the program's mapPoint:
// y = round(3 + 0.7111 * (90 - lat)); x = round(477 - 1.7444 * L) for 0 <= L <= 270,
// x = round(1105 - 1.7444 * L) for 270 < L <= 360 (L west longitude).
function mapY(latitude) {
  const d = f(f(90) - f(latitude));
  return roundToInteger(f(f(3) + f(f(0.7111) * d)));
}

function mapX(westLongitude) {
  const L = f(westLongitude);
  const p = f(f(1.7444) * L);
  return roundToInteger(L <= 270 ? f(f(477) - p) : f(f(1105) - p));
}

// Natural Earth longitudes are east-positive in -180..180; the program's are west, 0..360.
function westLongitude(eastLongitude) {
  return eastLongitude <= 0 ? -eastLongitude : 360 - eastLongitude;
}

class Picture {
  constructor() {
    this.memory = Buffer.alloc(kMemoryBytes);
  }
  set(x, y) {
    if (x < 0 || x >= kWidth || y < 0 || y > kLastMapLine) return;
    const byte = 8192 * (y % 2) + 80 * Math.floor(y / 2) + Math.floor(x / 8);
    this.memory[byte] |= 0x80 >> (x % 8);
  }
  // Bresenham's line, both ends included.
  line(x0, y0, x1, y1) {
    const dx = Math.abs(x1 - x0);
    const dy = -Math.abs(y1 - y0);
    const sx = x0 < x1 ? 1 : -1;
    const sy = y0 < y1 ? 1 : -1;
    let err = dx + dy;
    for (;;) {
      this.set(x0, y0);
      if (x0 === x1 && y0 === y1) return;
      const e2 = 2 * err;
      if (e2 >= dy) {
        err += dy;
        x0 += sx;
      }
      if (e2 <= dx) {
        err += dx;
        y0 += sy;
      }
    }
  }
}

// True for an edge along the antimeridian: a cut of the data, not a coast.
function isCutEdge(a, b) {
  return Math.abs(a[0]) === 180 && Math.abs(b[0]) === 180;
}

// Draws one edge of an outline. The map is cut at 90 degrees east, which shows at both the
// left edge (x = 6) and the right edge (x = 634): an edge that crosses it is split there.
function drawEdge(picture, a, b) {
  if (isCutEdge(a, b)) return;
  const aEast = a[0] >= 90; // on the left part of the map (x 6 to 163)
  const bEast = b[0] >= 90;
  const crossesSeam = aEast !== bEast && a[0] > 0 && b[0] > 0;
  if (!crossesSeam) {
    picture.line(mapX(westLongitude(a[0])), mapY(a[1]), mapX(westLongitude(b[0])), mapY(b[1]));
    return;
  }
  if (!aEast) [a, b] = [b, a]; // now a lies east of the seam, b west of it
  const t = (90 - a[0]) / (b[0] - a[0]);
  const ySeam = mapY(a[1] + t * (b[1] - a[1]));
  picture.line(mapX(westLongitude(a[0])), mapY(a[1]), 6, ySeam);
  picture.line(634, ySeam, mapX(westLongitude(b[0])), mapY(b[1]));
}

function buildPicture(topology) {
  const picture = new Picture();
  const mesh = topojson.mesh(topology, topology.objects.land);
  for (const outline of mesh.coordinates) {
    for (let i = 1; i < outline.length; i++) drawEdge(picture, outline[i - 1], outline[i]);
  }
  return picture;
}

function pictureFile(picture) {
  const header = Buffer.from([0xfd, 0x00, 0xb8, 0x00, 0x00, kMemoryBytes & 0xff, kMemoryBytes >> 8]);
  return Buffer.concat([header, picture.memory]);
}

function main(argv) {
  const args = argv.slice(2);
  let scale = '110m';
  const files = [];
  for (let i = 0; i < args.length; i++) {
    if (args[i] === '--scale') scale = args[++i];
    else files.push(args[i]);
  }
  if (files.length !== 1 || !['110m', '50m'].includes(scale)) {
    process.stderr.write('usage: node make_satmap.js OUTPUT [--scale 110m|50m]\n');
    return 2;
  }
  const topology = require(`world-atlas/land-${scale}.json`);
  fs.writeFileSync(files[0], pictureFile(buildPicture(topology)));
  return 0;
}

if (require.main === module) process.exitCode = main(process.argv);

module.exports = { mapX, mapY, westLongitude };
