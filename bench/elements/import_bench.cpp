// orbitdesk-elements reading a provider's download of 600 sets in each of its forms, and
// picking 20 of them by a selection.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

#include "omm.hpp"
#include "selection.hpp"
#include "tle.hpp"

namespace {

// Shared by the three generators and the item count, so the rates of the three forms compare set
// for set.
constexpr int kSets = 600;

// Adds the checksum as one digit, which takes a 68-character line to the 69 of a two-line set.
std::string withChecksum(std::string line) {
  return line + static_cast<char>('0' + elements_tool::tleChecksum(line));
}

// The sets differ only in name, catalogue number (40000 to 40599) and revolution number. The
// widths in the format texts hold the fixed columns: %5d writes revolution 7 as four blanks and a
// 7, so the checksum still lands in column 69.
std::string twoLineDownload() {
  std::string text;
  for (int i = 0; i < kSets; ++i) {
    char one[80], two[80];
    std::snprintf(one, sizeof one,
                  "1 %05dU 26001A   26358.12345678  .00016717  00000-0  10270-3 0  999", 40000 + i);
    std::snprintf(two, sizeof two,
                  "2 %05d  51.6416 247.4627 0006703 130.5360 325.0288 15.50103472%5d", 40000 + i,
                  i);
    text += "SAT " + std::to_string(i) + "\n" + withChecksum(one) + "\n" + withChecksum(two) + "\n";
  }
  return text;
}

// The same orbit as the two-line form: the day fraction .12345678 is 02:57:46.665792 here.
std::string csvDownload() {
  std::string text =
      "OBJECT_NAME,NORAD_CAT_ID,EPOCH,MEAN_MOTION,ECCENTRICITY,INCLINATION,RA_OF_ASC_NODE,"
      "ARG_OF_PERICENTER,MEAN_ANOMALY,REV_AT_EPOCH\n";
  for (int i = 0; i < kSets; ++i) {
    text += "SAT " + std::to_string(i) + "," + std::to_string(40000 + i) +
            ",2026-12-24T02:57:46.665792,15.50103472,.0006703,51.6416,247.4627,130.5360,"
            "325.0288," +
            std::to_string(i) + "\n";
  }
  return text;
}

// JSON allows no number that begins with a point, so the eccentricity has a leading zero that the
// CSV leaves out. The comma goes before each set but the first, since a trailing one is not valid
// either.
std::string jsonDownload() {
  std::string text = "[";
  for (int i = 0; i < kSets; ++i) {
    text += std::string(i == 0 ? "" : ",") + "{\"OBJECT_NAME\":\"SAT " + std::to_string(i) +
            "\",\"NORAD_CAT_ID\":" + std::to_string(40000 + i) +
            ",\"EPOCH\":\"2026-12-24T02:57:46.665792\",\"MEAN_MOTION\":15.50103472,"
            "\"ECCENTRICITY\":0.0006703,\"INCLINATION\":51.6416,\"RA_OF_ASC_NODE\":247.4627,"
            "\"ARG_OF_PERICENTER\":130.536,\"MEAN_ANOMALY\":325.0288,\"REV_AT_EPOCH\":" +
            std::to_string(i) + "}";
  }
  return text + "]";
}

// The text is built by the caller before the loop, so only parsing and freeing the sets are timed.
// All three forms go through the same call, which is not told the form.
void readDownload(benchmark::State& state, const std::string& text) {
  for (auto _ : state) {
    std::vector<elements_tool::TleSet> sets = elements_tool::parseElementText(text, "bench");
    benchmark::DoNotOptimize(sets.data());
  }
  state.SetItemsProcessed(state.iterations() * kSets);
}

void readTwoLineSets(benchmark::State& state) {
  readDownload(state, twoLineDownload());
}
void readOmmCsv(benchmark::State& state) {
  readDownload(state, csvDownload());
}
void readOmmJson(benchmark::State& state) {
  readDownload(state, jsonDownload());
}

// Sets and selection are parsed once outside the loop, which leaves the picking itself to be
// timed.
void selectTwentyOfSixHundred(benchmark::State& state) {
  const std::vector<elements_tool::TleSet> sets =
      elements_tool::parseElementText(twoLineDownload(), "bench");
  std::string lines;
  for (int i = 0; i < 20; ++i) {
    // Steps of 29 spread the picks from 40000 to 40551, across nearly the whole list and inside
    // its last number, 40599.
    lines += std::to_string(40000 + i * 29) + " S" + std::to_string(i) + " 145.8\n";
  }
  const auto selection = elements_tool::parseSelection(lines, "bench");
  for (auto _ : state) {
    // A new stream each round keeps messages from piling up over the run; making it is part of the
    // measured time.
    std::ostringstream err;
    auto picked = elements_tool::selectSets(sets, selection, {}, false, "bench", err);
    benchmark::DoNotOptimize(picked.data());
  }
}

BENCHMARK(readTwoLineSets);
BENCHMARK(readOmmCsv);
BENCHMARK(readOmmJson);
BENCHMARK(selectTwentyOfSixHundred);

}  // namespace
