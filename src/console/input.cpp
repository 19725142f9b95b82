// Line input: the editing dialogue of a typed line and the reading of text answers.

#include <algorithm>

#include "console/console_impl.hpp"

namespace console {

namespace {

constexpr std::size_t kMaxLine = 255;

// Extended keys of the line editor.

bool isBlank(char c) {
  return c == ' ' || c == '\t' || c == '\n';
}

/// The line being typed and where it stands on the screen. The line runs on from its start
/// cell over as many rows as it needs; when it would pass row 24, rows 1 to 24 scroll up and
/// the line with them. A line that starts on row 25 (which never scrolls) keeps to that row.
class LineEditor {
 public:
  explicit LineEditor(Console::Impl& c)
      : c_(c), startRow_(c.screen.cursorRow), startColumn_(c.screen.cursorColumn) {
    if (startRow_ == kRows) maxLength_ = static_cast<std::size_t>(kColumns - startColumn_);
  }

  std::string run() {
    for (;;) {
      c_.pumpKeys(false);
      if (c_.keyBuffer.empty()) {
        c_.presentNow();
        c_.platform.sleepUntil(c_.platform.nowMicros() + kKeyPollMicros, true);
        continue;
      }
      Key k = c_.keyBuffer.front();
      c_.keyBuffer.pop_front();
      if (k.kind == Key::Kind::breakKey) c_.breakNow();
      if (k.kind == Key::Kind::ordinary && k.code == 13) return finish();
      if (k.kind == Key::Kind::extended) {
        extendedKey(k.code);
      } else {
        ordinaryKey(k.code);
      }
      placeCursor();
      c_.changed();
    }
  }

  std::size_t length() const { return line_.size(); }

 private:
  struct Place {
    int row, column;
  };

  Place place(std::size_t k) const {
    int offset = startColumn_ - 1 + static_cast<int>(k);
    return {startRow_ + offset / kColumns, offset % kColumns + 1};
  }

  /// Scrolls until cell k of the line is on the screen.
  void reach(std::size_t k) {
    while (startRow_ < kRows && place(k).row > kRows - 1 && startRow_ > 1) {
      c_.scrollUp();
      --startRow_;
    }
  }

  void setCell(std::size_t k, std::uint8_t ch) {
    Place p = place(k);
    if (p.row > kRows) return;
    Cell& cell = c_.screen.at(p.row, p.column);
    cell.ch = ch;
    if (c_.screen.mode == ScreenMode::graphics) {
      cell.foreground = c_.screen.graphicsColour;
      cell.background = colour::black;
      c_.drawCell(p.row, p.column);
    } else {
      cell.foreground = static_cast<std::uint8_t>(c_.foreground);
      cell.background = static_cast<std::uint8_t>(c_.background);
    }
  }

  /// Shows the line from character k on, blanking what a shorter line left behind.
  void render(std::size_t from) {
    std::size_t end = std::max(line_.size(), drawn_);
    if (end > 0) reach(end - 1);
    for (std::size_t k = from; k < end; ++k) {
      setCell(k, k < line_.size() ? static_cast<std::uint8_t>(line_[k]) : ' ');
    }
    drawn_ = line_.size();
  }

  void placeCursor() {
    reach(pos_);
    Place p = place(pos_);
    c_.screen.cursorRow = std::min(p.row, kRows);
    c_.screen.cursorColumn = p.column;
  }

  void ordinaryKey(std::uint8_t code) {
    if (code == 8 || code == 127) {
      if (pos_ == 0) return;
      line_.erase(--pos_, 1);
      render(pos_);
    } else if (code == 27) {
      line_.clear();
      pos_ = 0;
      render(0);
    } else if (code >= 32) {
      bool grows = insert_ || pos_ == line_.size();
      if (grows && line_.size() >= maxLength_) {
        c_.refuseSignal();
        return;
      }
      if (grows) {
        line_.insert(pos_, 1, static_cast<char>(code));
      } else {
        line_[pos_] = static_cast<char>(code);
      }
      render(pos_++);
    }
  }

  void extendedKey(std::uint8_t scan) {
    switch (scan) {
      case scan::left:
        if (pos_ > 0) --pos_;
        break;
      case scan::right:
        if (pos_ < line_.size()) ++pos_;
        break;
      case scan::end:
        pos_ = line_.size();
        break;
      case scan::ctrlEnd:
        line_.erase(pos_);
        render(pos_);
        break;
      case scan::insert:
        insert_ = !insert_;
        break;
      case scan::del:
        if (pos_ < line_.size()) {
          line_.erase(pos_, 1);
          render(pos_);
        }
        break;
      case scan::home:
      case scan::ctrlHome:
      case scan::up:
      case scan::down:
      case scan::ctrlLeft:
      case scan::ctrlRight:
        c_.refuseSignal();
        break;
      default:
        break;  // other function keys do nothing in a typed line
    }
  }

  std::string finish() {
    pos_ = line_.size();
    placeCursor();
    return line_;
  }

  Console::Impl& c_;
  int startRow_;
  int startColumn_;
  std::size_t maxLength_ = kMaxLine;
  std::string line_;
  std::size_t pos_ = 0;
  std::size_t drawn_ = 0;
  bool insert_ = false;
};

}  // namespace

void Console::Impl::askLine(std::string_view prompt, Asking asking,
                            const std::function<Answer(const std::string&)>& accept) {
  bool wasVisible = screen.cursorVisible;
  for (;;) {
    writeText(prompt);
    if (asking.questionMark) writeText("? ");
    screen.cursorVisible = true;
    screen.lineInput = true;
    LineEditor editor(*this);
    std::string typed = editor.run();
    screen.lineInput = false;
    screen.cursorVisible = wasVisible;
    // The cursor stands after the answer; an answer that filled its last row has already
    // brought it to the start of the next one.
    bool atNextLine = editor.length() > 0 && screen.cursorColumn == 1;
    if (!asking.stayOnLine && !atNextLine) newLine();
    Answer answer = accept(typed);
    if (answer == Answer::accepted) {
      changed();
      return;
    }
    if (answer == Answer::overflow) {
      writeText("Overflow");
      newLine();
    }
    writeText("?Redo from start");
    newLine();
  }
}

std::string Console::readLine(std::string_view prompt, Asking asking) {
  std::string result;
  impl_->askLine(prompt, asking, [&](const std::string& typed) {
    // answer := blanks ( '"' text ['"'] blanks | text-without-comma )
    std::size_t i = 0;
    while (i < typed.size() && isBlank(typed[i])) ++i;
    if (i < typed.size() && typed[i] == '"') {
      std::size_t close = typed.find('"', i + 1);
      if (close == std::string::npos) {
        result = typed.substr(i + 1);
        return Impl::Answer::accepted;
      }
      for (std::size_t j = close + 1; j < typed.size(); ++j) {
        if (typed[j] != ' ') return Impl::Answer::redo;
      }
      result = typed.substr(i + 1, close - i - 1);
      return Impl::Answer::accepted;
    }
    if (typed.find(',', i) != std::string::npos) return Impl::Answer::redo;
    std::size_t end = typed.size();
    while (end > i && typed[end - 1] == ' ') --end;
    result = typed.substr(i, end - i);
    return Impl::Answer::accepted;
  });
  return result;
}

}  // namespace console
