#pragma once

#include <string>
#include <string_view>

#include "activity/next.hpp"
#include "console/console.hpp"
#include "elements/satellite_table.hpp"
#include "orbit/model_types.hpp"
#include "orbit/observer.hpp"
#include "orbit/time_base.hpp"
#include "prediction/report_sink.hpp"

namespace prediction {

/// One prediction request as the dialog collects it.
struct PredictionRequest {
  int entry = 0;           // the chosen satellite, 1..count of the table
  float frequency = 0;     // beacon frequency for the Doppler shift, MHz
  float startYear = 0;     // as typed, 1987 or later
  float year2 = 0;         // startYear modulo 100
  std::string startText;   // "87/05/12 at 1420:00 H"
  double startDay = 0;     // day number of the start on the start year's count
  double endDay = 0;       // startDay plus the span
  double step = 0;         // days
  float minElevation = 0;  // degrees
  SinkKind sink = SinkKind::screen;
  char drive = 0;                                    // the drive letter of the file, as typed
  orbit::YearSpan years = orbit::YearSpan::classic;  // the span the years are checked in
};

/// What the command line asks of the prediction.
struct PredictionSettings {
  orbit::ModelOptions model;  // the orbit model and the years: start years and element sets
};

/// The station and the satellite table the dialog loads for the run, beside the request.
struct PredictionData {
  orbit::Observer observer;  // the station, the constants and the start year's sidereal table
  elements::SatelliteTable table;
};

/// The two characters of a whole number 0..99 ("05" for 5), formed from the code of the
/// tens and the code of the units; other values give other characters. A code outside
/// 0..255 fails with 5.
std::string twoDigits(float x);

/// The two-digit year of a year: 87 for 1987, 0 for 2000.
float twoDigitYear(float year);

/// Month and day of a day number on the count of an epoch year, running through the
/// epoch year and the years after it: day 400 of epoch year 87 is 4 FEBRUARY of year 88.
struct MonthDay {
  std::string_view month;
  float day = 0;
  float year = 0;  // two-digit count of the year the day falls in (may pass 99)
};
MonthDay monthAndDay(float dayNumber, float epochYear);

/// The year written on a page: the calendar year of the page's day, so that a run past
/// 31 December shows the January pages with the following year. `date` counts its year on
/// from `epochYear`, which is the start year's two-digit year or the one before it (99
/// before a start in 2000).
float pageYear(const PredictionRequest& request, const MonthDay& date, float epochYear);

/// A whole request: the dialog from its reset on, the run and the question for another
/// request (Next::prediction) or the main menu (Next::mainMenu). The caller has shown
/// the prediction credit screen.
activity::Next runPredictionRequest(console::Console& con, const PredictionSettings& settings = {});

/// The run (header, parameter block, the steps with their pages and rows), the end of the
/// run and the question for another request, in three parts in this order.
activity::Next runPrediction(console::Console& con, PredictionData& data,
                             const PredictionRequest& request, ReportSink& sink);

/// The most steps a request may have; more are refused at the dialog.
inline constexpr double kMaxSteps = 1000000;

/// True when a step of `step` days over the span reaches the end in at most kMaxSteps
/// steps; a step of zero or less never does.
bool stepIsUsable(double startDay, double endDay, double step);

}  // namespace prediction
