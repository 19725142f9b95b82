#include "shell/shell.hpp"

namespace shell {
namespace {

using activity::Next;

Next runStep(console::Console& con, const Activities& activities, Next next) {
  switch (next) {
    case Next::startUp:
      return startUp(con);
    case Next::mainMenu:
      return runMainMenu(con);
    case Next::prediction:
      showPredictionCredits(con);
      return activities.prediction(con);
    case Next::realtime: {
      std::string date = runClockScreen(con, activities.clockYears);
      return activities.realtime(con, date);
    }
    case Next::elementEditor:
      return activities.elementEditor(con);
    case Next::stationEditor:
      return activities.stationEditor(con);
    case Next::exit:
      break;
  }
  con.endProgram();
}

console::Failure located(console::Console& con, console::Failure failure) {
  if (failure.location == 0) failure.location = con.currentLocation();
  return failure;
}

// The exit status of a program that ends through a failure: the shell is told it failed.
constexpr int kFailureExitStatus = 1;

[[noreturn]] void handleFailureEnding(console::Console& con, const console::Failure& failure);

// Gives a failure to the current handler; each of them ends the program, and the ending
// tells the operating system that the program failed (an end by a signal keeps its own).
[[noreturn]] void handleFailure(console::Console& con, const console::Failure& failure) {
  try {
    handleFailureEnding(con, failure);
  } catch (console::ProgramEnd& end) {
    if (end.exitStatus == 0) end.exitStatus = kFailureExitStatus;
    throw;
  }
}

void handleFailureEnding(console::Console& con, const console::Failure& failure) {
  con.beginFailureReport(failure);
  try {
    switch (con.failureHandler()) {
      case console::FailureHandler::report:
        reportFailure(con, failure.code, failure.location);
      case console::FailureHandler::missingFile:
        missingFileHandler(con, failure);
      case console::FailureHandler::none:
        break;
    }
    con.endWithFailure(failure);
  } catch (const console::Failure& inner) {
    // A failure inside the handler ends the program with its message.
    con.endWithFailure(located(con, inner));
  }
}

}  // namespace

void runProgram(console::Console& con, const Activities& activities) {
  Next next = Next::startUp;
  for (;;) {
    try {
      next = runStep(con, activities, next);
    } catch (const console::Failure& failure) {
      handleFailure(con, located(con, failure));
    }
  }
}

}  // namespace shell
