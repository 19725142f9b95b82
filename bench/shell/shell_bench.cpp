// What a terminal frame costs to work out, and what the start-up and the menu screen cost
// in the program itself (the terminal's own drawing comes on top).

#include <benchmark/benchmark.h>

#include "console/console.hpp"
#include "platforms/headless/headless_platform.hpp"
#include "platforms/terminal/terminal_view.hpp"
#include "shell/shell.hpp"

namespace {

console::Screen graphicsScreen() {
  console::Screen s;
  s.mode = console::ScreenMode::graphics;
  for (std::size_t i = 0; i < s.graphics.size(); ++i) {
    s.graphics[i] = static_cast<std::uint8_t>((i * 2654435761u) >> 24);  // busy pixels
  }
  for (std::size_t i = 0; i < s.cells.size(); ++i)
    s.cells[i].ch = static_cast<std::uint8_t>('A' + i % 26);
  return s;
}

void frame(benchmark::State& state, const console::Screen& s) {
  for (auto _ : state) {
    char32_t sum = 0;
    for (int row = 1; row <= console::kRows; ++row) {
      for (int column = 1; column <= console::kColumns; ++column) {
        sum += console::terminal::cellView(s, row, column, true).ch;
      }
    }
    benchmark::DoNotOptimize(sum);
  }
}

void BM_TextFrameCells(benchmark::State& state) {
  frame(state, console::Screen{});
}
BENCHMARK(BM_TextFrameCells);

void BM_GraphicsFrameCells(benchmark::State& state) {
  frame(state, graphicsScreen());
}
BENCHMARK(BM_GraphicsFrameCells);

void BM_FinalScreenText(benchmark::State& state) {
  console::Screen s;
  for (console::Cell& c : s.cells) c = console::Cell{'X', 14, 1};
  for (auto _ : state) benchmark::DoNotOptimize(console::terminal::finalScreenText(s, true, 16));
}
BENCHMARK(BM_FinalScreenText);

// From the start-up checks to the menu waiting for its key.
void BM_StartUpToMenu(benchmark::State& state) {
  console::HeadlessPlatform platform;
  const std::uint8_t header[7] = {0xFD, 0x00, 0xB8, 0, 0, 0, 0};
  platform.writeFile("SATKEP.DAT", {});
  platform.writeFile("SATGRD.DAT", {});
  platform.writeFile("SATMAP.DAT", header);
  console::Console con(platform);
  for (auto _ : state) {
    con.step(0);
    shell::startUp(con);
    try {
      shell::runMainMenu(con);
    } catch (const console::HeadlessPlatform::OutOfKeys&) {
    }
  }
}
BENCHMARK(BM_StartUpToMenu);

}  // namespace
