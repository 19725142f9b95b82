/*
 * Renders a console screen into a 640 x 200 RGB image in memory and saves it as a PNG. The
 * screen's mode picks one of two painters, and each overwrites the whole image. Scan lines are
 * repeated through a table of row pointers, not by copying pixels, so the image must stay alive
 * and unresized until encoding ends. A file that fails to encode or close is removed again.
 */
#include "screen_png.hpp"

#include <png.h>

#include <array>
#include <cstdint>
#include <cstdio>
#include <vector>

#include "console/font8x8.hpp"

namespace screenshot {
namespace {

constexpr int kWidth = 640;
constexpr int kHeight = 200;

struct Rgb {
  std::uint8_t r, g, b;
};

// The 16 colours of the PC's colour text display.
constexpr std::array<Rgb, 16> kPalette{{{0x00, 0x00, 0x00},
                                        {0x00, 0x00, 0xAA},
                                        {0x00, 0xAA, 0x00},
                                        {0x00, 0xAA, 0xAA},
                                        {0xAA, 0x00, 0x00},
                                        {0xAA, 0x00, 0xAA},
                                        {0xAA, 0x55, 0x00},
                                        {0xAA, 0xAA, 0xAA},
                                        {0x55, 0x55, 0x55},
                                        {0x55, 0x55, 0xFF},
                                        {0x55, 0xFF, 0x55},
                                        {0x55, 0xFF, 0xFF},
                                        {0xFF, 0x55, 0x55},
                                        {0xFF, 0x55, 0xFF},
                                        {0xFF, 0xFF, 0x55},
                                        {0xFF, 0xFF, 0xFF}}};

// libpng reads each row as plain bytes, three to a pixel, so padding in Rgb would shift the
// colours along the row.
static_assert(sizeof(Rgb) == 3, "pixels are packed RGB triples");
using Image = std::vector<Rgb>;  // kWidth * kHeight, row by row

void drawGraphics(const console::Screen& screen, Image& image) {
  const Rgb lit = kPalette[screen.graphicsColour % 16];
  for (int y = 0; y < kHeight; ++y) {
    for (int x = 0; x < kWidth; ++x) {
      image[static_cast<std::size_t>(y * kWidth + x)] = screen.pixel(x, y) ? lit : kPalette[0];
    }
  }
}

void drawText(const console::Screen& screen, Image& image) {
  for (int row = 1; row <= console::kRows; ++row) {
    for (int column = 1; column <= console::kColumns; ++column) {
      const console::Cell& cell = screen.at(row, column);
      // The remainder keeps the index inside the palette: 28 becomes 12, light red. Backgrounds
      // reach only the first eight entries.
      const Rgb fg = kPalette[cell.foreground % 16];  // blinking shown steady
      const Rgb bg = kPalette[cell.background % 8];
      const auto& glyph = console::glyph(cell.ch);
      for (int line = 0; line < 8; ++line) {
        for (int bit = 0; bit < 8; ++bit) {
          // The top bit of a glyph byte is its leftmost pixel. Rows and columns count from 1, so
          // row 2, column 3 covers x 16 to 23 and y 8 to 15.
          const bool on = (glyph[static_cast<std::size_t>(line)] >> (7 - bit)) & 1;
          const int x = (column - 1) * 8 + bit;
          const int y = (row - 1) * 8 + line;
          image[static_cast<std::size_t>(y * kWidth + x)] = on ? fg : bg;
        }
      }
    }
  }
}

// Only plain locals here: libpng reports errors by longjmp.
bool encode(std::FILE* file, const std::vector<png_bytep>& rows, int height) {
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  if (png == nullptr) return false;
  png_infop info = png_create_info_struct(png);
  // An error in a later libpng call jumps back to this setjmp, which then returns nonzero, so one
  // branch frees the structs for both kinds of failure.
  if (info == nullptr || setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    return false;
  }
  png_init_io(png, file);
  png_set_IHDR(png, info, kWidth, static_cast<png_uint_32>(height), 8, PNG_COLOR_TYPE_RGB,
               PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_write_info(png, info);
  png_write_image(png, const_cast<png_bytepp>(rows.data()));
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  return true;
}

}  // namespace

bool writeScreenPng(const console::Screen& screen, const std::string& path, int lineRepeat) {
  if (lineRepeat < 1) lineRepeat = 1;
  Image image(static_cast<std::size_t>(kWidth * kHeight));
  if (screen.mode == console::ScreenMode::graphics) {
    drawGraphics(screen, image);
  } else {
    drawText(screen, image);
  }
  const int height = kHeight * lineRepeat;
  std::vector<png_bytep> rows(static_cast<std::size_t>(height));
  for (int y = 0; y < height; ++y) {
    // Integer division points several output rows at one image row: with lineRepeat 2, rows 10 and
    // 11 both use image row 5.
    rows[static_cast<std::size_t>(y)] =
        reinterpret_cast<png_bytep>(&image[static_cast<std::size_t>((y / lineRepeat) * kWidth)]);
  }
  std::FILE* file = std::fopen(path.c_str(), "wb");
  if (file == nullptr) return false;
  const bool encoded = encode(file, rows, height);
  // Buffered bytes may be written only on closing, so a full disk can show up here even after
  // encode has succeeded.
  const bool closed = std::fclose(file) == 0;
  if (!encoded || !closed) std::remove(path.c_str());
  return encoded && closed;
}

}  // namespace screenshot
