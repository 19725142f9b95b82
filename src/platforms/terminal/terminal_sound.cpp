#include "platforms/terminal/terminal_sound.hpp"

#include <alsa/asoundlib.h>

#include <algorithm>
#include <chrono>
#include <vector>

#include "platforms/terminal/terminal_view.hpp"

namespace console::terminal {
namespace {

constexpr unsigned kLatencyMicros = 60000;  // what the sound card buffers ahead
constexpr std::int16_t kAmplitude = 5000;   // a quiet, clear square wave
constexpr std::size_t kChunk = 480;         // 10 ms: how soon silence() takes effect

// ALSA reports everything on stderr by default, which would scribble over the screen.
void quietAlsa(const char*, int, const char*, int, const char*, ...) {}

snd_pcm_t* asPcm(void* p) {
  return static_cast<snd_pcm_t*>(p);
}

}  // namespace

void BellQueue::tone(double hz, std::int64_t startMicros, std::int64_t durationMicros) {
  if (ringsBell(hz, durationMicros)) starts_.push_back(startMicros);
}

bool BellQueue::ringAt(std::int64_t nowMicros) {
  bool due = false;
  while (!starts_.empty() && starts_.front() <= nowMicros) {
    starts_.pop_front();
    due = true;
  }
  return due;
}

std::optional<std::int64_t> BellQueue::next() const {
  if (starts_.empty()) return std::nullopt;
  return starts_.front();
}

std::unique_ptr<SquareWaveVoice> SquareWaveVoice::open(std::function<std::int64_t()> clockMicros,
                                                       const char* device) {
  snd_lib_error_set_handler(quietAlsa);
  snd_pcm_t* pcm = nullptr;
  // Non-blocking open so that a busy device never holds up the start.
  if (snd_pcm_open(&pcm, device, SND_PCM_STREAM_PLAYBACK, SND_PCM_NONBLOCK) < 0) return nullptr;
  if (snd_pcm_nonblock(pcm, 0) < 0 ||
      snd_pcm_set_params(pcm, SND_PCM_FORMAT_S16, SND_PCM_ACCESS_RW_INTERLEAVED, 1, kRate, 1,
                         kLatencyMicros) < 0) {
    snd_pcm_close(pcm);
    return nullptr;
  }
  return std::unique_ptr<SquareWaveVoice>(
      new SquareWaveVoice(pcm, nullptr, std::move(clockMicros)));
}

std::unique_ptr<SquareWaveVoice> SquareWaveVoice::openSink(
    std::function<std::int64_t()> clockMicros, SampleSink sink) {
  return std::unique_ptr<SquareWaveVoice>(
      new SquareWaveVoice(nullptr, std::move(sink), std::move(clockMicros)));
}

SquareWaveVoice::SquareWaveVoice(void* pcm, SampleSink sink, std::function<std::int64_t()> clock)
    : pcm_(pcm), sink_(std::move(sink)), clock_(std::move(clock)), thread_([this] { run(); }) {}

SquareWaveVoice::~SquareWaveVoice() {
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
    ++generation_;
    queue_.clear();
  }
  wake_.notify_all();
  thread_.join();
  if (pcm_ == nullptr) return;
  snd_pcm_drop(asPcm(pcm_));
  snd_pcm_close(asPcm(pcm_));
}

void SquareWaveVoice::schedule(double hz, std::int64_t startMicros, std::int64_t durationMicros) {
  {
    std::lock_guard lock(mutex_);
    queue_.push_back({hz, startMicros, durationMicros});
  }
  wake_.notify_all();
}

void SquareWaveVoice::silence() {
  {
    std::lock_guard lock(mutex_);
    queue_.clear();
    ++generation_;
  }
  wake_.notify_all();
}

void SquareWaveVoice::run() {
  std::unique_lock lock(mutex_);
  std::uint64_t heard = generation_;
  while (!stopping_) {
    if (generation_ != heard) {
      // silence(): throw away what the card still holds.
      if (pcm_ != nullptr) {
        snd_pcm_drop(asPcm(pcm_));
        snd_pcm_prepare(asPcm(pcm_));
      }
      heard = generation_;
    }
    if (queue_.empty()) {
      wake_.wait(lock);
      continue;
    }
    Tone tone = queue_.front();
    std::int64_t now = clock_();
    // Start writing a tone one buffer ahead of its time, so that it sounds on time.
    std::int64_t due = tone.start - static_cast<std::int64_t>(kLatencyMicros);
    if (due > now) {
      wake_.wait_for(lock, std::chrono::microseconds(due - now));
      continue;  // look again: silence() may have emptied the queue
    }
    queue_.pop_front();
    std::uint64_t generation = generation_;
    lock.unlock();
    play(tone, generation);
    lock.lock();
  }
}

void SquareWaveVoice::play(const Tone& tone, std::uint64_t generation) {
  // A tone that comes late keeps its end time, so late tones do not pile up.
  std::int64_t now = clock_() + static_cast<std::int64_t>(kLatencyMicros);
  std::int64_t begin = std::max(tone.start, now);
  std::int64_t end = tone.start + tone.duration;
  if (end <= begin) return;
  auto total = static_cast<std::size_t>((end - begin) * rate_ / 1000000);
  double step = tone.hz / static_cast<double>(rate_);
  std::vector<std::int16_t> samples(kChunk);
  while (total > 0) {
    {
      std::lock_guard lock(mutex_);
      if (generation_ != generation) return;
    }
    std::size_t n = std::min(total, kChunk);
    for (std::size_t i = 0; i < n; ++i) {
      if (tone.hz <= 0) {
        samples[i] = 0;
        continue;
      }
      samples[i] = phase_ < 0.5 ? kAmplitude : static_cast<std::int16_t>(-kAmplitude);
      phase_ += step;
      phase_ -= static_cast<double>(static_cast<long>(phase_));
    }
    if (pcm_ == nullptr) {
      sink_(samples.data(), n);
      total -= n;
      continue;
    }
    snd_pcm_sframes_t written = snd_pcm_writei(asPcm(pcm_), samples.data(), n);
    if (written < 0) {
      // An underrun between tones: start the stream again and go on.
      if (snd_pcm_recover(asPcm(pcm_), static_cast<int>(written), 1) < 0) return;
      continue;
    }
    total -= static_cast<std::size_t>(written);
  }
}

}  // namespace console::terminal
