// The speaker: beeps, the refusal signal and tunes in the music language.

#include <algorithm>
#include <cctype>
#include <cmath>
#include <optional>
#include <vector>

#include "console/console_impl.hpp"

namespace console {

namespace {

constexpr double kBeepHz = 800;
constexpr int kBeepTicks = 128;
constexpr double kRefuseHighHz = 1000;
constexpr double kRefuseLowHz = 500;
constexpr int kRefuseTicks = 32;
constexpr double kLongestNote = 3600e6;    // microseconds
constexpr int kSemitoneOfA2 = 2 * 12 + 9;  // octave 2 holds A = 440 Hz

std::int64_t ticks(int n) {
  return std::llround(n * kTickMicros);
}

struct Note {
  double hz;  // 0 for a pause
  std::int64_t sound;
  std::int64_t length;
};

/// The frequency of a semitone counted from C of octave 0, rounded to a whole hertz.
double semitoneHz(int semitone) {
  return std::round(440.0 * std::pow(2.0, (semitone - kSemitoneOfA2) / 12.0));
}

// music := { blank | ";" | note | "O" n | "L" n | "T" n | "P" n dots | "M" ("B"|"F"|"N"|"L"|"S") }
// note  := ("A".."G") ["#"|"+"|"-"] [n] dots
/// Reads a music text into its notes, changing `state` as the text says; fails with 5.
class TuneReader {
 public:
  TuneReader(std::string_view text, MusicState& state) : text_(text), state_(state) {}

  std::vector<Note> read() {
    std::vector<Note> notes;
    while (skipBlanks()) {
      char c = upper(text_[i_++]);
      switch (c) {
        case 'O':
          state_.octave = number(0, 6);
          break;
        case 'L':
          state_.length = number(1, 64);
          break;
        case 'T':
          state_.tempo = number(32, 255);
          break;
        case 'P': {
          int n = number(1, 64);
          std::int64_t length = noteLength(n, dots());
          notes.push_back({0, length, length});
          break;
        }
        case 'M':
          style();
          break;
        default:
          if (c < 'A' || c > 'G') fail(FailureCode::illegalFunctionCall);
          notes.push_back(note(c));
      }
    }
    return notes;
  }

 private:
  static char upper(char c) {
    return static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  }

  bool skipBlanks() {
    while (i_ < text_.size() && (text_[i_] == ' ' || text_[i_] == ';')) ++i_;
    return i_ < text_.size();
  }

  std::optional<int> optionalNumber() {
    while (i_ < text_.size() && text_[i_] == ' ') ++i_;
    if (i_ >= text_.size() || !std::isdigit(static_cast<unsigned char>(text_[i_]))) return {};
    int value = 0;
    while (i_ < text_.size() && std::isdigit(static_cast<unsigned char>(text_[i_]))) {
      value = value * 10 + (text_[i_++] - '0');
      if (value > 32767) fail(FailureCode::illegalFunctionCall);
    }
    return value;
  }

  int number(int low, int high) {
    std::optional<int> n = optionalNumber();
    if (!n || *n < low || *n > high) fail(FailureCode::illegalFunctionCall);
    return *n;
  }

  int dots() {
    int n = 0;
    while (i_ < text_.size() && text_[i_] == '.') ++i_, ++n;
    return n;
  }

  std::int64_t noteLength(int n, int dotCount) const {
    double micros = 240e6 / (static_cast<double>(n) * state_.tempo);
    for (int d = 0; d < dotCount; ++d) micros *= 1.5;
    // Dots lengthen a note without bound; a note of more than an hour is refused.
    if (micros > kLongestNote) fail(FailureCode::illegalFunctionCall);
    return std::llround(micros);
  }

  void style() {
    if (!skipBlanks()) fail(FailureCode::illegalFunctionCall);
    switch (upper(text_[i_++])) {
      case 'B':
        state_.background = true;
        break;
      case 'F':
        state_.background = false;
        break;
      case 'N':
        state_.style = MusicStyle::normal;
        break;
      case 'L':
        state_.style = MusicStyle::legato;
        break;
      case 'S':
        state_.style = MusicStyle::staccato;
        break;
      default:
        fail(FailureCode::illegalFunctionCall);
    }
  }

  Note note(char letter) {
    static constexpr int kSemitone[7] = {9, 11, 0, 2, 4, 5, 7};  // A B C D E F G
    int semitone = state_.octave * 12 + kSemitone[letter - 'A'];
    if (i_ < text_.size() && (text_[i_] == '#' || text_[i_] == '+')) {
      ++semitone, ++i_;
    } else if (i_ < text_.size() && text_[i_] == '-') {
      --semitone, ++i_;
    }
    int n = state_.length;
    if (std::optional<int> own = optionalNumber()) {
      if (*own < 1 || *own > 64) fail(FailureCode::illegalFunctionCall);
      n = *own;
    }
    std::int64_t length = noteLength(n, dots());
    std::int64_t sound = length;
    if (state_.style == MusicStyle::normal) sound = length * 7 / 8;
    if (state_.style == MusicStyle::staccato) sound = length * 3 / 4;
    return {semitoneHz(semitone), sound, length};
  }

  std::string_view text_;
  std::size_t i_ = 0;
  MusicState& state_;
};

}  // namespace

std::int64_t Console::Impl::signalStart() {
  std::int64_t now = platform.nowMicros();
  if (foregroundEnd > now) {
    waitUntil(foregroundEnd);
    now = platform.nowMicros();
  }
  // One speaker: a signal follows the background notes still queued, without waiting.
  return std::max(now, queueEnd);
}

void Console::Impl::beep() {
  std::int64_t start = signalStart();
  platform.tone(kBeepHz, start, ticks(kBeepTicks));
  foregroundEnd = start + ticks(kBeepTicks);
}

void Console::Impl::refuseSignal() {
  std::int64_t start = signalStart();
  platform.tone(kRefuseHighHz, start, ticks(kRefuseTicks));
  platform.tone(kRefuseLowHz, start + ticks(kRefuseTicks), ticks(kRefuseTicks));
  foregroundEnd = start + 2 * ticks(kRefuseTicks);
}

void Console::Impl::silenceNow() {
  platform.silence();
  queuedStarts.clear();
  std::int64_t now = platform.nowMicros();
  queueEnd = now;
  foregroundEnd = now;
}

void Console::beep() {
  impl_->beep();
}

void Console::playTune(std::string_view music) {
  Impl& c = *impl_;
  MusicState state = c.music;
  std::vector<Note> notes = TuneReader(music, state).read();
  c.music = state;
  std::int64_t lastStart = 0;
  for (const Note& note : notes) {
    std::int64_t now = c.platform.nowMicros();
    while (!c.queuedStarts.empty() && c.queuedStarts.front() <= now) c.queuedStarts.pop_front();
    if (c.queuedStarts.size() >= kMusicQueueSize) {
      // The queue is full: wait until its first note sounds and leaves it.
      c.waitUntil(c.queuedStarts.front());
      c.queuedStarts.pop_front();
      now = c.platform.nowMicros();
    }
    // One speaker: a tune follows the notes queued before it and a beep still sounding.
    std::int64_t start = std::max({c.queueEnd, c.foregroundEnd, now});
    c.platform.tone(note.hz, start, note.hz > 0 ? note.sound : note.length);
    c.queuedStarts.push_back(start);
    c.queueEnd = start + note.length;
    lastStart = start;
  }
  if (!notes.empty() && !c.music.background) {
    c.waitUntil(lastStart);
    c.foregroundEnd = c.queueEnd;
  }
}

}  // namespace console
