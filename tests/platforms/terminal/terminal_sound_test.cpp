#include "platforms/terminal/terminal_sound.hpp"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <mutex>
#include <thread>
#include <vector>

namespace console::terminal {
namespace {

std::int64_t steadyMicros() {
  using namespace std::chrono;
  return duration_cast<microseconds>(steady_clock::now().time_since_epoch()).count();
}

TEST(SquareWaveVoice, NoDeviceMeansNoVoice) {
  EXPECT_EQ(SquareWaveVoice::open(steadyMicros, "orbitdesk-no-such-device"), nullptr);
}

// ALSA's null device takes the samples at the card's pace without a card, so the voice
// thread runs for real: tones are played, cut short and dropped without hanging.
TEST(SquareWaveVoice, PlaysSilencesAndStopsOnTheNullDevice) {
  auto voice = SquareWaveVoice::open(steadyMicros, "null");
  if (!voice) GTEST_SKIP() << "no ALSA null device";
  std::int64_t now = steadyMicros();
  voice->schedule(800, now, 30000);
  voice->schedule(0, now + 30000, 10000);
  voice->schedule(440, now + 40000, 20000);
  voice->schedule(262, now + 10'000'000, 1'000'000);  // far ahead: dropped by silence()
  voice->silence();
  voice->schedule(1047, steadyMicros(), 20000);
  // Stops the thread whatever is queued; a voice that hangs here runs into the test's
  // time limit.
  voice.reset();
}

// One stretch of the samples: a tone (its level changes) or a rest (zeros).
struct Stretch {
  bool rest = false;
  std::size_t samples = 0;
  int changes = 0;  // changes of sign within it
};

// A voice whose samples a card of the test's own takes: the clock moves on by the time of
// the samples it has taken (and when the test sets it), never by itself.
class HeardVoice {
 public:
  static constexpr std::int64_t kStart = 5'000'000;  // the clock's reading, microseconds

  HeardVoice()
      : voice_(SquareWaveVoice::openSink([this] { return now_.load(); },
                                         [this](const std::int16_t* s, std::size_t n) {
                                           std::lock_guard lock(mutex_);
                                           samples_.insert(samples_.end(), s, s + n);
                                           // The card's clock: it moves as it plays.
                                           now_ += static_cast<std::int64_t>(n) * 1000000 /
                                                   SquareWaveVoice::kRate;
                                         })) {}

  SquareWaveVoice& voice() { return *voice_; }
  void setClock(std::int64_t micros) { now_ = micros; }

  // The stretches heard once `count` samples have come (waiting up to 10 s for them).
  std::vector<Stretch> heard(std::size_t count) {
    for (int k = 0; k < 10000 && size() < count; ++k) {
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    voice_.reset();  // nothing more comes
    std::vector<Stretch> out;
    for (std::size_t i = 0; i < samples_.size(); ++i) {
      const std::int16_t s = samples_[i];
      EXPECT_TRUE(s == 0 || s == 5000 || s == -5000) << "sample " << i << " is " << s;
      if (out.empty() || out.back().rest != (s == 0)) out.push_back({s == 0, 0, 0});
      if (s != 0 && out.back().samples > 0 && s != samples_[i - 1]) ++out.back().changes;
      ++out.back().samples;
    }
    return out;
  }

 private:
  std::size_t size() {
    std::lock_guard lock(mutex_);
    return samples_.size();
  }

  std::atomic<std::int64_t> now_{kStart};
  std::mutex mutex_;
  std::vector<std::int16_t> samples_;
  std::unique_ptr<SquareWaveVoice> voice_;
};

// A tone is written 60 ms ahead of its time: with the clock at kStart, a tone due at
// kStart + 60 ms is the first that sounds whole. At 48000 samples a second, a millisecond
// is 48 samples; a square wave of f Hz changes sign 2 f times a second.
constexpr std::int64_t kAhead = 60000;

void expectStretches(const std::vector<Stretch>& heard, const std::vector<Stretch>& expected) {
  ASSERT_EQ(heard.size(), expected.size());
  for (std::size_t k = 0; k < expected.size(); ++k) {
    SCOPED_TRACE("stretch " + std::to_string(k));
    EXPECT_EQ(heard[k].rest, expected[k].rest);
    EXPECT_EQ(heard[k].samples, expected[k].samples);
    EXPECT_NEAR(heard[k].changes, expected[k].changes, 1);
  }
}

TEST(SquareWaveVoice, QueuedTonesSoundInTurnForTheirDurations) {
  HeardVoice v;
  const std::int64_t t = HeardVoice::kStart + kAhead;
  v.voice().schedule(800, t, 30000);          // 1440 samples, 48 changes
  v.voice().schedule(0, t + 30000, 10000);    // a rest: 480 zeros
  v.voice().schedule(440, t + 40000, 20000);  // 960 samples, 17.6 changes
  expectStretches(v.heard(1440 + 480 + 960), {{false, 1440, 47}, {true, 480, 0}, {false, 960, 17}});
}

TEST(SquareWaveVoice, ALateToneKeepsItsEndAndOneOverIsDropped) {
  HeardVoice v;
  const std::int64_t now = HeardVoice::kStart;
  v.voice().schedule(1000, now - 100000, 50000);  // over before it could sound
  v.voice().schedule(600, now + 50000, 30000);    // its last 20 ms: 960 samples, 24 changes
  v.voice().schedule(0, now + 80000, 5000);       // 240 zeros
  v.voice().schedule(800, now + 85000, 10000);    // 480 samples, 16 changes
  expectStretches(v.heard(960 + 240 + 480), {{false, 960, 23}, {true, 240, 0}, {false, 480, 15}});
}

TEST(SquareWaveVoice, SilenceForgetsWhatIsQueued) {
  HeardVoice v;
  // A long tone not yet due, then silence: it never sounds, even once its time comes.
  v.voice().schedule(262, HeardVoice::kStart + 500000, 10'000'000);
  v.voice().silence();
  const std::int64_t later = HeardVoice::kStart + 1'000'000;
  v.setClock(later);
  v.voice().schedule(800, later + kAhead, 10000);  // 480 samples, 16 changes
  expectStretches(v.heard(480), {{false, 480, 15}});
}

// Without a sound card the beep (800 Hz for 219.7 ms: 128 ticks of 1/582.6 s) rings the
// terminal's bell at its start; tunes and the 1000 Hz refusal signal stay silent.
TEST(BellQueue, TheBeepRingsOnceAtItsStartAndTheRestIsSilent) {
  BellQueue bells;
  bells.tone(392, 0, 583333);     // a note of a tune
  bells.tone(1000, 100, 54900);   // the refusal signal of line input
  bells.tone(800, 1000, 219700);  // two beeps due at the same moment
  bells.tone(800, 1000, 219700);
  bells.tone(800, 500000, 219700);  // and a later one
  EXPECT_EQ(bells.next(), 1000);
  const struct {
    std::int64_t now;
    bool rings;
  } steps[] = {{0, false},      {999, false},   {1000, true},       {1000, false},
               {499999, false}, {600000, true}, {10'000'000, false}};
  for (const auto& step : steps) {
    SCOPED_TRACE(step.now);
    EXPECT_EQ(bells.ringAt(step.now), step.rings);
  }
  EXPECT_EQ(bells.next(), std::nullopt);

  // Beeps that fell due while nobody looked ring once, when next looked at.
  bells.tone(800, 20'000'000, 219700);
  bells.tone(800, 21'000'000, 219700);
  EXPECT_TRUE(bells.ringAt(30'000'000));
  EXPECT_FALSE(bells.ringAt(30'000'000));

  // Silence forgets the beeps not yet rung.
  bells.tone(800, 40'000'000, 219700);
  EXPECT_EQ(bells.next(), 40'000'000);
  bells.clear();
  EXPECT_EQ(bells.next(), std::nullopt);
  EXPECT_FALSE(bells.ringAt(50'000'000));
}

}  // namespace
}  // namespace console::terminal
