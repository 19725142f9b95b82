#pragma once

#include <cstdint>

#include "console/console.hpp"
#include "orbit/model.hpp"

namespace prediction {

/// The three progress lines of a report to the printer or the file, on rows 21 to 23:
/// the start day, the end day and the day now being calculated, all on the start year's
/// count (the day numbers the dialog echoed). A long run calls show() at every step;
/// the lines are formatted only once in kStride steps, before the report waits for
/// the printer, and at the end, so the screen shows the latest step whenever it is drawn
/// without the run paying for lines nobody sees.
class ProgressDisplay final {
 public:
  /// `shift` is the epoch shift: T minus shift is the day on the start year's count.
  ProgressDisplay(console::Console& con, double beginDay, double endDay, double shift);

  /// The step at T has been calculated.
  void show(double T);
  /// Writes the lines now if a step has not been shown yet.
  void update();

  /// Steps between two drawings during a run: a year of one-minute steps draws 33 times.
  static constexpr int kStride = 16384;

 private:
  void draw();

  console::Console& con_;
  double beginDay_;
  double endDay_;
  double shift_;
  double now_ = 0;
  int sinceDrawn_ = 0;
  bool pending_ = false;
  bool drawn_ = false;
};

}  // namespace prediction
