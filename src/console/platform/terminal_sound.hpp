#pragma once

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

namespace console::terminal {

/// A square-wave voice on the sound card: a background thread plays the scheduled tones at
/// their start times, one after another.
class SquareWaveVoice {
 public:
  /// Opens a sound device (ALSA name); nullptr when it does not open (no failure, no message).
  static std::unique_ptr<SquareWaveVoice> open(std::function<std::int64_t()> clockMicros,
                                               const char* device = "default");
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
  SquareWaveVoice(void* pcm, unsigned rate, std::function<std::int64_t()> clockMicros);
  void run();
  // Writes the tone's samples; stops early when silence() comes.
  void play(const Tone& tone, std::uint64_t generation);

  void* pcm_;  // snd_pcm_t*, kept opaque so that only the .cpp includes ALSA
  unsigned rate_;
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
