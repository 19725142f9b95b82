#include "platforms/terminal/terminal_platform.hpp"

#include <fcntl.h>
#include <langinfo.h>
#include <locale.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <clocale>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <exception>
#include <stdexcept>
#include <vector>

#include "console/console.hpp"
#include "platforms/files/posix_files.hpp"
#include "platforms/terminal/terminal_sound.hpp"
#include "platforms/terminal/terminal_view.hpp"

// Last, since ncurses defines macros with ordinary names.
#define NCURSES_WIDECHAR 1
#include <ncursesw/curses.h>

namespace console {
namespace {

constexpr std::int64_t kFrameMicros = 1000000 / 60;
constexpr std::size_t kKeyBufferLimit = 256;

// State the signal handlers may touch: the signal that asks us to end, and what puts the
// terminal back when the process dies without unwinding.
volatile std::sig_atomic_t gEndSignal = 0;
struct termios gSavedTermios;
bool gTermiosSaved = false;
char gRestoreSequence[256] = {};
std::size_t gRestoreLength = 0;
// The request that gives the terminal its first size back, armed while it has the size it
// was asked to take.
char gSizeRestore[32] = {};
std::size_t gSizeRestoreLength = 0;
volatile std::sig_atomic_t gSizeRestoreArmed = 0;

void writeOut(const char* bytes, std::size_t length) {
  while (length > 0) {
    ssize_t n = ::write(STDOUT_FILENO, bytes, length);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return;
    bytes += n;
    length -= static_cast<std::size_t>(n);
  }
}

bool endAsked() {
  return gEndSignal != 0;
}

void hardRestore() {
  if (gRestoreLength > 0) writeOut(gRestoreSequence, gRestoreLength);
  if (gSizeRestoreArmed != 0) writeOut(gSizeRestore, gSizeRestoreLength);
  if (gTermiosSaved) tcsetattr(STDIN_FILENO, TCSANOW, &gSavedTermios);
}

void onEndSignal(int sig) {
  if (gEndSignal != 0) {
    // Asked twice: the program does not come back to us, so end here.
    hardRestore();
    _exit(128 + sig);
  }
  gEndSignal = sig;
}

void onCrashSignal(int sig) {
  hardRestore();
  std::signal(sig, SIG_DFL);
  std::raise(sig);
}

void onTerminate() {
  hardRestore();
  std::abort();
}

void appendRestore(const char* capability) {
  char* s = tigetstr(capability);
  if (s == nullptr || s == reinterpret_cast<char*>(-1)) return;
  std::size_t n = std::strlen(s);
  if (gRestoreLength + n >= sizeof gRestoreSequence) return;
  std::memcpy(gRestoreSequence + gRestoreLength, s, n);
  gRestoreLength += n;
}

void installSignals() {
  struct sigaction end {};
  end.sa_handler = onEndSignal;
  sigemptyset(&end.sa_mask);
  for (int sig : {SIGTERM, SIGHUP, SIGINT, SIGQUIT}) sigaction(sig, &end, nullptr);
  struct sigaction crash {};
  crash.sa_handler = onCrashSignal;
  sigemptyset(&crash.sa_mask);
  crash.sa_flags = static_cast<int>(SA_RESETHAND);
  for (int sig : {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT}) sigaction(sig, &crash, nullptr);
  std::signal(SIGPIPE, SIG_IGN);
  std::set_terminate(onTerminate);
}

void restoreSignals() {
  for (int sig : {SIGTERM, SIGHUP, SIGINT, SIGQUIT, SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT}) {
    std::signal(sig, SIG_DFL);
  }
}

const terminal::KeyCodes& keyCodes() {
  static const terminal::KeyCodes codes{KEY_F(9),  KEY_F(10), KEY_UP,        KEY_DOWN,  KEY_LEFT,
                                        KEY_RIGHT, KEY_HOME,  KEY_END,       KEY_PPAGE, KEY_NPAGE,
                                        KEY_IC,    KEY_DC,    KEY_BACKSPACE, KEY_ENTER};
  return codes;
}

// The UTF-8 locales to take the character set from when the process's locale is the plain
// C locale; C.UTF-8 is installed wherever the C library is.
constexpr const char* kFallbackLocales[] = {"C.UTF-8", "C.utf8"};

terminal::LocaleTraits readLocaleTraits() {
  terminal::LocaleTraits traits;
  traits.utf8 = std::strcmp(nl_langinfo(CODESET), "UTF-8") == 0;
  const char* name = std::setlocale(LC_CTYPE, nullptr);
  traits.plain =
      name != nullptr && (std::strcmp(name, "C") == 0 || std::strcmp(name, "POSIX") == 0);
  for (const char* fallback : kFallbackLocales) {
    if (locale_t installed = newlocale(LC_CTYPE_MASK, fallback, nullptr)) {
      freelocale(installed);
      traits.fallbackInstalled = true;
      break;
    }
  }
  return traits;
}

bool takeFallbackLocale() {
  for (const char* fallback : kFallbackLocales) {
    if (std::setlocale(LC_CTYPE, fallback) != nullptr) return true;
  }
  return false;
}

terminal::Size currentSize() {
  winsize size{};
  if (ioctl(STDOUT_FILENO, TIOCGWINSZ, &size) != 0) return {};
  return terminal::Size{size.ws_row, size.ws_col};
}

timespec asTimespec(std::int64_t micros) {
  timespec ts;
  ts.tv_sec = static_cast<time_t>(micros / 1000000);
  ts.tv_nsec = static_cast<long>((micros % 1000000) * 1000);
  return ts;
}

// Whether the terminal would show `shown` other than `drawn`: the graphics memory counts
// only on a graphics screen.
bool looksDifferent(const Screen& shown, const Screen& drawn) {
  return shown.mode != drawn.mode || shown.border != drawn.border ||
         shown.graphicsColour != drawn.graphicsColour || shown.cursorRow != drawn.cursorRow ||
         shown.cursorColumn != drawn.cursorColumn || shown.cursorVisible != drawn.cursorVisible ||
         shown.lineInput != drawn.lineInput || shown.cells != drawn.cells ||
         (shown.mode == ScreenMode::graphics && shown.graphics != drawn.graphics);
}

void checkSignals() {
  if (gEndSignal != 0) {
    int sig = gEndSignal;
    throw ProgramEnd{128 + sig};
  }
}

// The POSIX files, where a signal that asks the program to end ends it before an operation
// starts and when it cut one short. Closing, cutting and removing never end it, so that
// cleaning up after an ending runs to its end.
class EndingFiles final : public PosixFiles {
 public:
  EndingFiles() : PosixFiles(endAsked) {}

  int openFile(const std::string& path, FileMode mode) override {
    return call<int>([&] { return PosixFiles::openFile(path, mode); });
  }
  long readAt(int handle, std::int64_t offset, std::span<std::uint8_t> out) override {
    return call<long>([&] { return PosixFiles::readAt(handle, offset, out); });
  }
  long writeAt(int handle, std::int64_t offset, std::span<const std::uint8_t> bytes) override {
    return call<long>([&] { return PosixFiles::writeAt(handle, offset, bytes); });
  }
  int syncFile(int handle) override {
    return call<int>([&] { return PosixFiles::syncFile(handle); });
  }
  std::int64_t fileSize(int handle) override {
    return call<std::int64_t>([&] { return PosixFiles::fileSize(handle); });
  }
  int replaceFile(const std::string& source, const std::string& target) override {
    return call<int>([&] { return PosixFiles::replaceFile(source, target); });
  }
  int renameFile(const std::string& source, const std::string& target) override {
    return call<int>([&] { return PosixFiles::renameFile(source, target); });
  }
  int checkReplaceable(const std::string& path) override {
    return call<int>([&] { return PosixFiles::checkReplaceable(path); });
  }
  int createTemporaryFile(const std::string& target, std::string& path) override {
    return call<int>([&] { return PosixFiles::createTemporaryFile(target, path); });
  }
  int syncDirectory(const std::string& path) override {
    return call<int>([&] { return PosixFiles::syncDirectory(path); });
  }
  int lockFile(int handle) override {
    return call<int>([&] { return PosixFiles::lockFile(handle); });
  }
  int sameFile(int handle, const std::string& path) override {
    return call<int>([&] { return PosixFiles::sameFile(handle, path); });
  }

 private:
  template <typename Result, typename Operation>
  static Result call(Operation operation) {
    checkSignals();
    Result result = operation();
    if (result < 0) checkSignals();
    return result;
  }
};

// The given printer, where a signal that broke a wait for it ends the program: the port
// gives the wait up, and the failure it returns is never shown.
class EndingPrinter final : public PrinterPort {
 public:
  explicit EndingPrinter(std::unique_ptr<PrinterPort> port) : port_(std::move(port)) {}

  std::uint16_t address() override { return port_->address(); }
  std::uint8_t status() override { return port_->status(); }
  int write(std::span<const std::uint8_t> bytes) override {
    int code = port_->write(bytes);
    checkSignals();
    return code;
  }
  int endJob(bool complete) override { return port_->endJob(complete); }
  std::string notReadySeen() const override { return port_->notReadySeen(); }

 private:
  std::unique_ptr<PrinterPort> port_;
};

}  // namespace

bool TerminalPlatform::askedToEnd() {
  return endAsked();
}

TerminalPlatform::TerminalPlatform(std::unique_ptr<PrinterPort> printer, terminal::Charset charset,
                                   bool panels)
    : files_(std::make_unique<EndingFiles>()),
      shown_(std::make_unique<Screen>()),
      drawn_(std::make_unique<Screen>()),
      panels_(panels),
      printer_(std::make_unique<EndingPrinter>(std::move(printer))) {
  if (!isatty(STDIN_FILENO) || !isatty(STDOUT_FILENO)) {
    throw std::runtime_error("standard input and output must be a terminal");
  }
  if (auto refusal = terminal::terminalRefusal(terminal::readTerminalTraits(STDOUT_FILENO))) {
    throw TerminalRefused(*refusal);
  }
  std::setlocale(LC_ALL, "");
  const terminal::CharsetDecision decision = terminal::decideCharset(charset, readLocaleTraits());
  if (decision.impossible) {
    throw TerminalRefused(
        "orbitdesk: UTF-8 output was asked for, but no UTF-8 locale is installed (see locale "
        "-a); use --charset=ascii");
  }
  utf8_ = decision.utf8 && (!decision.useFallback || takeFallbackLocale());
  if (tcgetattr(STDIN_FILENO, &gSavedTermios) == 0) gTermiosSaved = true;
  if (newterm(nullptr, stdout, stdin) == nullptr) {
    throw std::runtime_error("this terminal cannot be used (check TERM)");
  }
  active_ = true;
  gRestoreLength = 0;
  for (const char* cap : {"rmkx", "sgr0", "cnorm", "rmcup"}) appendRestore(cap);
  installSignals();

  set_escdelay(25);
  raw();
  noecho();
  nonl();
  intrflush(stdscr, FALSE);
  keypad(stdscr, TRUE);
  nodelay(stdscr, TRUE);
  typeahead(-1);  // draw every frame whole; keys are read between frames anyway
  curs_set(0);
  if (has_colors()) {
    start_color();
    colourCount_ = COLORS >= 16 ? 16 : COLORS >= 8 ? 8 : 0;
  }

  // A terminal smaller than the screen is asked to grow; where it does not, the notice
  // shows.
  getmaxyx(stdscr, startSize_.rows, startSize_.columns);
  requestedSize_ = terminal::resizeRequest(startSize_);
  if (requestedSize_) {
    std::string back = terminal::windowSizeRequest(startSize_);
    if (back.size() <= sizeof gSizeRestore) {
      std::memcpy(gSizeRestore, back.data(), back.size());
      gSizeRestoreLength = back.size();
    }
    std::string request = terminal::windowSizeRequest(*requestedSize_);
    std::fflush(stdout);
    writeOut(request.data(), request.size());
  }
  voice_ = terminal::SquareWaveVoice::open([this] { return nowMicros(); });
}

TerminalPlatform::~TerminalPlatform() {
  restore(false);
}

void TerminalPlatform::restore(bool showFinalScreen) {
  voice_.reset();
  if (!active_) return;
  active_ = false;
  curs_set(1);
  endwin();
  restoreSignals();
  gSizeRestoreArmed = 0;
  if (auto back = terminal::sizeToRestore(startSize_, requestedSize_, currentSize())) {
    std::fflush(stdout);
    std::string request = terminal::windowSizeRequest(*back);
    writeOut(request.data(), request.size());
  }
  if (showFinalScreen && shown_->mode == ScreenMode::text) {
    std::string text = terminal::finalScreenText(*shown_, utf8_, colourCount_);
    std::fwrite(text.data(), 1, text.size(), stdout);
  }
  std::fflush(stdout);
}

// --- Display ------------------------------------------------------------------------------

void TerminalPlatform::present(const Screen& screen, bool urgent) {
  checkSignals();
  *shown_ = screen;
  dirty_ = true;
  if (urgent || nowMicros() - lastDraw_ >= kFrameMicros) draw();
}

GridSize TerminalPlatform::panelRoom() {
  if (!active_) return {};
  int rows = 0;
  int columns = 0;
  getmaxyx(stdscr, rows, columns);
  return terminal::panelRoomFor(rows, columns, panels_);
}

void TerminalPlatform::presentPanels(const PanelGrid& grid) {
  checkSignals();
  if (grid == shownPanels_) return;
  shownPanels_ = grid;
  dirty_ = true;
  drawIfDue();
}

void TerminalPlatform::drawIfDue() {
  if (dirty_ && nowMicros() - lastDraw_ >= kFrameMicros) draw();
}

void TerminalPlatform::draw() {
  if (!active_) return;
  dirty_ = false;
  lastDraw_ = nowMicros();
  int rows = 0;
  int columns = 0;
  getmaxyx(stdscr, rows, columns);
  bool resized = rows != lastRows_ || columns != lastColumns_;
  const Screen& s = *shown_;
  const Screen& d = *drawn_;
  if (!forceDraw_ && !resized && !looksDifferent(s, d) && shownPanels_ == drawnPanels_) return;
  if (resized && requestedSize_) {
    gSizeRestoreArmed =
        terminal::sizeToRestore(startSize_, requestedSize_, {rows, columns}) ? 1 : 0;
  }
  if (resized || forceDraw_) werase(stdscr);
  forceDraw_ = false;
  lastRows_ = rows;
  lastColumns_ = columns;
  *drawn_ = s;
  drawnPanels_ = shownPanels_;

  terminal::Layout layout = terminal::layoutFor(rows, columns, panels_);
  if (layout.fits) {
    drawScreen(s, layout);
    // A grid made for another size waits for the program's next one.
    if (panels_ && shownPanels_.size() == GridSize{rows, columns}) drawPanels(shownPanels_);
  } else {
    drawTooSmallNotice(rows, columns);
  }
  wnoutrefresh(stdscr);
  doupdate();
}

void TerminalPlatform::put(int y, int x, char32_t ch, int fg, int bg) {
  terminal::Attributes a = terminal::attributesFor(fg, bg, colourCount_);
  attr_t attr = A_NORMAL;
  if (a.bold) attr |= A_BOLD;
  if (a.blink) attr |= A_BLINK;
  if (a.reverse) attr |= A_REVERSE;
  // A colour pair for each pair of terminal colours, made when first used.
  short pair = 0;
  if (a.foreground >= 0) {
    short& slot = pairs_[a.foreground][a.background];
    if (slot == 0 && nextPair_ < COLOR_PAIRS) {
      init_pair(nextPair_, static_cast<short>(a.foreground), static_cast<short>(a.background));
      slot = nextPair_++;
    }
    pair = slot;
  }
  wchar_t text[2] = {static_cast<wchar_t>(ch), L'\0'};
  cchar_t cell;
  setcchar(&cell, text, attr, pair, nullptr);
  mvwadd_wch(stdscr, y, x, &cell);
}

void TerminalPlatform::drawPanels(const PanelGrid& grid) {
  // Only the cells outside the screen: the screen is at the top left.
  for (int row = 1; row <= grid.rows(); ++row) {
    for (int column = row > kRows ? 1 : kColumns + 1; column <= grid.columns(); ++column) {
      const PanelCell& cell = grid.at(row, column);
      put(row - 1, column - 1, terminal::panelCharacter(cell.ch, utf8_), cell.foreground,
          cell.background);
    }
  }
}

void TerminalPlatform::drawTooSmallNotice(int rows, int columns) {
  werase(stdscr);
  std::string notice = terminal::tooSmallNotice(rows, columns);
  int y = 0;
  int x = 0;
  for (char c : notice) {
    if (c == '\n') {
      ++y;
      x = 0;
      continue;
    }
    if (y < rows && x < columns) put(y, x, static_cast<char32_t>(c), 15, 0);
    ++x;
  }
  curs_set(0);
}

void TerminalPlatform::drawScreen(const Screen& s, const terminal::Layout& layout) {
  if (layout.frame) {
    int border = s.border & 15;
    for (int x = layout.left - 1; x <= layout.left + kColumns; ++x) {
      put(layout.top - 1, x, U' ', 0, border);
      put(layout.top + kRows, x, U' ', 0, border);
    }
    for (int y = layout.top; y < layout.top + kRows; ++y) {
      put(y, layout.left - 1, U' ', 0, border);
      put(y, layout.left + kColumns, U' ', 0, border);
    }
  }
  for (int row = 1; row <= kRows; ++row) {
    for (int column = 1; column <= kColumns; ++column) {
      terminal::CellView view = terminal::cellView(s, row, column, utf8_);
      put(layout.top + row - 1, layout.left + column - 1, view.ch, view.foreground,
          view.background);
    }
  }
  bool cursor = terminal::showsCursor(s);
  if (cursor) wmove(stdscr, layout.top + s.cursorRow - 1, layout.left + s.cursorColumn - 1);
  curs_set(cursor ? 1 : 0);
}

// --- Keys and time ----------------------------------------------------------------------------

void TerminalPlatform::readKeys() {
  if (!active_) return;
  // While the enlarge notice shows, nothing of the screen can be seen: keys typed then are
  // dropped with the bell instead of acting blind; only Break (Ctrl-C) still ends the program.
  // The size is the one the terminal had when the key came (a resize comes in order).
  auto noticeShows = [] {
    int rows = 0;
    int columns = 0;
    getmaxyx(stdscr, rows, columns);
    return !terminal::layoutFor(rows, columns).fits;
  };
  bool blind = noticeShows();
  bool dropped = false;
  std::vector<Key> decoded;
  auto take = [&] {
    for (const Key& key : decoded) {
      if (blind && key.kind != Key::Kind::breakKey) {
        dropped = true;
      } else if (keys_.size() < kKeyBufferLimit) {
        keys_.push_back(key);
      }
    }
    decoded.clear();
  };
  for (;;) {
    wint_t ch = 0;
    int kind = wget_wch(stdscr, &ch);
    if (kind == ERR) break;
    if (kind == KEY_CODE_YES && ch == KEY_RESIZE) {
      forceDraw_ = true;
      dirty_ = true;
      blind = noticeShows();
      continue;
    }
    terminal::RawKey raw;
    raw.isKeyCode = kind == KEY_CODE_YES;
    raw.code = static_cast<int>(ch);
    if (raw.isKeyCode) {
      const char* name = keyname(raw.code);
      raw.name = name != nullptr ? name : "";
    }
    decoder_.feed(raw, keyCodes(), nowMicros(), decoded);
    take();
  }
  decoder_.expire(nowMicros(), decoded);
  take();
  if (dropped) ::beep();
  if (forceDraw_) draw();
}

std::optional<Key> TerminalPlatform::nextKey() {
  checkSignals();
  ringDueBells();
  drawIfDue();
  if (keys_.empty()) readKeys();
  if (keys_.empty()) return std::nullopt;
  Key key = keys_.front();
  keys_.pop_front();
  return key;
}

std::int64_t TerminalPlatform::nowMicros() {
  using namespace std::chrono;
  return duration_cast<microseconds>(system_clock::now().time_since_epoch()).count();
}

void TerminalPlatform::sleepUntil(std::int64_t micros, bool wakeOnKey) {
  for (;;) {
    checkSignals();
    ringDueBells();
    drawIfDue();
    // Keys are read (and kept) during every wait, so that a resize of the terminal is
    // drawn at once even while the program waits for a tune or a pause.
    if (keys_.empty() || !wakeOnKey) readKeys();
    if (wakeOnKey && !keys_.empty()) return;
    std::int64_t now = nowMicros();
    if (now >= micros) return;
    // Wake for the next frame still to draw and the next bell, whichever comes first.
    std::int64_t until = micros;
    if (dirty_) until = std::min(until, lastDraw_ + kFrameMicros);
    if (auto bell = bells_.next()) until = std::min(until, *bell);
    if (auto escape = decoder_.deadline()) until = std::min(until, *escape);
    std::int64_t wait = std::max<std::int64_t>(until - now, 0);
    timespec ts = asTimespec(wait);
    if (wakeOnKey && active_) {
      pollfd in{STDIN_FILENO, POLLIN, 0};
      int ready = ppoll(&in, 1, &ts, nullptr);
      if (ready > 0 && (in.revents & (POLLHUP | POLLERR | POLLNVAL))) {
        gEndSignal = SIGHUP;  // the terminal has gone: end instead of waking again and again
      }
    } else {
      nanosleep(&ts, nullptr);
    }
  }
}

// --- Sound ------------------------------------------------------------------------------------

void TerminalPlatform::tone(double hz, std::int64_t startMicros, std::int64_t durationMicros) {
  if (voice_) {
    voice_->schedule(hz, startMicros, durationMicros);
    return;
  }
  // Without a sound card only the beep can be heard: as the bell.
  bells_.tone(hz, startMicros, durationMicros);
}

void TerminalPlatform::silence() {
  if (voice_) voice_->silence();
  bells_.clear();
}

void TerminalPlatform::ringDueBells() {
  if (!active_) return;
  if (bells_.ringAt(nowMicros())) ::beep();
}

// --- Drives -----------------------------------------------------------------------------------

std::optional<std::string> TerminalPlatform::driveDirectory(char drive) {
  const char* configured =
      drive == '\0' ? nullptr : std::getenv(terminal::driveVariable(drive).c_str());
  return terminal::driveDirectoryFor(drive, configured);
}

}  // namespace console
