// Formatting costs per call: a report row is eight fields, a long report millions of them.
#include <benchmark/benchmark.h>

#include <array>
#include <string>

#include "numbers/numbers.hpp"

namespace {

using numbers::Number;

// The value moves every round so that the digits differ from call to call. Subtracting 360 instead
// of starting over keeps it within three places before the point and goes on to new fractions.
void formatFieldSingle(benchmark::State& state) {
  float value = 241.63f;
  for (auto _ : state) {
    std::string text = numbers::formatField("###.#", Number::single(value));
    benchmark::DoNotOptimize(text);
    value += 0.37f;
    if (value > 360.0f) value -= 360.0f;
  }
}
BENCHMARK(formatFieldSingle);

// Steps of one minute, about 0.0006944 day, change the text in its seven decimals each round.
void formatFieldDouble(benchmark::State& state) {
  double day = 132.5;
  for (auto _ : state) {
    std::string text = numbers::formatField("###.#######", Number::dbl(day));
    benchmark::DoNotOptimize(text);
    day += 1.0 / 1440.0;
  }
}
BENCHMARK(formatFieldDouble);

// Growing by a factor walks the value through many magnitudes, not just many digits. It starts
// again past 1e30, after roughly 640,000 rounds, well before a single overflows.
void formatFreeSingle(benchmark::State& state) {
  float value = 145.8123f;
  for (auto _ : state) {
    std::string text = numbers::formatFree(value);
    benchmark::DoNotOptimize(text);
    value *= 1.0001f;
    if (value > 1e30f) value = 145.8123f;
  }
}
BENCHMARK(formatFreeSingle);

// The same day values as formatFieldDouble, so the two times show what the field layout costs
// against free format.
void formatFreeDouble(benchmark::State& state) {
  double day = 132.5;
  for (auto _ : state) {
    std::string text = numbers::formatFree(day);
    benchmark::DoNotOptimize(text);
    day += 1.0 / 1440.0;
  }
}
BENCHMARK(formatFreeDouble);

// One report line as the report writes it: both format texts into one reused buffer.
void reportRow(benchmark::State& state) {
  std::string line;
  float azimuth = 12.0f;
  for (auto _ : state) {
    const std::array<Number, 3> first = {Number::single(azimuth), Number::single(45.5f),
                                         Number::single(-3120.0f)};
    const std::array<Number, 5> second = {Number::single(1050.0f), Number::single(790.0f),
                                          Number::single(8.85f), Number::single(359.96f),
                                          Number::single(201.0f)};
    // appendValues adds to the end, so without this the line would grow every round.
    line.clear();
    // Each format text has as many fields as its array has values, three here and five in the
    // next.
    numbers::appendValues(line, "   ###   ###  #####", first);
    numbers::appendValues(line, "    #####    #####  ###.#  ###.#  ###", second);
    benchmark::DoNotOptimize(line);
    azimuth += 0.5f;
    if (azimuth > 360.0f) azimuth = 0.0f;
  }
  state.SetItemsProcessed(state.iterations() * 8);  // fields
}
BENCHMARK(reportRow);

// The text is constant, with a leading blank to skip; 145.8125 is 145 and 13/16, which a single
// holds exactly.
void readNumber(benchmark::State& state) {
  for (auto _ : state) {
    auto r = numbers::readNumberText(" 145.8125", numbers::Kind::single);
    benchmark::DoNotOptimize(r);
  }
}
BENCHMARK(readNumber);

}  // namespace
