/*
 * Prepares and drives one run of the realtime mode on a headless platform with a virtual clock.
 * The constructor writes a station and a blank map and leaves the console as the clock screen
 * would. A test then adds its element sets and schedules its keys before run(), which returns when
 * the mode ends.
 */
#include "realtime_fixture.hpp"

#include "realtime/realtime.hpp"
#include "support/data_files.hpp"
#include "support/record_files.hpp"
#include "support/worked_example.hpp"

namespace realtime::testing {

orbit::ElementSet workedSet(std::string name) {
  return worked::elementSet(std::move(name));
}

RealtimeRun::RealtimeRun(std::int64_t startMicros)
    : headless(startMicros, true), start(startMicros) {
  writeStation("ODK1", "TESTFIELD", 100.0f, 75.0f, 40.0f);
  writeMap();
  // The credit screen is yellow on blue; the clock screen ends on a cleared graphics screen.
  con.setTextMode();
  con.setColors(14, 1, 0);
  con.clearScreen();
  con.setGraphicsMode();
  con.clearScreen();
  con.clearScreen();
}

void RealtimeRun::writeElements(const std::vector<orbit::ElementSet>& sets) {
  headless.writeFile("SATKEP.DAT", support::elementFile(sets));
}

void RealtimeRun::writeStation(std::string_view callsign, std::string_view location, float heightM,
                               float westLongitude, float latitude) {
  headless.writeFile("SATGRD.DAT",
                     support::stationFile(callsign, location, heightM, westLongitude, latitude));
}

void RealtimeRun::writeMap() {
  // An empty picture: black memory.
  headless.writeFile("SATMAP.DAT",
                     support::pictureFile(console::kGraphicsBytes, 0, console::kGraphicsBytes));
}

void RealtimeRun::keyAt(std::int64_t millis, console::Key key) {
  // The clock counts microseconds: 3200 ms becomes start + 3,200,000.
  headless.pushKeyAt(start + millis * 1000, key);
}

void RealtimeRun::textAt(std::int64_t millis, std::string_view text) {
  // The characters share one time, so their order rests on the order of these calls.
  for (char ch : text) {
    keyAt(millis, console::Key{console::Key::Kind::ordinary, static_cast<std::uint8_t>(ch)});
  }
}

activity::Next RealtimeRun::run() {
  std::string date = con.dateText();  // MM-DD-YYYY
  // Day, month and year are cut out by position: "04-10-1987" becomes "10.04.1987".
  std::string display = date.substr(3, 2) + "." + date.substr(0, 2) + "." + date.substr(6, 4);
  return runRealtimeTracking(con, display, settings);
}

}  // namespace realtime::testing
