// The prediction dialog: start, span, step, minimum elevation, output channel, the tables,
// the satellite and its beacon frequency; then the run.
#include <algorithm>
#include <array>
#include <optional>

#include "activity/blank_row.hpp"
#include "activity/years_note.hpp"
#include "numbers/numbers.hpp"
#include "orbit/time_base.hpp"
#include "prediction/locations.hpp"
#include "prediction/output_channels.hpp"
#include "prediction/prediction.hpp"
#include "station/station_file.hpp"

namespace prediction {

namespace colour = console::colour;

using numbers::Kind;
using numbers::Number;

namespace {

constexpr std::string_view kOutputQuestion =
    "OUTPUT to Printer (P), to the SCREEN (S) or to FILE (F) ?-->";
// The refusal when the start year or the year before has no sidereal row.
constexpr std::string_view kSiderealRefusal =
    "CURRENT AND/OR PRECEEDING YEAR NOT IN SIEDERAL TIMETABLES     ";
constexpr std::string_view kYearRefusal = " Enter 1987 or a later YEAR     !";
constexpr std::string_view kStepRefusal = " Enter a TIMESTEP above 0 (at most 1000000 steps)     !";
constexpr std::string_view kNoSatellites =
    "NO SATELLITE IN THE ELEMENT FILE - ENTER 0 FOR THE MAIN MENU";

// The value is narrowed to single precision here, so arithmetic on these answers starts from a
// float; askDouble keeps the full value for hours.
float askSingle(console::Console& con, std::string_view prompt, bool stayOnLine) {
  return static_cast<float>(
      con.readNumber(prompt, Kind::single, {.questionMark = false, .stayOnLine = stayOnLine})
          .value);
}

double askDouble(console::Console& con, std::string_view prompt, bool stayOnLine) {
  return con.readNumber(prompt, Kind::dbl, {.questionMark = false, .stayOnLine = stayOnLine}).value;
}

void blankRow(console::Console& con, int row) {
  con.setCursor(row, 1);
  activity::blankRow(con);
}

// The start year, asked until it is 1987 or later.
float askStartYear(console::Console& con) {
  for (;;) {
    float year = askSingle(con, "Start  Year (19YY) = ", true);
    // The year is compared as typed, so 87 is refused although the reports use two digits. There
    // is no upper limit here; loadYears judges that later.
    if (year >= 1987.0f) return year;
    // The message goes one row up, and printLine then brings the cursor back to the row it left,
    // so the question is asked there again. On the top row there is no row above, and the message
    // takes that row itself.
    con.setCursor(std::max(1, con.cursorRow() - 1), 1);
    con.beep();
    con.setColors(colour::lightRed);
    con.printLine(kYearRefusal);
    con.setColors(colour::yellow, colour::blue, colour::black);
  }
}

// The span and the step, asked again (both) while the step cannot reach the end of the
// span in a practical number of steps.
void askSpanAndStep(console::Console& con, PredictionRequest& request) {
  // request.startDay must be set before this call, as the end is counted from it. The row is kept
  // so that a refusal can return to the first of the questions.
  int spanRow = con.cursorRow();
  bool refused = false;
  for (;;) {
    double spanHours = askDouble(con, "Timespan in Hours    = ", true);
    float spanMinutes = askSingle(con, "  + Min. = ", false);
    // Days are the unit throughout: from day 100.5, a span of 36 hours and 720 minutes adds 1.5 +
    // 0.5 and ends at 102.5.
    request.endDay = request.startDay + (spanHours / 24.0 + double(spanMinutes / 1440.0f));
    float stepMinutes = askSingle(con, "Timestep    in Min.  = ", true);
    // The step is in days too, so 15 minutes become 15 / 1440, about 0.0104.
    request.step = double(stepMinutes / 1440.0f);
    if (stepIsUsable(request.startDay, request.endDay, request.step)) break;
    int stepRow = con.cursorRow();
    // The message stands below the answers but no lower than row 24; with the cursor already
    // there, it shares that row.
    int messageRow = std::min(stepRow + 1, 24);
    con.setCursor(messageRow, 1);
    con.beep();
    con.setColors(colour::lightRed);
    con.print(kStepRefusal);
    con.setColors(colour::yellow, colour::blue, colour::black);
    // Only the rows above the message are wiped, so that it stays readable while both questions
    // are asked again.
    for (int row = spanRow; row < messageRow; ++row) blankRow(con, row);
    con.setCursor(spanRow, 1);
    refused = true;
  }
  std::array<Number, 2> days{Number::dbl(request.startDay), Number::dbl(request.endDay)};
  con.printFormatted("   from ###.#######  to ###.#######", days, console::LineEnd::end);
  // The empty line; after a refusal it also wipes the message.
  if (refused) activity::blankRow(con);
  con.newLine();
}

// The output question until a channel is ready.
ChosenSink askOutputChannel(console::Console& con) {
  for (;;) {
    con.step(kLocOutputQuestion);
    con.print(kOutputQuestion);
    std::string key = con.waitKey();
    // An empty key string or one longer than a character becomes '\0' and is refused like a wrong
    // letter.
    char c = key.size() == 1 ? key[0] : '\0';
    if (c == 0 || std::string_view("PpSsFf").find(c) == std::string_view::npos) {
      // These colours stay set for the next pass, so the repeated question itself blinks in light
      // red until a valid key restores the normal ones.
      con.setColors(colour::lightRed + colour::blink, colour::blue, colour::black);
      con.beep();
      // Two rows higher at each refusal, but never above the top row.
      con.setCursor(std::max(1, con.cursorRow() - 2), 1);
      continue;
    }
    con.setColors(colour::yellow, colour::blue, colour::black);
    // A channel that cannot be made ready gives nullopt, and the loop puts the question again
    // instead of ending the dialog.
    if (std::optional<ChosenSink> chosen = prepareSink(con, c)) return *chosen;
  }
}

// The satellite list and the number; 0 when the table is empty and the user leaves.
int askSatellite(console::Console& con, const elements::SatelliteTable& table) {
  for (;;) {
    con.clearScreen();
    con.printLine(" SELECT ONE OF THE FOLLOWING: ");
    con.newLine();
    for (int i = 1; i <= table.count; ++i) {
      con.print("ENTER  No. : ");
      con.print(Number::integer(static_cast<std::int16_t>(i)));
      con.print(" for ");
      con.printLine(table.entries[static_cast<std::size_t>(i - 1)].name);
    }
    if (table.count == 0) con.printLine(kNoSatellites);
    con.newLine();
    auto n = static_cast<int>(
        con.readNumber("SATELLITE No.", Kind::integer, {.questionMark = false}).value);
    // Zero leaves only when the table is empty. Otherwise it fails the range test below like any
    // wrong number, and the screen is cleared and the list drawn again.
    if (table.count == 0 && n == 0) return 0;
    if (n >= 1 && n <= table.count) return n;
  }
}

}  // namespace

// The answers gather in request, while data holds the observer and the satellite table. The order
// matters: the day number needs the year, the span needs the start day, and the satellite list
// needs the loaded table. Each early return goes to the main menu before any report is started.
activity::Next runPredictionRequest(console::Console& con, const PredictionSettings& settings) {
  con.resetProgramState();
  con.setColors(colour::yellow, colour::blue, colour::black);
  con.setCursor(13, 1);
  ReportSink screen = ReportSink::screen(con);
  PredictionData data;
  PredictionRequest request;
  // Set before the tables are loaded, because the element table and the refusal note both depend
  // on the span of years.
  request.years = settings.model.years;
  con.step(kLocModelSetUp);
  data.observer = orbit::makeObserver(station::loadGroundStation(con), settings.model);

  // Start date.
  con.step(kLocDateQuestions);
  request.startYear = askStartYear(con);
  request.year2 = twoDigitYear(request.startYear);
  float month = askSingle(con, "  Month  (1-12) = ", true);
  float day = askSingle(con, "   Day = ", true);
  request.startText =
      twoDigits(request.year2) + "/" + twoDigits(month) + "/" + twoDigits(day) + " at ";
  // The year goes in as well because of leap years: 1 March is day 60 in a common year and 61 in a
  // leap year.
  float dayNumber = orbit::dayOfYear(month, day, request.year2);
  con.print("    Day No. ");
  con.print(Number::single(dayNumber));
  con.newLine();
  con.newLine();

  // Start time, span and step.
  double hour = askDouble(con, "Start  UTC Time (HH) = ", true);
  float minute = askSingle(con, "    Min. = ", false);
  // The day number and the time make one figure in days: day 60 at 18 hours 0 minutes is 60.75.
  // The seconds are fixed at 0, matching the ":00" in the start text.
  request.startDay = double(dayNumber) + orbit::dayFraction(hour, minute, 0.0f);
  request.startText += twoDigits(static_cast<float>(hour)) + twoDigits(minute) + ":00 H";
  askSpanAndStep(con, request);
  request.minElevation = askSingle(con, "MINIMUM ELEVATION ? (Default  0) dgr. = ", false);

  // Only the choice is settled here; a report file is opened further down, once the tables and the
  // satellite are known.
  ChosenSink chosen = askOutputChannel(con);
  request.sink = chosen.kind;

  con.step(kLocTables);
  con.clearScreen();
  // In the extended span the year as typed decides too: 2100 must not pass as 00.
  if (orbit::loadYears(data.observer, request.year2, static_cast<double>(request.startYear)) ==
      orbit::SiderealCheck::refused) {
    con.printLine(kSiderealRefusal);
    // The note is left only in the classic span, not in the extended one.
    if (request.years == orbit::YearSpan::classic) con.noteForEnd(activity::kClassicYearsNote);
    // Holds the refusal on the screen before the menu takes over.
    con.pause(6000);
    return activity::Next::mainMenu;
  }
  if (elements::loadSatelliteTable(con, request.year2, data.table, request.years) ==
      elements::TableLoadOutcome::stale) {
    return activity::Next::mainMenu;
  }

  // Satellite choice and frequency.
  con.step(kLocSatelliteChoice);
  request.entry = askSatellite(con, data.table);
  // Must come before the lookup below: 0 means an empty table, which has no entry to refer to.
  if (request.entry == 0) return activity::Next::mainMenu;
  // A reference, so a changed frequency goes into the table in data as well as into the request,
  // and the run finds the same value in both.
  orbit::SatelliteEntry& entry = data.table.entry(request.entry);
  con.newLine();
  con.print("Doppler Frequency calculated for");
  con.print(Number::single(entry.beaconMHz));
  con.printLine(" MHz");
  float changed = askSingle(con, "Enter changed Frequ. or 0 for Default ", false);
  // Zero keeps the table's frequency; any other answer replaces it for this run only, as data is
  // local.
  if (changed != 0.0f) entry.beaconMHz = changed;
  request.frequency = entry.beaconMHz;

  // The channel, then the run.
  switch (request.sink) {
    case SinkKind::screen:
      return runPrediction(con, data, request, screen);
    case SinkKind::printer: {
      ReportSink printer = ReportSink::printer(con, chosen.printerChannel);
      return runPrediction(con, data, request, printer);
    }
    // The one case that does not return from the switch; its sink is opened below.
    case SinkKind::file:
      break;
  }
  // The element file is closed before the report file is opened. A negative channel means none is
  // open, and -1 is stored so that a later test of the channel does not close it twice.
  if (data.table.fileChannel >= 0) con.closeFile(data.table.fileChannel);
  data.table.fileChannel = -1;
  OpenedFile opened = openFileSink(con);
  request.drive = opened.drive;
  return runPrediction(con, data, request, opened.sink);
}

}  // namespace prediction
