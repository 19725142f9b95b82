#include "realtime_fixture.hpp"

#include <array>

#include "elements/element_record.hpp"
#include "elements/mbf.hpp"
#include "realtime/realtime.hpp"
#include "support/worked_example.hpp"

namespace realtime::testing {

orbit::ElementSet workedSet(std::string name) {
  return worked::elementSet(std::move(name));
}

void RecordingPlatform::present(const console::Screen& screen, bool urgent) {
  inner_.present(screen, urgent);
  Frame frame;
  frame.micros = inner_.now();
  frame.mode = screen.mode;
  for (int r = 1; r <= console::kRows; ++r) {
    std::string text;
    for (int c = 1; c <= console::kColumns; ++c) text += static_cast<char>(screen.at(r, c).ch);
    frame.rows.push_back(std::move(text));
  }
  frames_.push_back(std::move(frame));
}

RealtimeRun::RealtimeRun(std::int64_t startMicros) : headless(startMicros), start(startMicros) {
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
  std::vector<std::uint8_t> bytes;
  for (const orbit::ElementSet& set : sets) {
    elements::ElementRecord record = elements::encodeElementRecord(set);
    bytes.insert(bytes.end(), record.begin(), record.end());
  }
  for (std::size_t k = sets.size(); k < 20; ++k) {
    elements::ElementRecord blank = elements::blankElementRecord();
    bytes.insert(bytes.end(), blank.begin(), blank.end());
  }
  headless.writeFile("SATKEP.DAT", bytes);
}

void RealtimeRun::writeStation(std::string_view callsign, std::string_view location, float heightM,
                               float westLongitude, float latitude) {
  std::vector<std::uint8_t> bytes(42, ' ');
  for (std::size_t k = 0; k < callsign.size() && k < 10; ++k) bytes[k] = callsign[k];
  for (std::size_t k = 0; k < location.size() && k < 20; ++k) bytes[10 + k] = location[k];
  auto put = [&bytes](std::size_t offset, float value) {
    std::array<std::uint8_t, 4> mbf = elements::encodeMbfSingle(value);
    for (std::size_t k = 0; k < 4; ++k) bytes[offset + k] = mbf[k];
  };
  put(30, heightM);
  put(34, westLongitude);
  put(38, latitude);
  headless.writeFile("SATGRD.DAT", bytes);
}

void RealtimeRun::writeMap() {
  // An empty picture: marker byte, two unused words, N = 16384, black memory.
  std::vector<std::uint8_t> bytes = {0xFD, 0, 0, 0, 0, 0x00, 0x40};
  bytes.resize(7 + console::kGraphicsBytes, 0);
  headless.writeFile("SATMAP.DAT", bytes);
}

void RealtimeRun::keyAt(std::int64_t millis, console::Key key) {
  headless.pushKeyAt(start + millis * 1000, key);
}

void RealtimeRun::textAt(std::int64_t millis, std::string_view text) {
  for (char ch : text) {
    keyAt(millis, console::Key{console::Key::Kind::ordinary, static_cast<std::uint8_t>(ch)});
  }
}

console::Next RealtimeRun::run() {
  std::string date = con.dateText();  // MM-DD-YYYY
  std::string display = date.substr(3, 2) + "." + date.substr(0, 2) + "." + date.substr(6, 4);
  return runRealtimeTracking(con, display, settings);
}

}  // namespace realtime::testing
