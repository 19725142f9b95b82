// How fast the console's everyday operations run on the headless platform (which copies
// every presented screen, as a terminal would read it).
#include <benchmark/benchmark.h>

#include "console/console.hpp"
#include "platforms/headless/headless_platform.hpp"

namespace {

using console::Console;
using console::HeadlessPlatform;

// A report line on the screen: text, numbers through a format text, a line end, scrolling.
void BM_PrintReportLine(benchmark::State& state) {
  HeadlessPlatform platform;
  Console con(platform);
  const console::Number values[] = {console::Number::single(123.4f), console::Number::single(-5.6f),
                                    console::Number::single(2345.0f)};
  for (auto _ : state) {
    con.print(" 14:20:00");
    con.printFormatted("   ###   ###  #####", values, console::LineEnd::end);
  }
}
BENCHMARK(BM_PrintReportLine);

// One realtime step: poll the keyboard (a key each time, as the headless platform ends a
// program that polls millions of times without one), open and close the F9/F10 window.
void BM_PollAndEventWindow(benchmark::State& state) {
  HeadlessPlatform platform;
  Console con(platform);
  con.setKeyHandler(console::FunctionKey::f9, [] {});
  con.setKeyHandler(console::FunctionKey::f10, [] {});
  for (auto _ : state) {
    platform.pushKey(console::Key{console::Key::Kind::ordinary, 'x'});  // a key now and then
    benchmark::DoNotOptimize(con.pollKey());
    con.keyOn(console::FunctionKey::f9);
    con.keyOn(console::FunctionKey::f10);
    con.keyStop(console::FunctionKey::f10);
    con.keyStop(console::FunctionKey::f9);
  }
}
BENCHMARK(BM_PollAndEventWindow);

// A marker drawn on the map: save the background, flash it, put it back.
void BM_MarkerFlash(benchmark::State& state) {
  HeadlessPlatform platform;
  Console con(platform);
  con.setGraphicsMode();
  con.drawLine(4, 0, 4, 4);
  con.drawLine(0, 2, 8, 2);
  console::Block marker = con.saveBlock(0, 0, 8, 4);
  for (auto _ : state) {
    console::Block under = con.saveBlock(300, 100, 308, 104);
    con.putBlock(300, 100, marker, console::PutAction::preset);
    con.putBlock(300, 100, marker, console::PutAction::xorPut);
    con.putBlock(300, 100, under, console::PutAction::pset);
  }
}
BENCHMARK(BM_MarkerFlash);

// The whole map picture saved and put back when the view switches.
void BM_MapPictureSwitch(benchmark::State& state) {
  HeadlessPlatform platform;
  Console con(platform);
  con.setGraphicsMode();
  for (auto _ : state) {
    console::Block map = con.saveBlock(0, 0, 639, 144);
    con.putBlock(0, 0, map, console::PutAction::pset);
  }
}
BENCHMARK(BM_MapPictureSwitch);

}  // namespace
