#pragma once

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>

namespace console::terminal {

/// The bell where no sound card opens: the start of each beep (see ringsBell) is queued,
/// and the bell rings once for each moment beeps fall due; several due at once ring once.
class BellQueue {
 public:
  /// Queues the tone's start when the tone is the beep; every other tone is silent.
  void tone(double hz, std::int64_t startMicros, std::int64_t durationMicros);
  /// Forgets every queued beep.
  void clear() { starts_.clear(); }
  /// True when the bell rings at `nowMicros`: some beep is due; those due are dropped.
  bool ringAt(std::int64_t nowMicros);
  /// When the next queued beep falls due.
  std::optional<std::int64_t> next() const;

 private:
  std::deque<std::int64_t> starts_;
};

/// A square-wave voice on the sound card: a background thread plays the scheduled tones at
/// their start times, one after another.
class SquareWaveVoice {
 public:
  /// Opens a sound device (ALSA name); nullptr when it does not open (no failure, no message).
  static std::unique_ptr<SquareWaveVoice> open(std::function<std::int64_t()> clockMicros,
                                               const char* device = "default");
  /// Where the samples go instead of a sound card, taken at once: `count` 16-bit samples
  /// at kRate per second.
  using SampleSink = std::function<void(const std::int16_t* samples, std::size_t count)>;
  /// A voice that gives its samples to `sink` in place of a device, for tests.
  static std::unique_ptr<SquareWaveVoice> openSink(std::function<std::int64_t()> clockMicros,
                                                   SampleSink sink);
  /// Samples a second.
  static constexpr unsigned kRate = 48000;
  ~SquareWaveVoice();
  SquareWaveVoice(const SquareWaveVoice&) = delete;
  SquareWaveVoice& operator=(const SquareWaveVoice&) = delete;

  /// Queues a tone (hz 0: a rest) at `startMicros` on the clock given to open().
  void schedule(double hz, std::int64_t startMicros, std::int64_t durationMicros);
  /// Stops what sounds and forgets every queued tone.
  void silence();

 private:
  struct Tone {
    double hz;
    std::int64_t start;
    std::int64_t duration;
  };
  SquareWaveVoice(void* pcm, SampleSink sink, std::function<std::int64_t()> clockMicros);
  void run();
  // Writes the tone's samples; stops early when silence() comes.
  void play(const Tone& tone, std::uint64_t generation);

  void* pcm_;        // snd_pcm_t*, kept opaque so that only the .cpp includes ALSA; or null
  SampleSink sink_;  // with no device
  unsigned rate_ = kRate;
  std::function<std::int64_t()> clock_;
  std::mutex mutex_;
  std::condition_variable wake_;
  std::deque<Tone> queue_;
  std::uint64_t generation_ = 0;  // counts silence() calls
  bool stopping_ = false;
  double phase_ = 0;
  std::thread thread_;
};

}  // namespace console::terminal
