// orbitdesk-screenshot: runs the realtime mode on the headless console with the bundled data
// files, shows the map view for a while of virtual time and writes the screen as a PNG.
//
// usage: orbitdesk-screenshot [--data DIR] [--at "YYYY-MM-DD HH:MM:SS"] [--minutes N]
//                             [--table] OUTPUT.png
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "console/console.hpp"
#include "numbers/calendar.hpp"
#include "platforms/headless/headless_platform.hpp"
#include "realtime/realtime.hpp"
#include "screen_png.hpp"

namespace {

struct Options {
  std::string dataDirectory = ORBITDESK_BUNDLED_DATA;
  std::string at = "1999-12-31 12:00:00";  // the bundled element sets are of 1999
  int minutes = 45;  // half an orbit of a low satellite: tracks that still read well
  bool table = false;
  std::string output;
};

int usage() {
  std::fputs(
      "usage: orbitdesk-screenshot [--data DIR] [--at \"YYYY-MM-DD HH:MM:SS\"] [--minutes N]\n"
      "                            [--table] OUTPUT.png\n",
      stderr);
  return 2;
}

// Microseconds since 1970 of "YYYY-MM-DD HH:MM:SS" (UTC); -1 when malformed.
std::int64_t parseUtc(const std::string& text) {
  int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
  char tail = 0;
  if (std::sscanf(text.c_str(), "%d-%d-%d %d:%d:%d%c", &year, &month, &day, &hour, &minute, &second,
                  &tail) != 6) {
    return -1;
  }
  if (year < 1980 || year > 2099 || month < 1 || month > 12 || day < 1 || day > 31 || hour < 0 ||
      hour > 23 || minute < 0 || minute > 59 || second < 0 || second > 59) {
    return -1;
  }
  const std::int64_t days = numbers::daysFromCivil({year, month, day});
  return ((days * 24 + hour) * 60 + minute) * 60'000'000LL + second * 1'000'000LL;
}

bool readFile(const std::string& path, std::vector<std::uint8_t>& bytes) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  return true;
}

bool parseOptions(int argc, char** argv, Options& options) {
  for (int k = 1; k < argc; ++k) {
    const std::string arg = argv[k];
    const bool hasValue = k + 1 < argc;
    if (arg == "--data" && hasValue) {
      options.dataDirectory = argv[++k];
    } else if (arg == "--at" && hasValue) {
      options.at = argv[++k];
    } else if (arg == "--minutes" && hasValue) {
      char* end = nullptr;
      const long minutes = std::strtol(argv[++k], &end, 10);
      if (*end != '\0' || minutes < 0 || minutes > 24 * 60) return false;
      options.minutes = static_cast<int>(minutes);
    } else if (arg == "--table") {
      options.table = true;
    } else if (!arg.empty() && arg[0] != '-' && options.output.empty()) {
      options.output = arg;
    } else {
      return false;
    }
  }
  return !options.output.empty();
}

}  // namespace

int main(int argc, char** argv) {
  Options options;
  if (!parseOptions(argc, argv, options)) return usage();
  const std::int64_t start = parseUtc(options.at);
  if (start < 0) {
    std::fprintf(stderr, "orbitdesk-screenshot: not a date and time: %s\n", options.at.c_str());
    return 2;
  }

  console::HeadlessPlatform headless(start);
  for (const char* name : {"SATKEP.DAT", "SATGRD.DAT", "SATMAP.DAT"}) {
    std::vector<std::uint8_t> bytes;
    const std::string path = options.dataDirectory + "/" + name;
    if (!readFile(path, bytes)) {
      std::fprintf(stderr, "orbitdesk-screenshot: cannot read %s\n", path.c_str());
      return 1;
    }
    headless.writeFile(name, bytes);
  }
  console::Console con(headless);

  // F9 once the realtime mode lets key events through, Escape at the end of the run.
  constexpr std::int64_t kSecond = 1'000'000;
  const std::int64_t mapShown = start + 2 * kSecond;
  if (!options.table) headless.pushKeyAt(mapShown, console::Key{console::Key::Kind::extended, 67});
  headless.pushKeyAt(mapShown + options.minutes * 60 * kSecond,
                     console::Key{console::Key::Kind::ordinary, 27});

  // The hand-over of the clock screen: a cleared graphics screen and the display date.
  con.setGraphicsMode();
  con.clearScreen();
  const std::string date = con.dateText();  // MM-DD-YYYY
  const std::string display = date.substr(3, 2) + "." + date.substr(0, 2) + "." + date.substr(6);
  try {
    realtime::runRealtimeTracking(con, display);
  } catch (const numbers::Failure& failure) {
    std::fprintf(stderr, "orbitdesk-screenshot: the realtime mode failed with code %d at %d\n",
                 numbers::codeNumber(failure.code), failure.location);
    return 1;
  } catch (const std::exception& error) {
    std::fprintf(stderr, "orbitdesk-screenshot: %s\n", error.what());
    return 1;
  }

  if (!options.table && con.screen().mode != console::ScreenMode::graphics) {
    std::fputs("orbitdesk-screenshot: the realtime mode ended before the map was shown\n", stderr);
    return 1;
  }
  if (!screenshot::writeScreenPng(con.screen(), options.output, 2)) {
    std::fprintf(stderr, "orbitdesk-screenshot: cannot write %s\n", options.output.c_str());
    return 1;
  }
  return 0;
}
