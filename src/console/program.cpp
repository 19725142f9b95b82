// Program state: reset, the end of the program, failures, the printer port and busy counts.

#include <algorithm>
#include <string>

#include "console/console_impl.hpp"

namespace console {

namespace {

/// One busy count lasts about a quarter of a millisecond, so a pause of 6000 counts lasts
/// about 1.5 s.
constexpr std::int64_t kMicrosPerCount = 250;

// The failure report as lines for standard error: printable characters only, trailing blanks
// and blank lines at either end left out, and the failure's message added when the report
// does not say it (the general report shows only the numbers).
std::string lostReportText(const std::string& written, const Failure& failure, int location) {
  std::string text;
  std::string line;
  auto endLine = [&] {
    line.erase(line.find_last_not_of(' ') + 1);
    if (!line.empty() || !text.empty()) text += line + '\n';
    line.clear();
  };
  for (char c : written) {
    if (c == '\n') {
      endLine();
    } else {
      line += (c >= 32 && c < 127) ? c : ' ';
    }
  }
  endLine();
  while (text.size() >= 2 && text[text.size() - 2] == '\n') text.pop_back();
  std::string message =
      std::string(numbers::failureMessage(failure.code)) + " in line " + std::to_string(location);
  if (text.find(message) == std::string::npos) text += "orbitdesk: " + message + '\n';
  return text;
}

}  // namespace

void Console::beginFailureReport(const Failure& failure) {
  impl_->reportedFailure = failure;
  impl_->reportText.clear();
}

void Console::resetProgramState() {
  impl_->silenceNow();
  impl_->music = MusicState{};
  impl_->failureHandler = FailureHandler::none;
  closeAll();
}

void Console::Impl::endProgram() {
  // A printer channel still open here holds a report cut short: it is closed unfinished.
  for (Channel& c : channels) {
    if (c.kind == Channel::Kind::closed) continue;
    try {
      closeChannel(c, false);
    } catch (const Failure&) {
      // The program ends anyway; a file that cannot be closed cleanly is left as it is.
    }
  }
  channels.clear();
  silenceNow();
  ProgramEnd end;
  end.notes = endNotes;
  if (screen.mode != ScreenMode::text) {
    // Leaving the graphics screen clears it: a failure report written there is kept for
    // the terminal to tell after the end.
    if (reportedFailure) {
      int at = reportedFailure->location != 0 ? reportedFailure->location : location;
      end.lostReport = lostReportText(reportText, *reportedFailure, at);
    }
    screen.mode = ScreenMode::text;
    clear();
  }
  screen.cursorVisible = true;
  presentNow();
  throw end;
}

void Console::endProgram() {
  impl_->endProgram();
}

void Console::setFailureHandler(FailureHandler handler) {
  impl_->failureHandler = handler;
}
FailureHandler Console::failureHandler() const {
  return impl_->failureHandler;
}
void Console::step(int location) {
  impl_->location = location;
}
int Console::currentLocation() const {
  return impl_->location;
}

void Console::endWithFailure(const Failure& failure) {
  if (impl_->screen.cursorColumn != 1) impl_->newLine();
  int location = failure.location != 0 ? failure.location : impl_->location;
  impl_->writeText(numbers::failureMessage(failure.code));
  impl_->writeText(" in line ");
  impl_->writeText(std::to_string(location));
  impl_->endProgram();
}

void Console::noteForEnd(std::string_view line) {
  std::vector<std::string>& notes = impl_->endNotes;
  if (std::find(notes.begin(), notes.end(), line) == notes.end()) notes.emplace_back(line);
}

std::uint16_t Console::printerPortAddress() {
  return impl_->platform.printer().address();
}

std::uint8_t Console::readPort(std::uint16_t address) {
  // Only the printer adapter's status register answers; nothing else is on the bus.
  PrinterPort& printer = impl_->platform.printer();
  const std::uint16_t base = printer.address();
  if (base == 0 || address != base + 1) return 0xFF;
  return printer.status();
}

void Console::pause(int counts) {
  Platform& p = impl_->platform;
  impl_->waitUntil(p.nowMicros() + std::int64_t{std::max(counts, 0)} * kMicrosPerCount);
  impl_->pumpKeys(true);
  impl_->actOnBreak();
}

}  // namespace console
