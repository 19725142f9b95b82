/*
 * Keeps the latest calculated day and draws it under the begin and end days, but only on some of
 * the steps. show() records each step and update() draws one still pending.
 */
#include "prediction/progress_display.hpp"

#include <array>

#include "prediction/locations.hpp"

namespace prediction {

namespace {

constexpr std::string_view kBeginLine = "             BEGIN OF CALCULATION AT DAY  ###.#######";
constexpr std::string_view kEndLine = "             END OF CALCULATION AT DAY    ###.#######";
constexpr std::string_view kNowLine = "             NOW CALCULATING AT DAY       ###.#######";

}  // namespace

ProgressDisplay::ProgressDisplay(console::Console& con, double beginDay, double endDay,
                                 double shift)
    : con_(con), beginDay_(beginDay), endDay_(endDay), shift_(shift) {}

void ProgressDisplay::show(double T) {
  now_ = T - shift_;
  pending_ = true;
  // The first step is drawn at once, then one in kStride.
  if (!drawn_ || ++sinceDrawn_ >= kStride) draw();
}

void ProgressDisplay::update() {
  if (pending_) draw();
}

void ProgressDisplay::draw() {
  // The caller's location is put back at the end, so a later failure is not reported as one of the
  // progress lines.
  int location = con_.currentLocation();
  con_.step(kLocProgressLines);
  con_.setCursor(21, 1);
  std::array<numbers::Number, 1> value{numbers::Number::dbl(beginDay_)};
  con_.printFormatted(kBeginLine, value, console::LineEnd::end);
  value[0] = numbers::Number::dbl(endDay_);
  con_.printFormatted(kEndLine, value, console::LineEnd::end);
  value[0] = numbers::Number::dbl(now_);
  con_.printFormatted(kNowLine, value, console::LineEnd::none);
  con_.step(location);
  pending_ = false;
  drawn_ = true;
  sinceDrawn_ = 0;
}

}  // namespace prediction
