/*
 * Draws the main menu and turns one key press into the activity that the program loop runs next.
 * The screen is built once per call, then a prompt loop repeats until a key matches a choice. Four
 * choices return an activity to the caller, while the D choice closes everything and ends the
 * program from here.
 */
#include <string>

#include "shell/shell.hpp"

namespace shell {

namespace colour = console::colour;
namespace {

// Each choice holds two neighbouring places, capital then small letter, so position / 2 is the
// case number in runMainMenu: 'r' at 3 gives 1, realtime. The order must match that switch, not
// the order of the lines on the screen.
constexpr std::string_view kChoices = "PpRrEeDdGg";

struct MenuLine {
  int row;
  int foreground, background, border;  // border -1: unchanged
  std::string_view text;
};

constexpr MenuLine kMenuLines[] = {
    {3, colour::lightGreen, colour::red, -1, "SELECT ONE of the FOLLOWING   "},
    {7, colour::yellow, colour::blue, -1, "(P) PREDICTION FOR ONE SATELLITE"},
    {9, colour::yellow, colour::blue, -1, "(R) REALTIME TRACKING with GRAPH or TABLE"},
    {11, colour::yellow, colour::blue, -1, "(E) CHANGE/ADD/DELETE SATELLITE ELEMENTS"},
    {13, colour::yellow, colour::blue, -1, "(G) ENTER/CHANGE GROUNDSTATION DATA"},
    {15, colour::lightRed, colour::blue, colour::black, "(D) RETURN TO DOS"},
};

void buildMenuScreen(console::Console& con) {
  con.setTextMode();
  con.setColors(colour::yellow, colour::blue, colour::black);
  con.clearScreen();
  con.resetProgramState();
  con.setFailureHandler(console::FailureHandler::report);
  con.step(kLocMenuScreen);
  // Function keys are ordinary keys here, refused like any other wrong key.
  con.keyOff(console::FunctionKey::f9);
  con.keyOff(console::FunctionKey::f10);
  drawCreditBanner(con, activity::BannerColours::blueOnGreen);
  for (const MenuLine& line : kMenuLines) {
    // A negative border picks the overload without a border, leaving the one set before.
    if (line.border < 0) {
      con.setColors(line.foreground, line.background);
    } else {
      con.setColors(line.foreground, line.background, line.border);
    }
    con.setCursor(line.row, 20);
    con.printLine(line.text);
  }
  con.setColors(colour::yellow, colour::blue, colour::blue);
}

}  // namespace

activity::Next runMainMenu(console::Console& con) {
  buildMenuScreen(con);
  con.step(kLocMenuChoice);
  for (;;) {
    con.beep();
    con.setCursor(19, 20, false, 0, 7);
    con.setColors(colour::lightGreen, colour::red);
    con.printLine(" SELECT    (P,R,E,G,D)--> ");
    con.setColors(colour::yellow, colour::blue, colour::black);
    std::string key = con.waitKey();
    con.setColors(colour::yellow, colour::blue, colour::black);
    // A two-character key (function or cursor key) is never one of the choices.
    std::size_t position = key.size() == 1 ? kChoices.find(key[0]) : std::string_view::npos;
    // No match becomes -1 before the division, so it reaches default and the prompt is drawn
    // again.
    switch (position == std::string_view::npos ? -1 : static_cast<int>(position) / 2) {
      case 0:
        return activity::Next::prediction;
      case 1:
        return activity::Next::realtime;
      case 2:
        return activity::Next::elementEditor;
      case 3:
        con.closeAll();
        con.resetProgramState();
        // There is no break here: the case relies on endProgram not returning, or control would
        // run on into case 4.
        con.endProgram();
      case 4:
        return activity::Next::stationEditor;
      default:
        con.beep();
        con.setColors(colour::lightRed + colour::blink, colour::blue, colour::black);
        break;
    }
  }
}

}  // namespace shell
