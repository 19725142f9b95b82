#include <string>

#include "shell/shell.hpp"

namespace shell {

namespace colour = console::colour;
namespace {

struct PlacedLine {
  int row, column;
  std::string_view text;
};

// The realtime credit screen on the graphics screen.
constexpr PlacedLine kRealtimeCredits[] = {
    {2, 17, "ORBITDESK SATELLITE TRACKER BY N0CALL DEC 2026"},  // 46
    {4, 22, "COPYRIGHT 2026 ORBITDESK DEVELOPERS"},             // 35
    {5, 27, "TERMINAL EDITION 1.0"},                            // 20
    {6, 27, "FOR 80 X 25 TERMINALS"},                           // 21
    {8, 21, "REALTIME MAP AND TABLE VIEWS ADDED BY"},           // 37
    {9, 27, "THE ORBITDESK DEVELOPERS"},                        // 24
    {10, 27, "AMATEUR RADIO SATELLITES"},                       // 24
    {11, 27, "TRACKED IN YOUR TERMINAL"},                       // 24
};

// The prediction credit screen, rows 1 to 12 from column 1.
constexpr std::string_view kPredictionCredits[] = {
    " ORBITDESK PREDICTION - ORBITDESK PROJECT N0CALL 2026",  // 53
    "A PROGRAM WRITTEN BY THE ORBITDESK DEVELOPERS",          // 45
    "FREE SOFTWARE FOR RADIO AMATEURS",
    "TERMINAL EDITION 1.0",
    "",
    "ADAPTED FOR THE LINUX TERMINAL, WITH WORLD MAP AND REPORT FILES, BY",  // 67
    "                                      THE ORBITDESK DEVELOPERS",
    "                                      STATION N0CALL",
    "",
    "ORBIT MODEL AND REPORTS REWORKED FOR C++20 AND UTF-8 TERMINALS BY",  // 65
    "                                   THE ORBITDESK DEVELOPERS",
    "",
};

// The picture of the Enter key: a left-pointing triangle, a line and a corner.
constexpr std::string_view kEnterSymbol = "\x11\xC4\xD9";

}  // namespace

void showPredictionCredits(console::Console& con) {
  con.step(kLocPredictionCredits);
  con.setTextMode();
  con.setColors(colour::yellow, colour::blue, colour::black);
  con.clearScreen();
  for (std::string_view line : kPredictionCredits) con.printLine(line);
  drawCreditBanner(con, activity::BannerColours::blueOnGreen);
}

std::string displayDate(std::string_view clockDate) {
  std::string text(clockDate);
  return text.substr(3, 2) + "." + text.substr(0, 2) + "." + text.substr(6, 4);
}

std::string clockDateFromAnswer(std::string_view answer) {
  std::string s(answer);
  std::string middle = s.size() > 3 ? s.substr(3, 3) : std::string();
  std::string last = s.size() > 2 ? s.substr(s.size() - 2) : s;
  return middle + s.substr(0, 3) + last;
}

std::string runClockScreen(console::Console& con, orbit::YearSpan years) {
  con.step(kLocRealtimeCredits);
  con.clearScreen();
  con.setGraphicsMode();
  for (const PlacedLine& line : kRealtimeCredits) {
    con.setCursor(line.row, line.column);
    con.printLine(line.text);
  }
  drawCreditBanner(con, activity::BannerColours::current);

  // The clock as it stands, taken to be UTC.
  con.step(kLocClockDisplay);
  std::string date = displayDate(con.dateText());
  con.setCursor(15, 30, false);
  con.print("UTC DATE  = ");
  con.printLine(date);
  con.setCursor(16, 30);
  con.print("UTC TIME  = ");
  con.printLine(con.timeText());

  con.setCursor(20, 3);
  con.print("ENTER NEW UTC-DATE       (DD-MM-YY)?..  or  ");
  con.printLine(kEnterSymbol);
  con.setCursor(20, 54);
  std::string answer = con.readLine(" ", {.questionMark = false});
  // An empty answer leaves the clock alone (setting it from its own reading would only
  // lose the fraction of a second).
  con.step(kLocSetDate);
  if (!answer.empty()) con.setDate(clockDateFromAnswer(answer), orbit::twoDigitYearWindow(years));
  date = displayDate(con.dateText());

  con.setCursor(20, 50);
  con.print(std::string(13, ' '));
  con.setCursor(20, 3);
  con.print("ENTER NEW UTC-TIME  (HH:MM:SS)?..  or       ");
  con.printLine(kEnterSymbol);
  con.setCursor(20, 54);
  answer = con.readLine(" ", {.questionMark = false});
  // As with the date; and the clock's own reading may be 24:00:00, which setTime refuses.
  con.step(kLocSetTime);
  if (!answer.empty()) con.setTime(answer);

  con.clearScreen();
  con.clearScreen();
  return date;
}

}  // namespace shell
