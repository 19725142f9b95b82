#include "realtime/map_view.hpp"

#include <cassert>
#include <cmath>
#include <string_view>

#include "numbers/numbers.hpp"
#include "orbit/propagator.hpp"
#include "realtime/table_view.hpp"

namespace realtime {
namespace {

using console::PutAction;

constexpr std::string_view kPictureFile = "SATMAP.DAT";

// The upper part of the screen that holds the map with its markers: scan lines 0 to 144.
constexpr int kPictureLastLine = 144;

int roundedColumn(float column) {
  return numbers::roundToInteger(static_cast<double>(column));
}

}  // namespace

MapView::MapView(console::Console& con) : con_(con) {}

void MapView::prepareMarkerTiles() {
  con_.step(kLocMapViewTiles);
  // The position marker: a plus 9 pixels wide and 5 high.
  con_.drawLine(4, 0, 4, 4);
  con_.drawLine(0, 2, 8, 2);
  positionMarker_ = con_.saveBlock(0, 0, 8, 4);
  con_.putBlock(0, 0, positionMarker_, PutAction::xorPut);
  con_.clearScreen();
  // The trail mark: a plus 3 pixels wide and 3 high in the middle of the tile.
  con_.drawLine(4, 1, 4, 3);
  con_.drawLine(3, 2, 5, 2);
  trailMark_ = con_.saveBlock(0, 0, 8, 4);
  con_.putBlock(0, 0, trailMark_, PutAction::xorPut);
  pictureLoaded_ = false;
  markerDrawn_.fill(false);
}

std::pair<int, int> MapView::mapPoint(float westLongitude, float latitude) {
  float L = std::isfinite(westLongitude) ? westLongitude : 0.0f;
  if (L < 0.0f || L > 360.0f) {
    L = std::fmod(L, 360.0f);
    if (L < 0.0f) L += 360.0f;
  }
  float phi = std::isfinite(latitude) ? latitude : 0.0f;
  if (phi > 90.0f) phi = 90.0f;
  if (phi < -90.0f) phi = -90.0f;

  const float y = 3.0f + 0.7111f * (90.0f - phi);
  const float x = L <= 270.0f ? 477.0f - 1.7444f * L : 1105.0f - 1.7444f * L;
  return {numbers::roundToInteger(static_cast<double>(x)),
          numbers::roundToInteger(static_cast<double>(y))};
}

void MapView::drawStationCircle(const orbit::GroundStation& station) {
  // A longitude the editor stored outside 0..360 is shown at the place it stands for; one
  // that is no number at all gets no circle.
  if (!std::isfinite(station.westLongitude) || !std::isfinite(station.latitude)) return;
  con_.step(kLocMapViewCircle);
  const auto [x, y] = mapPoint(station.westLongitude, station.latitude);
  con_.drawCircle(x, y, 2);
}

void MapView::buildMapScreen(const orbit::GroundStation& station, const std::string& displayDate) {
  con_.step(kLocMapViewPicture);
  con_.setGraphicsMode();
  if (!pictureLoaded_ || savedPicture_.pixels.empty()) {
    con_.loadScreenImage(kPictureFile);
    drawStationCircle(station);
    pictureLoaded_ = true;
    // A freshly loaded picture holds no markers.
    markerDrawn_.fill(false);
  } else {
    con_.putBlock(0, 0, savedPicture_, PutAction::pset);
  }

  con_.step(kLocMapViewTexts);
  con_.setCursor({}, {}, true, 12, 13);
  con_.setCursor(20, 2);
  con_.print("Calculated for                                on ");
  con_.print(displayDate);
  con_.print(" at          h-UTC");
  const float labelLength = static_cast<float>(station.label.size());
  con_.setCursor(20, roundedColumn(16.0f + (30.0f - labelLength) * 0.5f));
  con_.printLine(station.label);
  con_.setCursor(1, 1);
  con_.print("<ESC>=END");
  con_.setCursor(1, 68);
  con_.print("<F9>=TABLE");
  con_.setCursor(22, 3);
  con_.printLine(kHeaderLines[0]);
  con_.setCursor(23, 3);
  con_.printLine(kHeaderLines[1]);
  con_.setCursor(24, 3);
  con_.print(kHeaderLines[2]);
}

void MapView::plotSatellite(int i, const orbit::Look& fix) {
  plotAt(i, fix.subWestLongitude, fix.subLatitude);
}

void MapView::plotAt(int i, float westLongitude, float latitude) {
  assert(i >= 1 && i <= elements::kElementSlots);
  con_.step(kLocMapViewPlot);
  const std::size_t k = static_cast<std::size_t>(i - 1);
  // The tile corner and the screen under the new marker.
  const auto [x, y] = mapPoint(westLongitude, latitude);
  const int cx = x - 4;
  const int cy = y - 2;
  background_ = con_.saveBlock(cx, cy, x + 4, y + 2);
  // The flash: a lit block with a dark plus in it.
  con_.pause(kPauseBeforeFlash);
  con_.putBlock(cx, cy, positionMarker_, PutAction::preset);
  con_.pause(kFlashPause);
  // The whole block lit, the screen as it was, then the marker XORed onto it.
  con_.putBlock(cx, cy, positionMarker_, PutAction::xorPut);
  con_.putBlock(cx, cy, background_, PutAction::pset);
  con_.putBlock(cx, cy, positionMarker_, PutAction::xorPut);
  // The previous marker comes off and leaves a trail mark.
  if (markerDrawn_[k]) {
    const Corner old = markerCorner_[k];
    con_.putBlock(old.x, old.y, positionMarker_, PutAction::xorPut);
    con_.putBlock(old.x, old.y, trailMark_, PutAction::orPut);
  }
  // The new marker is the one to take off next time.
  markerCorner_[k] = {cx, cy};
  markerDrawn_[k] = true;
}

void MapView::saveMapPicture() {
  con_.step(kLocMapViewSave);
  savedPicture_ = con_.saveBlock(0, 0, console::kColumns * 8 - 1, kPictureLastLine);
}

}  // namespace realtime
