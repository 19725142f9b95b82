#pragma once

#include <array>
#include <string>
#include <utility>

#include "console/console.hpp"
#include "elements/element_record.hpp"
#include "orbit/model_types.hpp"

namespace orbit {
struct Look;
}

namespace realtime {

// Step locations of the map view (5500-5999 of the realtime range).
inline constexpr int kLocMapViewTiles = 5501;
inline constexpr int kLocMapViewPicture = 5502;
inline constexpr int kLocMapViewCircle = 5503;
inline constexpr int kLocMapViewTexts = 5504;
inline constexpr int kLocMapViewPlot = 5505;
inline constexpr int kLocMapViewSave = 5506;

/// The map view of the realtime mode: the world map picture, the station circle and a
/// flashing plus-shaped marker per satellite that leaves a trail mark at each former place.
/// Created when the realtime mode is entered; forgotten when it ends.
class MapView {
 public:
  explicit MapView(console::Console& con);

  /// Draws the position marker and the trail mark on the cleared graphics screen, takes them
  /// as tiles and erases them again; the visible effect is a cleared screen.
  void prepareMarkerTiles();

  /// The pixel of a place on the map. mapPoint(0, 0) is (477, 67); mapPoint(270, 0) is
  /// (6, 67) and mapPoint(270.01, 0) is (634, 67). West longitudes outside 0..360 are first
  /// brought into that range and latitudes limited to -90..90, so that a marker around the
  /// point always lies on the screen.
  static std::pair<int, int> mapPoint(float westLongitude, float latitude);

  /// Builds the map screen after the loop's clearScreen: the picture (loaded from
  /// SATMAP.DAT the first time, with the station circle; restored from the saved picture
  /// later), the caption, the station label, the key labels and the column headers.
  void buildMapScreen(const orbit::GroundStation& station, const std::string& displayDate);

  /// Flashes satellite i's marker (i from 1) at the fix's sub-satellite point, leaves it
  /// standing there and turns its previous marker into a trail mark.
  void plotSatellite(int i, const orbit::Look& look);

  /// Keeps the upper 145 scan lines (the map with its markers) for the next buildMapScreen.
  void saveMapPicture();

  // Pause counts of the marker flash (about 0.25 ms each): the screen under the new marker
  // is shown, then the flash, then the standing marker.
  static constexpr int kPauseBeforeFlash = 2000;
  static constexpr int kFlashPause = 800;

 private:
  void plotAt(int i, float westLongitude, float latitude);
  void drawStationCircle(const orbit::GroundStation& station);

  struct Corner {
    int x = 0;
    int y = 0;
  };

  console::Console& con_;
  bool pictureLoaded_ = false;
  console::Block savedPicture_;
  std::array<Corner, elements::kElementSlots> markerCorner_{};
  std::array<bool, elements::kElementSlots> markerDrawn_{};
  console::Block positionMarker_;
  console::Block trailMark_;
  console::Block background_;
};

}  // namespace realtime
