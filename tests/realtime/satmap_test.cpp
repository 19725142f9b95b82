// The bundled world map checked against the coastlines it was drawn from: coasts have lit
// pixels near their mapPoint, open sea has none, and the picture keeps to its part of the
// screen.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "console/platform.hpp"
#include "realtime/map_view.hpp"

namespace {

using realtime::MapView;

std::vector<std::uint8_t> readBundledMap() {
  const char* source = std::getenv("ORBITDESK_SOURCE_DIR");
  const std::string path = std::string(source ? source : ".") + "/data/SATMAP.DAT";
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

class BundledMap : public ::testing::Test {
 protected:
  void SetUp() override {
    file = readBundledMap();
    ASSERT_EQ(file.size(), 16391u) << "data/SATMAP.DAT missing or of the wrong size";
    std::copy(file.begin() + 7, file.end(), screen.graphics.begin());
  }
  // Lit pixels within `reach` pixels (across and down) of the point.
  int litNear(float westLongitude, float latitude, int reach) const {
    const auto [x, y] = MapView::mapPoint(westLongitude, latitude);
    int lit = 0;
    for (int dy = -reach; dy <= reach; ++dy) {
      for (int dx = -reach; dx <= reach; ++dx) lit += screen.pixel(x + dx, y + dy);
    }
    return lit;
  }
  std::vector<std::uint8_t> file;
  console::Screen screen;
};

TEST_F(BundledMap, HeaderIsAWholeScreenImage) {
  EXPECT_EQ(file[0], 0xFD);
  EXPECT_EQ(file[5] | (file[6] << 8), 16384);
}

struct Place {
  const char* name;
  float westLongitude;
  float latitude;
};

TEST_F(BundledMap, CoastsHaveLitPixelsNearTheirMapPoint) {
  const Place coasts[] = {
      {"Land's End, Cornwall", 5.7f, 50.07f},  {"Lowestoft, East Anglia", 358.25f, 52.48f},
      {"Cape Wrath, Scotland", 5.0f, 58.62f},  {"Dakar, Senegal", 17.45f, 14.7f},
      {"Cape Palmas, Liberia", 7.7f, 4.37f},   {"Lagos, Nigeria", 356.6f, 6.45f},
      {"Tokyo Bay, Japan", 220.2f, 35.6f},     {"Cape Nosappu, Hokkaido", 214.4f, 43.38f},
      {"Cape Sata, Kyushu", 229.35f, 31.0f},   {"Cape Horn", 67.27f, -55.98f},
      {"Cape of Good Hope", 341.53f, -34.36f}, {"Sydney", 208.8f, -33.86f},
  };
  for (const Place& place : coasts) {
    SCOPED_TRACE(place.name);
    EXPECT_GT(litNear(place.westLongitude, place.latitude, 2), 0);
  }
}

TEST_F(BundledMap, OpenSeaHasNone) {
  const Place seas[] = {
      {"mid-Pacific on the equator", 150.0f, 0.0f},
      {"North Pacific", 150.0f, 35.0f},
      {"South Pacific", 120.0f, -30.0f},
      {"mid-Atlantic", 40.0f, 30.0f},
      {"South Atlantic", 20.0f, -30.0f},
      {"Indian Ocean", 280.0f, -20.0f},
  };
  for (const Place& place : seas) {
    SCOPED_TRACE(place.name);
    EXPECT_EQ(litNear(place.westLongitude, place.latitude, 4), 0);
  }
}

TEST_F(BundledMap, KeepsToTheMapArea) {
  int litOnTheKeyRow = 0;
  int litBelow = 0;
  int litOutsideTheSides = 0;
  for (int y = 0; y < 200; ++y) {
    for (int x = 0; x < 640; ++x) {
      if (!screen.pixel(x, y)) continue;
      if (y < 8) ++litOnTheKeyRow;
      if (y > 144) ++litBelow;
      if (x < 6 || x > 634) ++litOutsideTheSides;
    }
  }
  EXPECT_EQ(litOnTheKeyRow, 0);
  EXPECT_EQ(litBelow, 0);
  EXPECT_EQ(litOutsideTheSides, 0);
  // The unshown bytes after each half of the screen stay clear.
  for (std::size_t k : {8000u, 8191u, 16192u, 16383u}) EXPECT_EQ(screen.graphics[k], 0) << k;
}

// Coasts that cross the cut at 90 degrees east (Siberia, the Bay of Bengal, Antarctica)
// show at both edges of the map, on the same scan lines.
TEST_F(BundledMap, SeamShowsAtBothEdges) {
  std::vector<int> leftEdge;
  std::vector<int> rightEdge;
  for (int y = 0; y < 200; ++y) {
    if (screen.pixel(6, y)) leftEdge.push_back(y);
    if (screen.pixel(634, y)) rightEdge.push_back(y);
  }
  EXPECT_GE(leftEdge.size(), 3u);
  EXPECT_EQ(leftEdge, rightEdge);
}

}  // namespace
