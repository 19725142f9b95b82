/*
 * Checks the terminal display's decisions by handing plain values to the functions that make them,
 * so sizes, locales and key codes need no real terminal. The tests follow the way to the display:
 * first where the screen sits and whether the terminal can be used, then the character set and
 * colours, then what a cell shows. Keys, the text left behind at the end, drive letters, the bell
 * and the cursor follow. Most tests walk a table of inputs and expected results, with a trace that
 * names the failing row. The graphics tests build their pixels with two shared helpers, which
 * write the same memory layout that cellView must read.
 */
#include "platforms/terminal/terminal_view.hpp"

#include <gtest/gtest.h>

#include <cerrno>

#include "console/font8x8.hpp"
#include "platforms/terminal/terminal_keys.hpp"
#include "platforms/terminal/terminal_layout.hpp"
#include "platforms/terminal/terminal_setup.hpp"

namespace console::terminal {
namespace {

// Lights one pixel, x and y counted from 0, in interleaved graphics memory: even lines lie in the
// first 8192 bytes, odd lines in the next 8192, at 80 bytes a line. Nothing checks the range, so
// callers must stay within x 0 to 639 and y 0 to 199.
void setPixel(Screen& s, int x, int y) {
  // For x 128, y 8 this is 0 + 80 * 4 + 16 = 336; the line below it, y 9, is the same place one
  // bank on, 8528.
  std::size_t byte = 8192 * static_cast<std::size_t>(y % 2) + 80 * static_cast<std::size_t>(y / 2) +
                     static_cast<std::size_t>(x / 8);
  // The leftmost pixel is the high bit. The OR keeps the pixels already lit in the byte, which
  // lets a marker be laid over a letter.
  s.graphics[byte] = static_cast<std::uint8_t>(s.graphics[byte] | (0x80 >> (x % 8)));
}

// Draws a glyph into the graphics memory at text cell row, column (1-based).
void drawGlyph(Screen& s, int row, int column, std::uint8_t ch) {
  // A glyph is read as eight bytes, top line first, with the high bit at the left, the same bit
  // order as the graphics memory.
  const auto& g = glyph(ch);
  for (int line = 0; line < 8; ++line) {
    for (int bit = 0; bit < 8; ++bit) {
      // Cells count from 1 and pixels from 0, hence the two subtractions: row 2, column 17 begins
      // at x 128, y 8. Dark glyph bits are skipped, not cleared, so a glyph drawn over another
      // would merge with it.
      if (g[line] & (0x80 >> bit)) setPixel(s, (column - 1) * 8 + bit, (row - 1) * 8 + line);
    }
  }
}

TEST(TerminalLayout, CentresTheScreenAndFramesItWhenThereIsRoom) {
  struct Row {
    int rows, columns;
    Layout expected;
  };
  // Spare room is halved and rounded down: 50 x 200 leaves 25 rows and 120 columns, so top is 12
  // and left is 60. The frame needs a cell on both sides, so it starts at 27 x 82.
  const Row rows[] = {
      {25, 80, {true, 0, 0, false}},    // exactly the size: no frame
      {26, 81, {true, 0, 0, false}},    // one more each: still no room for a frame
      {27, 82, {true, 1, 1, true}},     // room for the frame on every side
      {50, 200, {true, 12, 60, true}},  // centred
      {24, 80, {false, 0, 0, false}},   // too low
      {25, 79, {false, 0, 0, false}},   // too narrow
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(std::to_string(row.rows) + " x " + std::to_string(row.columns));
    Layout got = layoutFor(row.rows, row.columns);
    EXPECT_EQ(got.fits, row.expected.fits);
    EXPECT_EQ(got.top, row.expected.top);
    EXPECT_EQ(got.left, row.expected.left);
    EXPECT_EQ(got.frame, row.expected.frame);
  }
}

// With the panels on the screen stays at the top left without a frame, and the panel grid
// takes the whole terminal once there is any cell beside or below the screen.
TEST(TerminalLayout, PanelsPutTheScreenTopLeftAndTakeTheRoomAroundIt) {
  struct Row {
    int rows, columns;
    bool panels;
    Layout expected;
    GridSize room;
  };
  // The room is measured over the whole terminal, cells under the screen included: 40 x 160 gives
  // {40, 160}, not the 80 columns beside the screen. {0, 0} means no panel grid. With panels off
  // the same size is centred again, (40 - 25) / 2 = 7 and (160 - 80) / 2 = 40.
  const Row rows[] = {
      {40, 160, true, {true, 0, 0, false}, {40, 160}},
      {25, 80, true, {true, 0, 0, false}, {0, 0}},    // exactly the screen: no room
      {25, 81, true, {true, 0, 0, false}, {25, 81}},  // one column beside it
      {26, 80, true, {true, 0, 0, false}, {26, 80}},  // one row below it
      {24, 160, true, {false, 0, 0, false}, {0, 0}},  // too low: the notice, no panels
      {40, 160, false, {true, 7, 40, true}, {0, 0}},  // panels off: centred and framed
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(std::to_string(row.rows) + " x " + std::to_string(row.columns) +
                 (row.panels ? " with panels" : ""));
    Layout got = layoutFor(row.rows, row.columns, row.panels);
    EXPECT_EQ(got.fits, row.expected.fits);
    EXPECT_EQ(got.top, row.expected.top);
    EXPECT_EQ(got.left, row.expected.left);
    EXPECT_EQ(got.frame, row.expected.frame);
    // Both functions get the same three arguments, and their answers must agree: a terminal too
    // low for the screen must not get panels either.
    EXPECT_EQ(panelRoomFor(row.rows, row.columns, row.panels), row.room);
  }
}

TEST(TerminalPanels, CharactersFallBackToAsciiWithoutUtf8) {
  struct Row {
    char32_t ch;
    char32_t utf8, ascii;
  };
  // Without UTF-8 a braille character is replaced by one of like density, judged by its number of
  // dots: the low byte 03 has two bits set and gives a dot, FF has eight and gives a hash.
  const Row rows[] = {
      {U'N', U'N', U'N'},           {U'\u2800', U'\u2800', U' '},  // braille without dots
      {U'\u2803', U'\u2803', U'.'},                                // two dots
      {U'\u28FF', U'\u28FF', U'#'},                                // all eight
      {U'\u00B0', U'\u00B0', U'o'},  // the degree sign, through code page 437
      {U'\u4E00', U'\u4E00', U'?'},  // no stand-in
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(static_cast<unsigned>(row.ch));
    EXPECT_EQ(panelCharacter(row.ch, true), row.utf8);
    EXPECT_EQ(panelCharacter(row.ch, false), row.ascii);
  }
}

TEST(TerminalLayout, TooSmallNoticeNamesTheSizesAndFitsTheWidth) {
  // The arguments are rows, then columns, but the notice speaks of width by height, so 10 and 20
  // must read as 20 x 10.
  std::string notice = tooSmallNotice(10, 20);
  EXPECT_NE(notice.find("80 x 25"), std::string::npos);
  EXPECT_NE(notice.find("20 x 10"), std::string::npos);
  EXPECT_NE(notice.find("Ctrl-C"), std::string::npos) << "the notice names the way out";
  std::size_t start = 0;
  // Measures the notice line by line. The last line has no line feed after it, so its end is set
  // to the end of the text; start then lies one past the size and the loop stops.
  while (start <= notice.size()) {
    std::size_t end = notice.find('\n', start);
    if (end == std::string::npos) end = notice.size();
    EXPECT_LE(end - start, 20u) << notice;
    start = end + 1;
  }
}

// A terminal smaller than 80 x 25 is asked to grow, and given its size back at the end only
// when it followed the request and has not been resized since.
TEST(TerminalLayout, ASmallTerminalIsAskedToGrowAndShrunkBackOnlyWhenItFollowed) {
  // Sizes are rows, then columns. A side that is long enough is left alone and a short one is
  // raised to its minimum, so no request shrinks the terminal; when neither side is short there is
  // no request.
  EXPECT_EQ(resizeRequest({25, 80}), std::nullopt);
  EXPECT_EQ(resizeRequest({50, 200}), std::nullopt);
  EXPECT_EQ(resizeRequest({24, 80}), (Size{25, 80}));
  EXPECT_EQ(resizeRequest({24, 132}), (Size{25, 132}));  // the wider side is kept
  EXPECT_EQ(resizeRequest({40, 60}), (Size{40, 80}));
  // The xterm control sequence for resizing the window takes rows before columns.
  EXPECT_EQ(windowSizeRequest({25, 80}), "\033[8;25;80t");

  struct Row {
    const char* what;
    Size original;
    std::optional<Size> requested;
    Size current;
    std::optional<Size> expected;
  };
  // The old size is restored only if the current size equals the requested one. In the third row
  // the terminal is 30 x 100, not the 25 x 80 asked for, so the user's own choice stands.
  const Row rows[] = {
      {"followed", {24, 80}, Size{25, 80}, {25, 80}, Size{24, 80}},
      {"did not follow", {24, 80}, Size{25, 80}, {24, 80}, std::nullopt},
      {"resized by the user since", {24, 80}, Size{25, 80}, {30, 100}, std::nullopt},
      {"never asked", {30, 100}, std::nullopt, {30, 100}, std::nullopt},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    EXPECT_EQ(sizeToRestore(row.original, row.requested, row.current), row.expected);
  }
}

TEST(TerminalRefusal, ATerminalThatCannotShowTheScreenIsRefusedInOneLine) {
  struct Row {
    TerminalTraits traits;
    const char* expected;  // nullptr: usable
  };
  // The two numbers in the traits are rows and columns. The lpr row differs from the usable ones
  // in its second flag and is refused for that despite its ample size; the nosuch row has the
  // first flag off and gets the terminfo message, not the cursor one. A size of 0 x 0 means
  // unknown and is refused, while 24 x 80 is merely small and passes.
  const Row rows[] = {
      {{"xterm-256color", true, false, true, 25, 80}, nullptr},
      {{"vt100", true, false, true, 24, 80}, nullptr},  // too small only: it may grow
      {{"dumb", true, false, false, 25, 80},
       "orbitdesk: TERM=dumb cannot move the cursor; use a full-screen terminal (such as "
       "TERM=xterm-256color)"},
      {{"lpr", true, true, true, 66, 132},
       "orbitdesk: TERM=lpr cannot move the cursor; use a full-screen terminal (such as "
       "TERM=xterm-256color)"},
      {{"nosuch", false, false, false, 25, 80},
       "orbitdesk: TERM=nosuch has no terminfo entry here; set TERM to a known type (such as "
       "xterm-256color)"},
      {{"", false, false, false, 25, 80},
       "orbitdesk: TERM is not set, so the terminal is unknown; set it to the terminal's type "
       "(such as xterm-256color)"},
      {{"serial", true, false, true, 0, 0},
       "orbitdesk: TERM=serial does not tell its size; use a terminal window of at least 80 x "
       "25, or set LINES and COLUMNS"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.traits.type);
    std::optional<std::string> refusal = terminalRefusal(row.traits);
    if (row.expected == nullptr) {
      // The streamed value is evaluated only when the expectation fails, and then refusal holds a
      // text, so the dereference never meets an empty optional.
      EXPECT_FALSE(refusal) << *refusal;
    } else {
      EXPECT_EQ(refusal, std::optional<std::string>(row.expected));
    }
  }
}

TEST(TerminalCharset, UnsetLocaleTakesTheInstalledUtf8AndForcingWinsEitherWay) {
  struct Row {
    const char* what;
    Charset chosen;
    LocaleTraits locale;       // utf8, plain, fallbackInstalled
    CharsetDecision expected;  // utf8, useFallback, impossible
  };
  // The automatic choice switches to the installed UTF-8 locale only when the locale is plain,
  // that is, when none was chosen; a Latin-1 locale is respected. Forcing UTF-8 overrides even
  // that, and becomes impossible when the locale is not UTF-8 and no fallback is installed. A
  // locale that is already UTF-8 needs no fallback.
  const Row rows[] = {
      {"UTF-8 locale", Charset::automatic, {true, false, true}, {true, false, false}},
      {"LANG unset, C.UTF-8 installed",
       Charset::automatic,
       {false, true, true},
       {true, true, false}},
      {"LANG unset, no UTF-8 locale",
       Charset::automatic,
       {false, true, false},
       {false, false, false}},
      {"a Latin-1 locale", Charset::automatic, {false, false, true}, {false, false, false}},
      {"forced ASCII in UTF-8", Charset::ascii, {true, false, true}, {false, false, false}},
      {"forced UTF-8 in Latin-1", Charset::utf8, {false, false, true}, {true, true, false}},
      {"forced UTF-8 in UTF-8", Charset::utf8, {true, false, false}, {true, false, false}},
      {"forced UTF-8, none installed", Charset::utf8, {false, true, false}, {false, false, true}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    CharsetDecision got = decideCharset(row.chosen, row.locale);
    EXPECT_EQ(got.utf8, row.expected.utf8);
    EXPECT_EQ(got.useFallback, row.expected.useFallback);
    EXPECT_EQ(got.impossible, row.expected.impossible);
  }
}

TEST(TerminalColours, PcColoursInTheTerminalsOrder) {
  // The PC has blue in bit 0 and red in bit 2, the terminal the other way round; green and
  // brightness keep their bits. So blue 1 becomes 4, and yellow 14 (binary 1110) becomes 11
  // (1011).
  const int expected[16] = {0, 4, 2, 6, 1, 5, 3, 7, 8, 12, 10, 14, 9, 13, 11, 15};
  for (int c = 0; c < 16; ++c) EXPECT_EQ(terminalColour(c), expected[c]) << c;
}

TEST(TerminalColours, AttributesForEachColourCount) {
  struct Row {
    int fg, bg, colours;
    Attributes expected;
  };
  // The expected values are foreground, background, bold, blink and reverse. Foreground 28 is 16
  // for blinking plus 12, light red: 12 becomes 9 with 16 colours, or 1 and bold with 8. A colour
  // of -1 leaves the terminal's own colour in place.
  const Row rows[] = {
      {14, 1, 16, {11, 4, false, false, false}},  // yellow on blue
      {14, 1, 8, {3, 4, true, false, false}},     // bright as bold where only 8 exist
      {2, 0, 8, {2, 0, false, false, false}},     // green on black, no bold
      {28, 1, 16, {9, 4, false, true, false}},    // blinking light red
      {28, 1, 8, {1, 4, true, true, false}},
      {10, 4, 256, {10, 1, false, false, false}},  // light green on red
      {14, 1, 0, {-1, -1, true, false, true}},     // no colours: bold, coloured ground reversed
      {7, 0, 0, {-1, -1, false, false, false}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(std::to_string(row.fg) + "/" + std::to_string(row.bg) + " with " +
                 std::to_string(row.colours));
    EXPECT_EQ(attributesFor(row.fg, row.bg, row.colours), row.expected);
  }
}

TEST(TerminalCells, TextModeShowsCodePage437AsUnicodeAndNulAsBlank) {
  Screen s;
  // A cell holds a code page 437 byte, then foreground and background. Bytes below 32, such as 17,
  // are pictures on the PC and must not reach the terminal as control characters.
  s.at(20, 3) = Cell{17, 14, 1};
  s.at(20, 4) = Cell{196, 14, 1};
  s.at(20, 5) = Cell{217, 14, 1};
  s.at(1, 1) = Cell{0, 7, 0};
  s.at(1, 2) = Cell{'A', 10, 4};
  // The view keeps the PC's colour numbers, 14 on 1 here; turning them into the terminal's order
  // is left to attributesFor.
  EXPECT_EQ(cellView(s, 20, 3, true), (CellView{U'\u25C4', 14, 1}));
  EXPECT_EQ(cellView(s, 20, 4, true).ch, U'\u2500');
  EXPECT_EQ(cellView(s, 20, 5, true).ch, U'\u2518');
  EXPECT_EQ(cellView(s, 1, 1, true).ch, U' ');
  EXPECT_EQ(cellView(s, 1, 2, true), (CellView{U'A', 10, 4}));
  // Plain ASCII where the locale is not UTF-8.
  EXPECT_EQ(cellView(s, 20, 3, false).ch, U'<');
  EXPECT_EQ(cellView(s, 20, 4, false).ch, U'-');
  EXPECT_EQ(cellView(s, 20, 5, false).ch, U'+');
  EXPECT_EQ(cellView(s, 1, 1, false).ch, U' ');
}

TEST(TerminalCells, AsciiStandInsStayPrintableAscii) {
  for (int b = 0; b < 256; ++b) {
    char c = asciiFor(static_cast<std::uint8_t>(b));
    EXPECT_GE(c, 32) << b;
    EXPECT_LT(c, 127) << b;
  }
  EXPECT_EQ(asciiFor(132), 'a');  // a with diaeresis
  EXPECT_EQ(asciiFor(179), '|');
  EXPECT_EQ(asciiFor(219), '#');
}

TEST(TerminalCells, GraphicsCellShowsItsCharacterOnlyWhenThePixelsAreItsGlyph) {
  Screen s;
  s.mode = ScreenMode::graphics;
  // In graphics mode the blank cell at 5, 5 also takes this colour, though no character was
  // written there.
  s.graphicsColour = 10;
  s.at(2, 17) = Cell{'O', 10, 0};
  drawGlyph(s, 2, 17, 'O');
  EXPECT_EQ(cellView(s, 2, 17, true), (CellView{U'O', 10, 0}));

  // One more pixel (a marker over the letter): the cell shows its pixels.
  setPixel(s, 16 * 8, 8);
  // The added pixel is the top left one of the cell, x 128, y 8, which the letter leaves dark. The
  // pixels no longer equal the glyph, so the stored O must not be shown: it would hide the marker.
  // The exact braille pattern depends on the font, so the test accepts the whole braille block.
  char32_t mixed = cellView(s, 2, 17, true).ch;
  EXPECT_GE(mixed, U'\u2800');
  EXPECT_LE(mixed, U'\u28FF');

  // A cell without a character and without pixels is blank.
  EXPECT_EQ(cellView(s, 5, 5, true), (CellView{U' ', 10, 0}));
}

TEST(TerminalCells, BrailleDotStandsForAFourByTwoBlock) {
  struct Row {
    // One byte for each pixel line, top first, high bit at the left.
    std::uint8_t pixels[8];
    char32_t expected;
    const char* what;
  };
  const Row rows[] = {
      {{0, 0, 0, 0, 0, 0, 0, 0}, U'\u2800', "empty"},
      {{0x80, 0, 0, 0, 0, 0, 0, 0}, U'\u2801', "top left pixel: dot 1"},
      {{0, 0x01, 0, 0, 0, 0, 0, 0}, U'\u2808', "second line right pixel: dot 4"},
      {{0, 0, 0x10, 0, 0, 0, 0, 0}, U'\u2802', "line 2, x 3: dot 2"},
      {{0, 0, 0, 0, 0x08, 0, 0, 0}, U'\u2820', "line 4, x 4: dot 6"},
      {{0, 0, 0, 0, 0, 0, 0, 0x80}, U'\u2840', "bottom left: dot 7"},
      {{0, 0, 0, 0, 0, 0, 0x01, 0}, U'\u2880', "line 6 right: dot 8"},
      {{0xFF, 0, 0xFF, 0, 0xFF, 0, 0xFF, 0}, U'\u28FF', "every other line lit: all dots"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    EXPECT_EQ(brailleFor(row.pixels), row.expected);
  }
}

TEST(TerminalCells, GraphicsWithoutUtf8UsesDensityCharacters) {
  Screen s;
  s.mode = ScreenMode::graphics;
  // A single pixel lights one dot of eight and must still be visible, as the thinnest character
  // rather than a blank.
  setPixel(s, 0, 0);
  EXPECT_EQ(cellView(s, 1, 1, false).ch, U'.');
  // Fills the whole second cell, x 8 to 15, so all eight dots are lit.
  for (int y = 0; y < 8; ++y)
    for (int x = 8; x < 16; ++x) setPixel(s, x, y);
  EXPECT_EQ(cellView(s, 1, 2, false).ch, U'#');
}

TEST(TerminalKeys, CharactersAndKeypadKeysBecomePcKeys) {
  // Invented key codes, in the order F9, F10, Up, Down, Left, Right, Home, End, PgUp, PgDn, Ins,
  // Del, Backspace, Enter. They are all different, so two fields swapped in the decoder would show
  // up.
  KeyCodes codes{1009, 1010, 1072, 1080, 1075, 1077, 1071,
                 1079, 1073, 1081, 1082, 1083, 1008, 1013};
  auto ordinary = [](int c) { return Key{Key::Kind::ordinary, static_cast<std::uint8_t>(c)}; };
  auto extended = [](int c) { return Key{Key::Kind::extended, static_cast<std::uint8_t>(c)}; };
  struct Row {
    RawKey raw;
    std::optional<Key> expected;
    const char* what;
  };
  // A raw key is a flag for a key known by name, its number and that name. Numbers 2001 to 2006
  // are not among the codes above, so those keys can be recognised by name alone. Unnamed
  // characters arrive as Unicode: 0xE4 becomes byte 132 of code page 437, while 0x4E00 has no byte
  // there and yields no key.
  const Row rows[] = {
      {{false, 'p', ""}, ordinary('p'), "letter"},
      {{false, 13, ""}, ordinary(13), "Enter"},
      {{false, 10, ""}, ordinary(13), "line feed as Enter"},
      {{false, 127, ""}, ordinary(8), "DEL as Backspace"},
      {{false, 8, ""}, ordinary(8), "Ctrl-H as Backspace"},
      {{false, 27, ""}, ordinary(27), "Escape"},
      {{false, 3, ""}, Key{Key::Kind::breakKey, 0}, "Ctrl-C is Break"},
      {{false, 0xE4, ""}, ordinary(132), "a with diaeresis in code page 437"},
      {{false, 0x4E00, ""}, std::nullopt, "a character the PC does not have"},
      {{true, 1009, "KEY_F(9)"}, extended(67), "F9"},
      {{true, 1010, "KEY_F(10)"}, extended(68), "F10"},
      {{true, 1072, "KEY_UP"}, extended(72), "Up"},
      {{true, 1080, "KEY_DOWN"}, extended(80), "Down"},
      {{true, 1075, "KEY_LEFT"}, extended(75), "Left"},
      {{true, 1077, "KEY_RIGHT"}, extended(77), "Right"},
      {{true, 1071, "KEY_HOME"}, extended(71), "Home"},
      {{true, 1079, "KEY_END"}, extended(79), "End"},
      {{true, 1073, "KEY_PPAGE"}, extended(73), "PgUp"},
      {{true, 1081, "KEY_NPAGE"}, extended(81), "PgDn"},
      {{true, 1082, "KEY_IC"}, extended(82), "Ins"},
      {{true, 1083, "KEY_DC"}, extended(83), "Del"},
      {{true, 1008, "KEY_BACKSPACE"}, ordinary(8), "Backspace key"},
      {{true, 1013, "KEY_ENTER"}, ordinary(13), "keypad Enter"},
      {{true, 2001, "kEND5"}, extended(117), "Ctrl-End"},
      {{true, 2002, "kHOM5"}, extended(119), "Ctrl-Home"},
      {{true, 2003, "kLFT5"}, extended(115), "Ctrl-Left"},
      {{true, 2004, "kRIT5"}, extended(116), "Ctrl-Right"},
      {{true, 2005, "KEY_F(1)"}, extended(59), "F1"},
      {{true, 2006, "KEY_MOUSE"}, std::nullopt, "no PC key"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    EXPECT_EQ(decodeKey(row.raw, codes), row.expected);
  }
}

TEST(TerminalFinalScreen, PlainTextDropsTrailingBlanksAndBlankRowsAtTheEnd) {
  Screen s;
  const char* first = "COULD NOT FIND FILE SATKEP.DAT ";
  // The string ends in a blank, which the expected text lacks. Column numbers start at 1, hence i
  // + 1.
  for (int i = 0; first[i] != '\0'; ++i) s.at(1, i + 1).ch = static_cast<std::uint8_t>(first[i]);
  s.at(3, 1).ch = 'X';
  // The cursor stands below the last text, yet the output ends with row 3: its position adds no
  // rows. The empty row 2 stays, as it lies between two rows with text.
  s.cursorRow = 5;
  EXPECT_EQ(finalScreenText(s, true, 0), "COULD NOT FIND FILE SATKEP.DAT\n\nX\n");
}

TEST(TerminalFinalScreen, ColouredRowsKeepTheirWidthAndColours) {
  Screen s;
  // Blanks on a blue ground are visible, so unlike in the plain text they must not be dropped.
  for (Cell& cell : s.cells) cell = Cell{' ', 14, 1};
  s.at(1, 1) = Cell{0xC4, 14, 1};
  s.at(1, 2) = Cell{'!', 28, 1};
  s.at(1, 3) = Cell{'g', 7, 0};
  // In the expected text each colour change begins with 0, a reset; without it the blink of the
  // second cell would run on. Grey on black is written as the reset alone. Searching backwards
  // from position 0 can match only at the very start.
  std::string text = finalScreenText(s, true, 16);
  // Every row is there, starting with yellow on blue, then blinking light red, then the
  // terminal's own colours.
  EXPECT_EQ(text.rfind("\033[0;93;44m\u2500\033[0;91;44;5m!\033[0mg\033[0;93;44m ", 0), 0u)
      << text.substr(0, 40);
  // Counts line feeds: all 25 rows are written, even those holding nothing but coloured blanks.
  int lines = 0;
  for (char c : text) lines += c == '\n';
  EXPECT_EQ(lines, 25);
  // With 8 colours the bright ones are bold, as on the live display.
  EXPECT_EQ(finalScreenText(s, true, 8).rfind("\033[0;1;33;44m\u2500\033[0;1;31;44;5m!", 0), 0u);
}

TEST(TerminalDevices, DriveLettersAndTheirDirectories) {
  // An empty string is a valid answer, for no drive letter or one with no directory set; nullopt
  // refuses the drive. G is refused even with a directory given. The case of the letter does not
  // matter, and a directory comes back with exactly one slash at its end, so a file name can be
  // appended directly.
  EXPECT_EQ(driveDirectoryFor('\0', nullptr), std::string());
  EXPECT_EQ(driveDirectoryFor('A', nullptr), std::string());
  EXPECT_EQ(driveDirectoryFor('f', ""), std::string());
  EXPECT_EQ(driveDirectoryFor('C', "/media/usb"), std::string("/media/usb/"));
  EXPECT_EQ(driveDirectoryFor('c', "/tmp/"), std::string("/tmp/"));
  EXPECT_EQ(driveDirectoryFor('G', "/tmp"), std::nullopt);
  EXPECT_EQ(driveDirectoryFor('1', nullptr), std::nullopt);
  EXPECT_EQ(driveVariable('b'), "ORBITDESK_DRIVE_B");
}

TEST(TerminalDevices, TheBell) {
  // The arguments are the pitch in hertz and the length in microseconds: 128 / 582.6 s is about
  // 219700.
  EXPECT_TRUE(ringsBell(800, 219700));   // the beep: 128 ticks of 1/582.6 s
  EXPECT_FALSE(ringsBell(1000, 54900));  // the refusal signal of line input
  EXPECT_FALSE(ringsBell(392, 583333));  // a note of a tune
}

TEST(TerminalCursor, TheMapScreenShowsACursorOnlyWhileALineIsTyped) {
  // One screen is changed step by step, so the order of the lines matters. Line input brings the
  // cursor back in graphics mode, but does not override a cursor that is switched off.
  Screen screen;
  screen.cursorVisible = true;
  EXPECT_TRUE(showsCursor(screen));
  screen.mode = ScreenMode::graphics;
  EXPECT_FALSE(showsCursor(screen));  // the map's own visible cursor draws nothing
  screen.lineInput = true;
  EXPECT_TRUE(showsCursor(screen));
  screen.cursorVisible = false;
  EXPECT_FALSE(showsCursor(screen));
}

}  // namespace
}  // namespace console::terminal
