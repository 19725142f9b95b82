// The 640 x 200 graphics screen: mode, lines, circles, blocks and memory images.

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "console/console_impl.hpp"

namespace console {

namespace {

constexpr int kWidth = 640;
constexpr int kHeight = 200;
constexpr std::uint8_t kLitColour =
    colour::lightGreen;  // written to the colour-select register, port 0x3D9
constexpr std::uint8_t kImageMarker = 0xFD;
constexpr std::size_t kImageHeader = 7;

/// A 640 x 200 screen shown at 4:3 has pixels 12/5 times as tall as wide (4/3 x 200/640
/// = 5/12 as the width-to-height ratio), so a circle's vertical radius is 5/12 of its
/// horizontal one to look round.
constexpr double kCircleAspect = 5.0 / 12.0;

std::uint8_t maskOf(int x) {
  return static_cast<std::uint8_t>(0x80 >> (x % 8));
}

bool onScreen(int x, int y) {
  return x >= 0 && x < kWidth && y >= 0 && y < kHeight;
}

void setPixel(Screen& s, int x, int y, bool lit) {
  if (!onScreen(x, y)) return;  // lines and circles are clipped at the screen's edges
  if (lit) {
    s.graphics[graphicsByte(x, y)] |= maskOf(x);
  } else {
    s.graphics[graphicsByte(x, y)] &= static_cast<std::uint8_t>(~maskOf(x));
  }
}

}  // namespace

void Console::setGraphicsMode() {
  Screen& s = impl_->screen;
  s.graphicsColour = kLitColour;
  if (s.mode != ScreenMode::graphics) {
    s.mode = ScreenMode::graphics;
    impl_->clear();
  }
  impl_->changed();
}

void Console::drawLine(int x1, int y1, int x2, int y2) {
  // Bresenham's line, both ends included.
  int dx = std::abs(x2 - x1), sx = x1 < x2 ? 1 : -1;
  int dy = -std::abs(y2 - y1), sy = y1 < y2 ? 1 : -1;
  int err = dx + dy;
  for (;;) {
    setPixel(impl_->screen, x1, y1, true);
    if (x1 == x2 && y1 == y2) break;
    int e2 = 2 * err;
    if (e2 >= dy) err += dy, x1 += sx;
    if (e2 <= dx) err += dx, y1 += sy;
  }
  impl_->changed();
}

void Console::drawCircle(int x, int y, int radius) {
  double rx = std::abs(radius);
  double ry = rx * kCircleAspect;
  // Enough points along the curve that neighbouring ones are at most a pixel apart.
  int steps = std::max(8, static_cast<int>(std::ceil(2 * 3.14159265358979 * rx)) * 2);
  for (int i = 0; i < steps; ++i) {
    double a = 2 * 3.14159265358979 * i / steps;
    int px = x + static_cast<int>(std::lround(rx * std::cos(a)));
    int py = y + static_cast<int>(std::lround(ry * std::sin(a)));
    setPixel(impl_->screen, px, py, true);
  }
  impl_->changed();
}

Block Console::saveBlock(int x1, int y1, int x2, int y2) const {
  if (!onScreen(x1, y1) || !onScreen(x2, y2)) fail(FailureCode::illegalFunctionCall);
  int left = std::min(x1, x2), top = std::min(y1, y2);
  Block b;
  b.width = std::abs(x2 - x1) + 1;
  b.height = std::abs(y2 - y1) + 1;
  b.pixels.reserve(static_cast<std::size_t>(b.width * b.height));
  for (int y = top; y < top + b.height; ++y) {
    for (int x = left; x < left + b.width; ++x) {
      b.pixels.push_back(impl_->screen.pixel(x, y) ? 1 : 0);
    }
  }
  return b;
}

void Console::putBlock(int x, int y, const Block& block, PutAction action) {
  if (block.width < 1 || block.height < 1 ||
      block.pixels.size() != static_cast<std::size_t>(block.width) * block.height) {
    fail(FailureCode::illegalFunctionCall);
  }
  if (x < 0 || y < 0 || x + block.width > kWidth || y + block.height > kHeight) {
    fail(FailureCode::illegalFunctionCall);
  }
  Screen& s = impl_->screen;
  std::size_t k = 0;
  for (int row = 0; row < block.height; ++row) {
    for (int column = 0; column < block.width; ++column) {
      bool b = block.pixels[k++] != 0;
      bool old = s.pixel(x + column, y + row);
      bool lit = false;
      switch (action) {
        case PutAction::xorPut:
          lit = old != b;
          break;
        case PutAction::pset:
          lit = b;
          break;
        case PutAction::preset:
          lit = !b;
          break;
        case PutAction::orPut:
          lit = old || b;
          break;
        case PutAction::andPut:
          lit = old && b;
          break;
      }
      setPixel(s, x + column, y + row, lit);
    }
  }
  impl_->changed();
}

// image := 0xFD segment:u16le offset:u16le length:u16le byte{length}
void Console::loadScreenImage(std::string_view fileName) {
  Impl& c = *impl_;
  std::string path = c.pathIn('\0', fileName);
  Files& files = c.platform.files();
  int handle = files.openFile(path, FileMode::readExisting);
  if (handle < 0) fail(codeOfResult(handle));
  std::uint8_t header[kImageHeader] = {};
  long got = files.readAt(handle, 0, header);
  auto closeAndFail = [&](FailureCode code) {
    files.closeFile(handle);
    fail(code);
  };
  if (got < 0) closeAndFail(codeOfResult(got));
  if (got < 1 || header[0] != kImageMarker)
    closeAndFail(got < 1 ? FailureCode::inputPastEnd : FailureCode::badFileMode);
  if (got < static_cast<long>(kImageHeader)) closeAndFail(FailureCode::inputPastEnd);
  std::size_t length = static_cast<std::size_t>(header[5] | (header[6] << 8));
  // The image goes into the screen memory only; a longer one would write past it.
  if (length > static_cast<std::size_t>(kGraphicsBytes))
    closeAndFail(FailureCode::illegalFunctionCall);
  std::array<std::uint8_t, kGraphicsBytes> image{};
  got = files.readAt(handle, kImageHeader, std::span(image.data(), length));
  if (got < 0) closeAndFail(codeOfResult(got));
  if (static_cast<std::size_t>(got) < length) closeAndFail(FailureCode::inputPastEnd);
  files.closeFile(handle);
  std::copy(image.begin(), image.begin() + static_cast<std::ptrdiff_t>(length),
            c.screen.graphics.begin());
  c.changed();
}

}  // namespace console
