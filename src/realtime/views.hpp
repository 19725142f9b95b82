#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "console/console.hpp"
#include "elements/satellite_table.hpp"
#include "orbit/model_types.hpp"
#include "orbit/propagator.hpp"
#include "realtime/followed.hpp"
#include "realtime/map_view.hpp"

namespace realtime {

/// What the tracker's views read: the console, the station, the display date, the satellite
/// table, the followed satellite, the latest look's time and how many passes over the
/// satellites have been made.
struct TrackerState {
  console::Console& con;
  const orbit::GroundStation& station;
  const std::string& displayDate;
  const elements::SatelliteTable& table;
  Followed& followed;
  const std::string& fixTime;  // the clock's time text of the latest look, HH:MM:SS
  long pass = 0;               // passes over the satellites so far
};

/// A view of the realtime mode: the table or the map on the classic screen, or a panel
/// beside them. The tracker calls the classic view shown and then the panels beside it in
/// the same way at each step.
class RealtimeView {
 public:
  virtual ~RealtimeView() = default;
  /// Builds the view from nothing: after the loop's clearScreen for a classic view.
  virtual void build() = 0;
  /// Satellite i's step, as soon as its look is computed (before the event window).
  virtual void plot(int /*i*/, const orbit::Look& /*look*/) {}
  /// Satellite i's output, after the event window.
  virtual void write(int i, const orbit::Look& look) = 0;
  /// A pass over the satellites is done; `now` is the clock's second (UTC seconds since
  /// 1970), or nothing where the panels have no room and no passes are looked for.
  virtual void passDone(std::optional<std::int64_t> /*now*/) {}
  /// F10 was pressed while this view is shown.
  virtual void onF10() {}
  /// The view is left for another (F9).
  virtual void leave() {}
  /// The realtime mode ends (also by a failure): a panel takes away what it drew.
  virtual void end() {}
};

/// The table: one row a satellite, coloured by elevation; satellites past the 15th share
/// the last row in turn.
class TableScreen final : public RealtimeView {
 public:
  explicit TableScreen(TrackerState& state) : s_(state) {}
  void build() override;
  void write(int i, const orbit::Look& look) override;
  /// F10 in the table cancels the choice without a question.
  void onF10() override { s_.followed.cancel(); }

 private:
  TrackerState& s_;
};

/// The map: markers on the world map, and the numbers of one satellite at a time (or of the
/// followed one only) on the bottom line.
class MapScreen final : public RealtimeView {
 public:
  explicit MapScreen(TrackerState& state) : s_(state), map_(state.con) {}
  /// The marker tiles, once when the realtime mode is entered.
  void prepare() { map_.prepareMarkerTiles(); }
  void build() override;
  void plot(int i, const orbit::Look& look) override;
  void write(int i, const orbit::Look& look) override;
  /// F10 on the map asks which satellite to follow.
  void onF10() override { s_.followed.ask(); }
  /// Keeps the picture with its markers for the next build.
  void leave() override { map_.saveMapPicture(); }

 private:
  void askSingleSatellite();

  TrackerState& s_;
  MapView map_;
};

}  // namespace realtime
