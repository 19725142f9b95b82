/*
 * Checks the PNG writer from end to end: each drawing test fills a screen, writes it to a
 * temporary file, decodes that file with libpng and compares pixels with the expected colours. The
 * fixture supplies the file name and removes the file afterwards. A last test covers a path that
 * cannot be opened.
 */
#include "screen_png.hpp"

#include <gtest/gtest.h>
#include <png.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "console/font8x8.hpp"

namespace {

struct Picture {
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> rgb;
  // Packs a pixel as 0xRRGGBB, so a test can state a colour as one number. The caller keeps x and
  // y inside the picture.
  std::uint32_t at(int x, int y) const {
    const std::size_t i = 3 * static_cast<std::size_t>(y * width + x);
    return (std::uint32_t{rgb[i]} << 16) | (std::uint32_t{rgb[i + 1]} << 8) | rgb[i + 2];
  }
};

Picture readPng(const std::string& path) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  Picture picture;
  // A file that cannot be read gives a 0 x 0 picture, which the size assertions in the tests catch
  // before a pixel is looked up.
  if (!png_image_begin_read_from_file(&image, path.c_str())) return picture;
  // Must be set before the buffer is sized, because PNG_IMAGE_SIZE depends on the format; RGB
  // gives the three bytes per pixel that at() expects.
  image.format = PNG_FORMAT_RGB;
  picture.width = static_cast<int>(image.width);
  picture.height = static_cast<int>(image.height);
  picture.rgb.resize(PNG_IMAGE_SIZE(image));
  if (!png_image_finish_read(&image, nullptr, picture.rgb.data(), 0, nullptr)) return {};
  return picture;
}

void setPixel(console::Screen& screen, int x, int y) {
  const std::size_t byte = console::graphicsByte(x, y);
  // The leftmost pixel is the top bit: x = 477 leaves remainder 5, giving mask 0x04. The OR keeps
  // pixels already set in the same byte.
  screen.graphics[byte] = static_cast<std::uint8_t>(screen.graphics[byte] | (0x80 >> (x % 8)));
}

class ScreenPngTest : public ::testing::Test {
 protected:
  // The process id keeps test processes running at the same time from sharing a file.
  std::string path = (std::filesystem::temp_directory_path() /
                      ("screen_png_test_" + std::to_string(::getpid()) + ".png"))
                         .string();
  void TearDown() override { std::filesystem::remove(path); }
};

TEST_F(ScreenPngTest, GraphicsModeShowsLitPixelsInTheScreenColour) {
  console::Screen screen;
  screen.mode = console::ScreenMode::graphics;
  setPixel(screen, 0, 0);      // first byte, top bit
  setPixel(screen, 477, 67);   // an odd scan line
  setPixel(screen, 639, 199);  // the last pixel
  ASSERT_TRUE(screenshot::writeScreenPng(screen, path));
  const Picture picture = readPng(path);
  ASSERT_EQ(picture.width, 640);
  ASSERT_EQ(picture.height, 200);
  // The test sets no colour, so this green, palette entry 10, comes from the screen's default
  // graphicsColour.
  EXPECT_EQ(picture.at(0, 0), 0x55FF55u);
  EXPECT_EQ(picture.at(477, 67), 0x55FF55u);
  EXPECT_EQ(picture.at(639, 199), 0x55FF55u);
  EXPECT_EQ(picture.at(1, 0), 0u);
  EXPECT_EQ(picture.at(477, 66), 0u);
  EXPECT_EQ(picture.at(477, 68), 0u);
}

TEST_F(ScreenPngTest, DoubledLinesKeepTheProportionsOfTheDisplay) {
  console::Screen screen;
  screen.mode = console::ScreenMode::graphics;
  setPixel(screen, 10, 5);
  ASSERT_TRUE(screenshot::writeScreenPng(screen, path, 2));
  const Picture picture = readPng(path);
  ASSERT_EQ(picture.height, 400);
  EXPECT_EQ(picture.at(10, 10), 0x55FF55u);
  EXPECT_EQ(picture.at(10, 11), 0x55FF55u);
  EXPECT_EQ(picture.at(10, 12), 0u);
}

TEST_F(ScreenPngTest, TextModeDrawsEachCellWithTheFontInItsColours) {
  console::Screen screen;
  screen.at(2, 3) = console::Cell{'A', 14, 1};    // yellow on blue
  screen.at(25, 80) = console::Cell{'#', 28, 0};  // blinking light red: shown steady
  ASSERT_TRUE(screenshot::writeScreenPng(screen, path));
  const Picture picture = readPng(path);
  ASSERT_EQ(picture.width, 640);
  // A failed ASSERT_EQ leaves only this lambda, so the checks of the other cells still run.
  const auto check = [&](int row, int column, std::uint8_t ch, std::uint32_t fg, std::uint32_t bg) {
    const auto& glyph = console::glyph(ch);
    for (int line = 0; line < 8; ++line) {
      for (int bit = 0; bit < 8; ++bit) {
        const bool on = (glyph[static_cast<std::size_t>(line)] >> (7 - bit)) & 1;
        ASSERT_EQ(picture.at((column - 1) * 8 + bit, (row - 1) * 8 + line), on ? fg : bg)
            << "row " << row << " column " << column << " line " << line << " bit " << bit;
      }
    }
  };
  check(2, 3, 'A', 0xFFFF55, 0x0000AA);
  check(25, 80, '#', 0xFF5555, 0x000000);
  check(1, 1, ' ', 0xAAAAAA, 0x000000);
}

TEST_F(ScreenPngTest, AnUnwritablePathIsReported) {
  console::Screen screen;
  EXPECT_FALSE(screenshot::writeScreenPng(screen, "/nonexistent-directory/screen.png"));
}

}  // namespace
