#include "elements/element_editor.hpp"

#include <algorithm>
#include <array>
#include <cctype>
#include <functional>
#include <vector>

#include "activity/choice.hpp"
#include "activity/credit_banner.hpp"
#include "console/shown_text.hpp"
#include "elements/element_file.hpp"
#include "elements/element_record.hpp"
#include "numbers/numbers.hpp"
#include "orbit/model_types.hpp"

namespace elements {

namespace colour = console::colour;
namespace {

using numbers::Number;

constexpr std::string_view kListTitle = "ELEMENTS of the following SATELLITES are AVAILABLE:";
constexpr std::string_view kCommandLine1 =
    "                   ADD (A) , CHANGE (C) or  DELETE (D)  ELEMENTS ?   ";
constexpr std::string_view kCommandLine2 =
    "                      LIST ALL (L)  or  (E) EXIT the PROGRAM  ?";
constexpr std::string_view kAllCorrect = "ALL CORRECT ? (Y/N) ";
constexpr std::string_view kInsertQuestion =
    "DO YOU WANT DO INSERT this SATELLITE in a SPECIFIC POSITION ? (Y/N) ";
constexpr std::string_view kChanged = "ELEMENTS changed.";

std::string nameField(const ElementRecord& record) {
  return std::string(record.begin(), record.begin() + kNameLength);
}

// The labels of the shown element set, in the order of the record's fields.
constexpr std::array<std::string_view, 11> kLabels{
    "Satellite       = ", "Epoch year      = ", "Epoch day       = ", "Inclination     = ",
    "R.A.A.N.        = ", "Eccentricity    = ", "Arg. of perigee = ", "Mean anomaly    = ",
    "Mean motion     = ", "Epoch orbit no. = ", "Beacon Frequ.   = "};

// The prompts of the entry, each 25 characters, in the same order.
constexpr std::array<std::string_view, 11> kPrompts{
    "SATELLITE DESIGNATION  = ", "EPOCH YEAR (YY)        = ", "EPOCH DAY (DD.DDDD-)   = ",
    "INCLINATION (DEG.)     = ", "R.A.A.N. (DEG.)        = ", "ECCENTRICITY           = ",
    "ARG. OF PERIGEE (DEG.) = ", "MEAN ANOMALY (DEG.)    = ", "MEAN MOTION (ORB/DAY)  = ",
    "EPOCH ORBIT NO.        = ", "BEACON FREQUENCY (Mhz) = "};

class ElementEditor {
 public:
  explicit ElementEditor(console::Console& con) : con_(con) {}

  activity::Next run() {
    con_.step(kLocEditorEntry);
    con_.setTextMode();
    con_.setColors(colour::yellow, colour::blue, colour::black);
    con_.clearScreen();
    activity::drawCreditBanner(con_, activity::BannerColours::blueOnGreen);
    con_.setColors(colour::yellow, colour::blue, colour::black);
    con_.setCursor(2);
    file_.open(con_);
    if (!file_.lock()) return inUseElsewhere();
    listScreen();
    for (;;) {
      con_.step(kLocEditorCommand);
      switch (waitChoice("EACDL")) {
        case 'E':
          con_.step(kLocEditorExit);
          file_.close();
          return activity::Next::startUp;
        case 'A':
          add();
          break;
        case 'C':
          change();
          break;
        case 'D':
          remove();
          break;
        default:
          walkThroughAll();
          break;
      }
    }
  }

 private:
  // Polls until a key of `accepted` (upper-case letters) comes, in either case; every
  // other key beeps.
  char waitChoice(std::string_view accepted) { return activity::waitChoice(con_, accepted); }

  // Another copy edits the file: nothing is read or written, and after a pause the menu
  // comes back.
  activity::Next inUseElsewhere() {
    con_.newLine();
    con_.tab(16);
    con_.printLine(kFileInUseMessage);
    con_.pause(6000);
    file_.close();
    return activity::Next::mainMenu;
  }

  // --- The list screen ------------------------------------------------------------------

  void listScreen() {
    con_.step(kLocEditorList);
    con_.newLine();
    con_.tab(16);
    con_.printLine(kListTitle);
    con_.newLine();
    for (int k = 1; k <= kElementSlots; ++k) {
      const ElementRecord record = file_.read(k);
      if (!isInUse(record)) break;
      con_.tab(35);
      con_.printLine(console::shownText(nameField(record)));
    }
    commandLines();
  }

  void commandLines() {
    con_.newLine();
    con_.printLine(kCommandLine1);
    con_.printLine(kCommandLine2);
  }

  // A one-line message on a cleared screen, the list below it.
  void messageAndList(std::string_view message) {
    con_.clearScreen();
    con_.printLine(message);
    listScreen();
  }

  void clearAndList() {
    con_.clearScreen();
    listScreen();
  }

  // --- Finding, showing, entering -------------------------------------------------------

  static constexpr int kEmptyAnswer = -1;
  static constexpr int kNotFound = 0;

  // The record whose name field is the typed key; kNotFound when the walk ends first,
  // kEmptyAnswer (after printing the command lines again) when nothing was typed.
  int findByName() {
    con_.step(kLocEditorSearch);
    con_.newLine();
    const std::string answer = con_.readLine("WHICH SATELLITE ? ");
    if (answer.empty()) {
      commandLines();
      return kEmptyAnswer;
    }
    const std::string key = searchKey(answer);
    for (int k = 1; k <= kElementSlots; ++k) {
      const ElementRecord record = file_.read(k);
      if (nameField(record) == key) return k;
      if (!isInUse(record)) return kNotFound;
    }
    return kNotFound;
  }

  // Clears the screen and shows the record; its numbers become the working numbers.
  void showElementSet(const ElementRecord& record) {
    con_.step(kLocEditorShow);
    con_.clearScreen();
    const orbit::ElementSet set = decodeElementRecord(record);
    const std::string workingName = work_.name;
    work_ = set;
    work_.name = workingName;
    const std::array<Number, 10> values{
        Number::single(set.epochYear),    Number::dbl(set.epochDay),
        Number::single(set.inclination),  Number::single(set.raan),
        Number::single(set.eccentricity), Number::single(set.argPerigee),
        Number::single(set.meanAnomaly),  Number::dbl(set.meanMotion),
        Number::single(set.epochOrbit),   Number::single(set.beaconMHz)};
    con_.print(kLabels[0]);
    con_.printLine(console::shownText(nameField(record)));
    for (std::size_t i = 0; i < values.size(); ++i) {
      con_.print(kLabels[i + 1]);
      con_.print(values[i]);
      con_.newLine();
    }
    con_.newLine();
  }

  // A typed number, read as far as the text forms one, in double precision; an empty
  // answer keeps the field.
  template <typename Field>
  void askNumber(std::string_view prompt, Field& field) {
    const std::string answer = con_.readLine(prompt, {.questionMark = false});
    if (answer.empty()) return;
    con_.step(kLocEditorAnswer);
    const double value = numbers::readNumberText(answer, numbers::Kind::dbl).number.value;
    if constexpr (std::is_same_v<Field, float>) {
      field = numbers::toSingle(value);
    } else {
      field = value;
    }
  }

  // An empty designation names a new set "UNKNOWN"; a set being changed keeps the working
  // name (the stored one, or the answer of the pass before), as every number keeps its value.
  void askElementSet(bool newSet) {
    const std::string name = con_.readLine(kPrompts[0], {.questionMark = false});
    if (!name.empty()) {
      work_.name = name;
    } else if (newSet) {
      work_.name = "UNKNOWN";
    }
    askNumber(kPrompts[1], work_.epochYear);
    askNumber(kPrompts[2], work_.epochDay);
    askNumber(kPrompts[3], work_.inclination);
    askNumber(kPrompts[4], work_.raan);
    askNumber(kPrompts[5], work_.eccentricity);
    askNumber(kPrompts[6], work_.argPerigee);
    askNumber(kPrompts[7], work_.meanAnomaly);
    askNumber(kPrompts[8], work_.meanMotion);
    askNumber(kPrompts[9], work_.epochOrbit);
    askNumber(kPrompts[10], work_.beaconMHz);
  }

  // The eleven prompts until the user calls them correct; then `store` writes the working
  // set and the screen is cleared.
  void enterElementSet(bool newSet, const std::function<void(const ElementRecord&)>& store) {
    for (;;) {
      askElementSet(newSet);
      con_.newLine();
      con_.printLine(kAllCorrect);
      if (waitChoice("YN") == 'Y') break;
      con_.clearScreen();
    }
    // Encoded before anything is written: a year that does not fit fails with the file
    // as it was.
    con_.step(kLocEditorEncode);
    store(encodeElementRecord(work_));
    con_.clearScreen();
  }

  // --- Writing --------------------------------------------------------------------------

  void writeRecord(int k, const ElementRecord& record) {
    file_.write(k, record);
    file_.flush();
  }

  std::vector<ElementRecord> allSlots() {
    std::vector<ElementRecord> slots;
    slots.reserve(kElementSlots);
    for (int k = 1; k <= kElementSlots; ++k) slots.push_back(file_.read(k));
    return slots;
  }

  // Records p to 19 move down by one and the new set goes into p, all in one replacement
  // of the file, so that an interruption never leaves a satellite twice or not at all.
  void insertAt(int p, const ElementRecord& record) {
    con_.step(kLocEditorInsert);
    std::vector<ElementRecord> slots = allSlots();
    slots.insert(slots.begin() + (p - 1), record);
    slots.pop_back();
    file_.replaceAll(slots);
    file_.flush();
  }

  // Record p goes, records p + 1 to 20 move up by one and record 20 becomes blank, all in
  // one replacement of the file.
  void closeGap(int p) {
    con_.step(kLocEditorDelete);
    std::vector<ElementRecord> slots = allSlots();
    slots.erase(slots.begin() + (p - 1));
    slots.push_back(blankElementRecord());
    file_.replaceAll(slots);
    file_.flush();
  }

  // --- The commands ---------------------------------------------------------------------

  int firstFreeSlot() {
    for (int k = 1; k <= kElementSlots; ++k) {
      if (!isInUse(file_.read(k))) return k;
    }
    return kElementSlots + 1;
  }

  // 0 to n: the answer to the position question, asked again while it lies outside.
  int askPosition(int n) {
    for (;;) {
      con_.step(kLocEditorPosition);
      con_.print("WHICH POSITION ? ( 1 TO ");
      con_.print(Number::integer(static_cast<std::int16_t>(n)));
      con_.print(")");
      const int p = static_cast<int>(con_.readNumber("", numbers::Kind::integer).value);
      if (p >= 0 && p <= n) return p;
    }
  }

  void add() {
    const int slot = firstFreeSlot();
    if (slot > kElementSlots) {
      // Nothing is written where no walk would find it, and no satellite is pushed out.
      // The message goes below the list, which a full file has scrolled off the top.
      con_.newLine();
      con_.printLine(kFileFullMessage);
      commandLines();
      return;
    }
    con_.newLine();
    int position = 0;
    for (;;) {
      con_.printLine(kInsertQuestion);
      if (waitChoice("YN") == 'N') break;
      position = askPosition(slot - 1);
      if (position != 0) break;
    }
    work_ = orbit::ElementSet{};
    work_.name = std::string(kNameLength, ' ');
    con_.clearScreen();
    con_.newLine();
    con_.printLine("New SATELLITE. Enter following DATA:");
    con_.newLine();
    enterElementSet(true, [&](const ElementRecord& record) {
      if (position == 0) {
        writeRecord(slot, record);
      } else {
        insertAt(position, record);
      }
    });
    messageAndList(kChanged);
  }

  void change() {
    const int k = findByName();
    if (k == kEmptyAnswer) return;
    if (k == kNotFound) {
      messageAndList("Elements NOT found");
      return;
    }
    const ElementRecord record = file_.read(k);
    showElementSet(record);
    con_.printLine("CHANGE ELEMENTS OF THIS SATELLITE ? (Y/N) ");
    if (waitChoice("YN") == 'N') {
      clearAndList();
      return;
    }
    con_.clearScreen();
    work_.name = nameField(record);
    enterElementSet(false, [&](const ElementRecord& changed) { writeRecord(k, changed); });
    messageAndList(kChanged);
  }

  void remove() {
    const int k = findByName();
    if (k == kEmptyAnswer) return;
    if (k == kNotFound) {
      messageAndList("FILE NOT FOUND");
      return;
    }
    con_.setColors(colour::lightRed + colour::blink);
    con_.newLine();
    con_.printLine("DELETE, are YOU sure ?? (Y/N) ");
    con_.setColors(colour::yellow);
    if (waitChoice("YN") == 'N') {
      clearAndList();
      return;
    }
    closeGap(k);
    messageAndList(kChanged);
  }

  void walkThroughAll() {
    for (int k = 1; k <= kElementSlots; ++k) {
      const ElementRecord record = file_.read(k);
      if (!isInUse(record)) break;
      showElementSet(record);
      con_.printLine(kAllCorrect);
      if (waitChoice("YN") == 'N') {
        con_.clearScreen();
        work_.name = nameField(record);
        enterElementSet(false, [&](const ElementRecord& changed) { writeRecord(k, changed); });
      }
    }
    clearAndList();
  }

  console::Console& con_;
  ElementFile file_;
  orbit::ElementSet work_;
};

}  // namespace

activity::Next runElementEditor(console::Console& con) {
  ElementEditor editor(con);
  return editor.run();
}

}  // namespace elements
