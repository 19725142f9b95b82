#include "console/platform/terminal_sound.hpp"

#include <gtest/gtest.h>

#include <chrono>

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

}  // namespace
}  // namespace console::terminal
