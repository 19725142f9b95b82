#include "station/station_editor.hpp"

#include <algorithm>
#include <array>
#include <cctype>
#include <string>
#include <string_view>

#include "activity/choice.hpp"
#include "activity/credit_banner.hpp"
#include "numbers/numbers.hpp"
#include "station/station_file.hpp"
#include "station/station_record.hpp"

namespace station {

namespace colour = console::colour;
namespace {

using numbers::Number;

constexpr std::string_view kHeightFormat = "HEIGHT above sealevel      :  #####";
constexpr std::string_view kLongitudeFormat = "WESTERN LONGITUDE (dgrs)   : ###.##";
constexpr std::string_view kLatitudeFormat = "LATITUDE (dgrs)            : +##.##";

constexpr std::string_view kChangeQuestion = "  CHANGE ? (Y/N)";
constexpr std::string_view kChangeAgainQuestion = "Do YOU want to CHANGE AGAIN ? (Y/N) ";
constexpr std::string_view kInUseMessage = " SATGRD.DAT is being EDITED by ANOTHER COPY ";

// The Enter key drawn as a left-pointing triangle, a line and a lower-right corner.
constexpr std::string_view kEnterSymbol = "\x11\xC4\xD9";

constexpr int kColumns = 80;

class StationEditor {
 public:
  explicit StationEditor(console::Console& con) : con_(con) {}

  activity::Next run() {
    con_.step(kLocStationEditorEntry);
    con_.setTextMode();
    con_.setColors(colour::yellow, colour::blue, colour::black);
    con_.clearScreen();
    activity::drawCreditBanner(con_, activity::BannerColours::blueOnGreen);
    con_.setColors(colour::yellow, colour::blue, colour::black);
    con_.setCursor(3, 29);
    con_.printLine("  GROUNDSTATION DATA  ");
    // The file stays open, and locked against another copy's editor, until the end.
    channel_ = openStationFile(con_);
    if (!lockStationFile(con_, channel_)) return finish(19, kInUseMessage, 6000);
    showRecord();
    if (!askYesNo(12, 30, kChangeQuestion)) {
      return finish(30, "   DATA UNCHANGED  ", 4000);
    }
    do {
      enterNewData();
    } while (askYesNo(12, 22, kChangeAgainQuestion));
    return finish(22, " DATA recorded in FILE SATGRD.DAT ", 6000);
  }

 private:
  // Reads record 1 and shows it on rows 5 to 9; its values become the old values.
  void showRecord() {
    con_.step(kLocStationEditorShow);
    old_ = readStationRecord(con_, channel_);
    con_.setCursor(5, 22);
    con_.print("CALLSIGN                   : ");
    con_.printLine(old_.callsign);
    con_.setCursor(6, 22);
    con_.print("LOCATION                   : ");
    con_.printLine(old_.location);
    showNumber(7, kHeightFormat, old_.heightM);
    showNumber(8, kLongitudeFormat, old_.westLongitude);
    showNumber(9, kLatitudeFormat, old_.latitude);
    con_.newLine();
  }

  void showNumber(int row, std::string_view format, float value) {
    con_.setCursor(row, 22);
    const std::array<Number, 1> values{Number::single(value)};
    con_.printFormatted(format, values, console::LineEnd::end);
  }

  // The question at its place until Y or N; every other key beeps and shows the question
  // again in blinking light red.
  bool askYesNo(int row, int column, std::string_view question) {
    con_.step(kLocStationEditorQuestion);
    con_.setCursor(row, column);
    con_.printLine(question);
    return activity::waitChoice(con_, "YN", [&] {
             con_.setColors(colour::lightRed + colour::blink);
             con_.setCursor(row, column);
             con_.printLine(question);
           }) == 'Y';
  }

  std::string askText(int row, std::string_view prompt, const std::string& old) {
    con_.setCursor(row, 17);
    const std::string answer = con_.readLine(prompt, {.questionMark = false});
    return answer.empty() ? old : answer;
  }

  // A typed number, read as far as the text forms one and rounded to single precision;
  // an empty answer keeps the old value.
  float askNumber(int row, std::string_view prompt, float old) {
    con_.setCursor(row, 17);
    const std::string answer = con_.readLine(prompt, {.questionMark = false});
    if (answer.empty()) return old;
    con_.step(kLocStationEditorAnswer);
    return numbers::toSingle(numbers::readNumberText(answer, numbers::Kind::dbl).number.value);
  }

  void showHint(std::string_view hint) {
    con_.setCursor(13, 19);
    con_.setColors(colour::lightGreen, colour::red);
    con_.printLine(hint);
    con_.setColors(colour::yellow, colour::blue);
  }

  void enterNewData() {
    con_.setColors(colour::lightRed);
    con_.setCursor(12, 17);
    con_.print("ENTER NEW DATA or ");
    con_.print(kEnterSymbol);
    con_.printLine(" for unchanged DATA    ");
    con_.setColors(colour::yellow);

    StationRecord fresh;
    fresh.callsign = askText(16, "CALLSIGN (max. 10 Characters)   : ", old_.callsign);
    fresh.location = askText(17, "LOCATION (max. 20 Characters)   : ", old_.location);
    fresh.heightM = askNumber(18, "HEIGHT above sealevel in mtrs.  : ", old_.heightM);
    showHint("western +360.00 max.  east -180.00 max. ");
    fresh.westLongitude = askNumber(19, "LONGITUDE west with decimals     : ", old_.westLongitude);
    // An eastern longitude typed as a negative number: once round the circle.
    if (fresh.westLongitude < 0.0f) fresh.westLongitude += 360.0f;
    showHint(" NORTH of EQUATOR +XX.XX   SOUTH -XX.XX ");
    fresh.latitude = askNumber(20, "LATITUDE +/- (max.) 90 degrs    : ", old_.latitude);

    // Encoded, written and flushed before the screen says anything about it.
    con_.step(kLocStationEditorWrite);
    writeStationRecord(con_, channel_, fresh);

    // The work area: 255 blanks from row 11, column 18 (to row 14, column 32), then the
    // five answer rows.
    con_.setCursor(11, 18);
    printBlanks(255);
    for (int row = 16; row <= 20; ++row) {
      con_.setCursor(row, 17);
      printBlanks(55);
    }
    showRecord();
  }

  // `n` blanks from the cursor on, running over the ends of rows like one long text.
  void printBlanks(int n) {
    while (n > 0) {
      const int chunk = std::min(n, kColumns + 1 - con_.cursorColumn());
      con_.print(std::string(static_cast<std::size_t>(chunk), ' '));
      n -= chunk;
    }
  }

  activity::Next finish(int column, std::string_view message, int firstPause) {
    con_.step(kLocStationEditorFinish);
    closeStationFile(con_, channel_);
    con_.setColors(colour::lightGreen, colour::red);
    con_.setCursor(15, column);
    con_.printLine(message);
    con_.pause(firstPause);
    con_.pause(8000);
    con_.setColors(colour::yellow);
    return activity::Next::mainMenu;
  }

  console::Console& con_;
  StationRecord old_;
  int channel_ = -1;
};

}  // namespace

activity::Next runStationEditor(console::Console& con) {
  StationEditor editor(con);
  return editor.run();
}

}  // namespace station
