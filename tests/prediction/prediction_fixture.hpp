#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "console/console.hpp"
#include "orbit/model_types.hpp"
#include "prediction/prediction.hpp"
#include "support/record_files.hpp"
#include "support/recording_platform.hpp"
#include "support/worked_example.hpp"

namespace prediction::testing {

/// The element set of the worked fix: epoch 10 April 1987, 12:00 UTC, a low polar orbit.
inline orbit::ElementSet workedElementSet() {
  return worked::elementSet("OSCAR-X");
}

/// The answers of one prediction dialog, in the order it asks them.
struct Answers {
  std::string year = "1987";
  std::string month = "4";
  std::string day = "10";
  std::string hour = "14";
  std::string minute = "19";
  std::string spanHours = "0";
  std::string spanMinutes = "3";
  std::string step = "1";
  std::string minElevation = "";
  std::string output = "F";  // keys typed at the output question
  std::string satellite = "1";
  std::string frequency = "";
  std::string drive = "C";  // only asked for the file
  std::string last = "n";   // the key for the question after the report
};

/// A console on the headless platform with an element file and a station file.
class PredictionTest : public ::testing::Test {
 protected:
  void SetUp() override {
    writeStation("DL0ABC", "TESTSTATION", 100.0f, 75.0f, 40.0f);
    writeElements({workedElementSet()});
  }

  void writeStation(std::string_view callsign, std::string_view location, float heightM,
                    float westLongitude, float latitude) {
    platform.writeFile("SATGRD.DAT",
                       support::stationFile(callsign, location, heightM, westLongitude, latitude));
  }

  /// The sets in slots 1.., then blank records up to slot 20.
  void writeElements(const std::vector<orbit::ElementSet>& sets) {
    platform.writeFile("SATKEP.DAT", support::elementFile(sets));
  }

  /// Keys typed one after the other, half a second apart: the console's keyboard buffer
  /// holds only 15 keys, as the PC's does.
  void keys(std::string_view text) {
    for (char c : text) {
      typedAt_ = std::max(typedAt_, platform.now()) + kKeyGap;
      platform.pushKeyAt(typedAt_,
                         console::Key{console::Key::Kind::ordinary, static_cast<std::uint8_t>(c)});
    }
  }
  void line(std::string_view text) { keys(std::string(text) + "\r"); }

  /// Types the answers of the nine questions before the output question.
  void questions(const Answers& a) {
    for (const std::string* s : {&a.year, &a.month, &a.day, &a.hour, &a.minute, &a.spanHours,
                                 &a.spanMinutes, &a.step, &a.minElevation}) {
      line(*s);
    }
  }

  /// Types a whole dialog: the questions, the output key, the satellite, the frequency,
  /// the drive when the output is the file, and the key after the report.
  void type(const Answers& a) {
    questions(a);
    keys(a.output);
    line(a.satellite);
    line(a.frequency);
    char last = a.output.empty() ? 'S' : a.output.back();
    if (last == 'F' || last == 'f') line(a.drive);
    keys(a.last);
  }

  activity::Next request(const Answers& a) {
    type(a);
    try {
      return runPredictionRequest(con, settings);
    } catch (const console::HeadlessPlatform::OutOfKeys&) {
      ADD_FAILURE() << "the request waits for a key; the screen:\n" << screenText();
      return activity::Next::exit;
    }
  }

  std::string screenText() const {
    std::string text;
    for (int r = 1; r <= console::kRows; ++r) text += row(r) + "|\n";
    return text;
  }

  std::string fileText(std::string_view name = "SATDATA.TXT") const {
    std::vector<std::uint8_t> bytes = platform.readFile(name);
    return {bytes.begin(), bytes.end()};
  }

  /// Lines of a CR LF text, the CR LF removed; the rest after the last line end is the
  /// last element.
  static std::vector<std::string> crlfLines(const std::string& text) {
    std::vector<std::string> lines;
    std::size_t from = 0;
    for (std::size_t at; (at = text.find("\r\n", from)) != std::string::npos; from = at + 2) {
      lines.push_back(text.substr(from, at - from));
    }
    lines.push_back(text.substr(from));
    return lines;
  }

  std::string row(int r) const { return platform.row(r); }
  const console::Cell& cell(int r, int c) const { return platform.lastScreen().at(r, c); }

  static constexpr std::int64_t kKeyGap = 500000;  // microseconds
  std::int64_t typedAt_ = 0;
  PredictionSettings settings;  // what the command line asked (nothing by default)
  support::RecordingPlatform platform;
  console::Console con{platform};
};

}  // namespace prediction::testing
