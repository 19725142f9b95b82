// The prediction run: the report's header and parameter block, the steps over the span
// with their pages, orbit lines and rows, and the end of the run.
#include <algorithm>
#include <array>
#include <cmath>
#include <memory>
#include <optional>

#include "activity/blank_row.hpp"
#include "activity/choice.hpp"
#include "elements/table_whole_sets.hpp"
#include "numbers/calendar.hpp"
#include "numbers/numbers.hpp"
#include "orbit/model.hpp"
#include "orbit/propagator.hpp"
#include "orbit/time_base.hpp"
#include "prediction/locations.hpp"
#include "prediction/prediction.hpp"
#include "prediction/progress_display.hpp"

namespace prediction {

namespace colour = console::colour;

using numbers::Number;

namespace {

constexpr std::string_view kColumnHeader1 =
    " U.T.C.    AZ    EL  DOPPLER   RANGE   HEIGHT  LAT.  LONG.  PHASE";
constexpr std::string_view kColumnHeader2 =
    "HHMM:SS   dgr:  dgr:   Hz       km       km    dgr.   dgr.  <256>";
constexpr std::string_view kRowFirstPart = "   ###   ###  #####";
constexpr std::string_view kRowSecondPart = "    #####    #####  ###.#  ###.#  ###";
// Break is looked for once in this many steps: often enough to act at once, rarely
// enough to cost nothing against the steps.
constexpr int kBreakStride = 64;

constexpr std::array<std::string_view, 12> kMonthNames{
    "JANUARY", "FEBRUARY", "MARCH",     "APRIL",   "MAY",      "JUNE",
    "JULY",    "AUGUST",   "SEPTEMBER", "OCTOBER", "NOVEMBER", "DECEMBER"};

char characterOfCode(double code) {
  std::int16_t c = numbers::roundToInteger(code);
  if (c < 0 || c > 255) throw numbers::Failure{numbers::FailureCode::illegalFunctionCall, 0};
  return static_cast<char>(static_cast<unsigned char>(c));
}

void appendTwoDigits(std::string& out, float x) {
  float tens = numbers::floorValue(x / 10.0f);
  out += characterOfCode(double(48.0f + tens));
  out += characterOfCode(double((48.0f - 10.0f * tens) + x));
}

// The time of day of a step as HHMM:SS, from whole seconds of the day.
std::string timeOfDay(double T, float D) {
  double F = T - double(D);
  float S = static_cast<float>(numbers::floorValue(86400.0 * F));
  float H = numbers::floorValue(S / 3600.0f + 0.000001f);
  double rest = double(S) - 3600.0 * double(H);
  float M = static_cast<float>(numbers::floorValue(rest / 60.0 + 0.000001));
  float Sc = static_cast<float>(rest - 60.0 * double(M));
  std::string text;
  appendTwoDigits(text, H);
  appendTwoDigits(text, M);
  text += ':';
  appendTwoDigits(text, Sc);
  return text;
}

// Writes one report: the steps share this state.
class ReportWriter {
 public:
  ReportWriter(PredictionData& data, const PredictionRequest& request, ReportSink& sink)
      : data_(data), request_(request), sink_(sink), entry_(data.table.entry(request.entry)) {}

  void header();
  void parameterBlock(const orbit::StartValues& start);
  void pageHeader(float D);
  void orbitLine(float orbitNumber);
  void row(double T, float D, const orbit::Look& look);

  orbit::SatelliteEntry& entry() { return entry_; }

 private:
  PredictionData& data_;
  const PredictionRequest& request_;
  ReportSink& sink_;
  orbit::SatelliteEntry& entry_;
  float page_ = 0;
  // The row's format texts, read once for the whole run.
  const numbers::FormatText rowFirstPart_{kRowFirstPart};
  const numbers::FormatText rowSecondPart_{kRowSecondPart};
};

void ReportWriter::header() {
  sink_.lineEnd();
  sink_.text("ORBIT DATA for   ");
  sink_.text(entry_.name);
  sink_.lineEnd();
  sink_.lineEnd();
  sink_.text("Referenz Epoche = ");
  sink_.number(Number::single(entry_.epochYear));
  sink_.text(" +");
  sink_.number(Number::dbl(entry_.epochDay));
  sink_.lineEnd();
  sink_.text("START PERIOD");
  sink_.number(Number::single(request_.year2));
  sink_.text(" +");
  sink_.number(Number::dbl(request_.startDay));
  sink_.text(" = ");
  sink_.text(request_.startText);
  sink_.lineEnd();
  sink_.lineEnd();
  sink_.text("Parameter");
  sink_.tab(20);
  sink_.text("Reference");
  sink_.tab(40);
  sink_.text("Start");
  sink_.lineEnd();
}

void ReportWriter::parameterBlock(const orbit::StartValues& start) {
  auto line = [&](std::string_view label, Number reference, std::optional<Number> atStart) {
    sink_.text(label);
    sink_.tab(20);
    sink_.number(reference);
    if (atStart) {
      sink_.tab(40);
      sink_.number(*atStart);
    }
    sink_.lineEnd();
  };
  line("Orbit Number ", Number::single(entry_.epochOrbit), Number::single(start.orbitNumber));
  line("Mean Anomaly ", Number::single(entry_.meanAnomaly), Number::single(start.meanAnomaly));
  line("Inclination  ", Number::single(entry_.inclination), std::nullopt);
  line("Eccentricity ", Number::single(entry_.eccentricity), std::nullopt);
  line("Mean Motion  ", Number::dbl(entry_.meanMotion), std::nullopt);
  line("S.M.A.,km    ", Number::single(start.semiMajorAxis), std::nullopt);
  line("Arg. Perigee ", Number::single(entry_.argPerigee), Number::single(start.argPerigee));
  line("R. A. A. N.  ", Number::single(entry_.raan), Number::single(start.raan));
  line("Freq.,MHz    ", Number::single(request_.frequency), std::nullopt);
}

void ReportWriter::pageHeader(float D) {
  const orbit::GroundStation& station = data_.observer.station;
  sink_.pageSeparator();
  sink_.text(station.label);
  sink_.text("  W.LONG.=");
  sink_.number(Number::single(station.westLongitude));
  sink_.text(" LATITUDE=");
  sink_.number(Number::single(station.latitude));
  sink_.text("Height=");
  sink_.number(Number::dbl(station.heightM));
  page_ = page_ + 1.0f;
  sink_.tab(71);
  sink_.text("Page  ");
  sink_.number(Number::single(page_));
  sink_.lineEnd();

  sink_.tab(14);
  sink_.text(" - - Minnimal Ant.Elevation = ");
  sink_.number(Number::single(request_.minElevation));
  sink_.text("Degrees-");
  sink_.lineEnd();
  sink_.lineEnd();

  MonthDay date = monthAndDay(D, entry_.epochYear);
  sink_.tab(14);
  sink_.text("- - DAY No.");
  sink_.number(Number::single(D));
  sink_.text("- - -  ");
  sink_.number(Number::single(date.day));
  sink_.text(". ");
  sink_.text(date.month);
  sink_.number(Number::single(pageYear(request_, date, entry_.epochYear)));
  sink_.text("- - -");
  sink_.lineEnd();
  sink_.lineEnd();

  sink_.text(kColumnHeader1);
  sink_.lineEnd();
  sink_.text(kColumnHeader2);
  sink_.lineEnd();
}

void ReportWriter::orbitLine(float orbitNumber) {
  sink_.tab(20);
  sink_.text("- - - ORBIT  No.");
  sink_.number(Number::single(orbitNumber));
  sink_.text("- - -");
  sink_.lineEnd();
}

void ReportWriter::row(double T, float D, const orbit::Look& fix) {
  const orbit::ModelConstants& constants = data_.observer.constants;
  float doppler = orbit::dopplerShift(fix.rangeRate.value_or(0.0f), request_.frequency, constants);
  sink_.text(timeOfDay(T, D));
  std::array<Number, 3> first{Number::single(fix.azimuth), Number::single(fix.elevation),
                              Number::single(doppler)};
  sink_.formatted(rowFirstPart_, first, console::LineEnd::none);
  // The model's height: above the classic sphere, or the WGS-84 ellipsoid under SGP4.
  std::array<Number, 5> second{Number::single(fix.range), Number::single(fix.height),
                               Number::single(fix.subLatitude),
                               Number::single(fix.subWestLongitude), Number::single(fix.phase)};
  sink_.formatted(rowSecondPart_, second, console::LineEnd::end);
}

void blankRow(console::Console& con, console::LineEnd lineEnd) {
  activity::blankRow(con);
  if (lineEnd == console::LineEnd::end) con.newLine();
}

}  // namespace

std::string twoDigits(float x) {
  std::string text;
  appendTwoDigits(text, x);
  return text;
}

float twoDigitYear(float year) {
  float hundreds = year / 100.0f;
  return numbers::floorValue(100.0f * (hundreds - numbers::floorValue(hundreds)) + 0.1f);
}

MonthDay monthAndDay(float dayNumber, float epochYear) {
  float R = dayNumber;
  float Y = epochYear;
  if (!std::isfinite(R)) return {kMonthNames[0], R, Y};
  // Whole four-year cycles (1461 days each, one leap year in any four) are skipped at
  // once, so that an absurd day number cannot keep the loop going for ages. The rest is
  // taken with fmod, exact at any size, and the walk below runs in the epoch year's own
  // cycle; the skipped years are added to the year found.
  constexpr float kFourYears = 1461.0f;
  double cycles = 0;
  if (R > 4.0f * kFourYears) {
    double rest = std::fmod(double(R), double(kFourYears));
    if (rest <= 0.0) rest += double(kFourYears);
    cycles = std::round((double(R) - rest) / double(kFourYears));
    R = static_cast<float>(rest);
  }
  auto found = [&](std::string_view month, float day) {
    return MonthDay{month, day, static_cast<float>(double(Y) + 4.0 * cycles)};
  };
  for (;;) {
    const bool leap = orbit::leapYear(Y);
    for (int m = 1; m <= 12; ++m) {
      const float length = static_cast<float>(numbers::monthLength(m, leap));
      R = R - length;
      if (R <= 0.0f) return found(kMonthNames[static_cast<std::size_t>(m - 1)], R + length);
    }
    Y = Y + 1.0f;
  }
}

float pageYear(const PredictionRequest& request, const MonthDay& date, float epochYear) {
  // The epoch's calendar year is the start year's or the one before; the page lies whole
  // years after it.
  const float epochCalendarYear =
      epochYear == request.year2 ? request.startYear : request.startYear - 1.0f;
  return epochCalendarYear + (date.year - epochYear);
}

bool stepIsUsable(double startDay, double endDay, double step) {
  if (!(step > 0.0)) return false;
  double steps = std::ceil((endDay - startDay) / step);
  return steps <= kMaxSteps;
}

namespace {

// The run: the header, the start values, the parameter block and the steps with their
// pages and rows. Gives the progress display of a report to the printer or the file.
std::optional<ProgressDisplay> writeRun(console::Console& con, PredictionData& data,
                                        const PredictionRequest& request, ReportSink& sink) {
  ReportWriter writer(data, request, sink);
  orbit::SatelliteEntry& entry = writer.entry();

  con.step(kLocReportHeader);
  writer.header();

  // Day count and start values. T and the end are on the epoch year's count.
  double shift = double(orbit::epochShift(request.year2, entry.epochYear, request.years));
  double T = request.startDay + shift;
  double endT = request.endDay + shift;
  std::optional<ProgressDisplay> progress;
  if (request.sink != SinkKind::screen) {
    progress.emplace(con, request.startDay, request.endDay, shift);
  }
  // The run prepares what depends on the element set alone once, for every step.
  // SGP4 runs on the entry's whole set from SATKEP.OMM where it has one.
  std::optional<orbit::sgp4::Elements> whole;
  if (data.observer.options.model == orbit::ModelChoice::sgp4) {
    whole = elements::wholeElementsOfTable(con, data.table)
                .at(static_cast<std::size_t>(request.entry - 1));
  }
  const std::unique_ptr<orbit::Propagator> propagator =
      orbit::makePropagator(data.observer, entry, whole);
  const std::unique_ptr<orbit::PredictionRun> run = propagator->predictionRun();
  run->propagate(T);
  if (progress) progress->show(T);
  // The start instant is located too (not written), so that the first step's range rate
  // is a true difference to the instant one step before it.
  run->locate(T, request.minElevation);

  writer.parameterBlock(run->startValues());

  // Steps: startDay + k * step for k = 1, 2, ... until the first one not before the end.
  // A step too small to move T on is stopped by the step count.
  double stepLimit = std::ceil((request.endDay - request.startDay) / request.step);
  stepLimit = std::isfinite(stepLimit) ? std::clamp(stepLimit, 1.0, kMaxSteps) : kMaxSteps;
  stepLimit = 2.0 * stepLimit + 2.0;
  std::optional<float> lastDay;
  std::optional<float> lastOrbit;
  int sinceBreakCheck = 0;
  for (double k = 1; k <= stepLimit; k += 1) {
    con.step(kLocReportStep);
    T = T + request.step;
    float D = static_cast<float>(numbers::floorValue(T));
    run->propagate(T);
    if (progress) progress->show(T);
    const orbit::Look& fix = run->locate(T, request.minElevation);
    if (lastDay != D) {
      lastDay.reset();
      lastOrbit.reset();
    }
    // A step the model cannot give is below the horizon, whatever the minimum.
    if (fix.propagated && fix.elevation >= request.minElevation) {
      con.step(kLocReportRow);
      // A blocking printer write comes next: the screen shows this step while it waits.
      if (progress && request.sink == SinkKind::printer) progress->update();
      if (!(lastDay == D && lastOrbit == fix.orbitNumber)) {
        if (lastDay != D) {
          writer.pageHeader(D);
          lastDay = D;
        }
        writer.orbitLine(fix.orbitNumber);
      }
      lastOrbit = fix.orbitNumber;
      writer.row(T, D, fix);
    }
    if (!(T < endT)) break;
    // The run reads no key, but Break ends it as it ends a question: the report is then
    // dropped (no printer job, the old SATDATA.TXT kept).
    if (++sinceBreakCheck == kBreakStride) {
      sinceBreakCheck = 0;
      con.checkBreak();
    }
  }

  return progress;
}

// The end of the run: the last progress, the report's end on its channel and the messages
// that say so; the files closed and failures reported again.
void endRun(console::Console& con, const PredictionRequest& request, ReportSink& sink,
            std::optional<ProgressDisplay>& progress) {
  // End of the run. The report is complete on its channel (the file with its end byte)
  // before the messages say so.
  con.step(kLocReportEnd);
  if (progress) progress->update();
  sink.pageSeparator();
  sink.lineEnd();
  sink.close();
  if (request.sink != SinkKind::screen) {
    con.setCursor(18, 60);
    con.playTune("CEGC");
    con.setColors(colour::lightGreen);
    con.printLine("END OF CALCULATION!");
    con.setCursor(20, 4);
    if (request.sink == SinkKind::file) {
      con.print("*** NOW DATA is SAVED AS FILE SATDATA.TXT ON DRIVE ");
      con.print(std::string(1, request.drive));
      con.printLine(": ***");
    }
  }
  con.closeAll();
  con.setFailureHandler(console::FailureHandler::report);
}

// The question for another request on rows 21 to 23: Y another request, N the main menu.
activity::Next askAnotherRequest(console::Console& con) {
  con.setCursor(21, 1);
  blankRow(con, console::LineEnd::end);
  blankRow(con, console::LineEnd::end);
  blankRow(con, console::LineEnd::end);
  blankRow(con, console::LineEnd::none);
  con.setCursor(22, 2);
  con.setColors(colour::yellow);
  con.printLine("Do YOU have another REQUEST ?  (Y/N) ");
  con.newLine();
  con.print("or do YOU want to return to the MAIN MENU !");

  con.step(kLocAnotherRequest);
  if (activity::waitChoice(con, "YN") == 'Y') return activity::Next::prediction;
  con.closeAll();
  return activity::Next::mainMenu;
}

}  // namespace

activity::Next runPrediction(console::Console& con, PredictionData& data,
                             const PredictionRequest& request, ReportSink& sink) {
  std::optional<ProgressDisplay> progress = writeRun(con, data, request, sink);
  endRun(con, request, sink, progress);
  return askAnotherRequest(con);
}

}  // namespace prediction
