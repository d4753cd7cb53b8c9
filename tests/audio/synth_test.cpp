/*
 * Checks the synth's generated clips by measuring their samples instead of comparing them with
 * stored audio. Each test takes a clip from a generator and applies measures such as peak, seam
 * jump, frequency or loudness. Loops are judged by their wrap point, one-shot sounds by their
 * ends, and the last test covers seeding and PCM conversion.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "engine/audio/synth.h"
#include "tests/audio/audio_fixture.h"

namespace lw::test {
namespace {

// Gives 0 for an empty clip. A NaN sample is passed over, because comparing it with p is false and
// std::max then keeps p.
float peak(const std::vector<float>& s) {
  float p = 0;
  for (float v : s) p = std::max(p, std::abs(v));
  return p;
}

/// The jump from the last sample back to the first, against the largest step inside the clip.
double seamRatio(const std::vector<float>& s) {
  // Needs at least two differing samples, since the largest inner step is the divisor. A result of
  // at most 1 means the wrap is no steeper than a step the clip already contains.
  double inside = 0;
  for (std::size_t i = 1; i < s.size(); ++i) inside = std::max(inside, std::abs(double(s[i]) - s[i - 1]));
  return std::abs(double(s.front()) - s.back()) / inside;
}

TEST(Synth, EngineLoopWrapsWithoutAClickAndSitsAtItsFiringFrequency) {
  synth::EngineLoopSettings e;
  e.firingFrequency = 47.3f;  // not a divisor of the length: the generator must fit it
  e.seconds = 0.37f;
  auto clip = synth::engineLoop("engine", e);
  const auto& s = clip->samples();
  EXPECT_LE(seamRatio(s), 1.0);
  EXPECT_NEAR(peak(s), e.amplitude, 1e-4);
  // The fundamental is strong, and far above a frequency between harmonics.
  const double fitted = std::round(e.firingFrequency * e.seconds) / clip->length();
  // 47.3 Hz over 0.37 s is about 17.5 cycles, which rounds to 18, so the loop runs near 48.65 Hz,
  // some 2.9% high and within the 5% allowed.
  EXPECT_NEAR(fitted, e.firingFrequency, e.firingFrequency * 0.05);
  EXPECT_GT(goertzel(s, fitted, clip->sampleRate()), 100 * goertzel(s, fitted * 1.5, clip->sampleRate()));
}

TEST(Synth, SquealAndHissLoopSeamlesslyAndStayInRange) {
  auto squeal = synth::squeal("squeal");
  EXPECT_LE(seamRatio(squeal->samples()), 1.0);
  EXPECT_LE(peak(squeal->samples()), 0.4f + 1e-5f);
  synth::HissSettings h;
  h.attackSeconds = h.releaseSeconds = 0;
  auto hiss = synth::hiss("hiss", h);
  EXPECT_LE(seamRatio(hiss->samples()), 1.0);
  EXPECT_NEAR(peak(hiss->samples()), h.amplitude, 1e-4);
}

TEST(Synth, ToneHasItsFrequencyAndFadesInAndOut) {
  synth::ToneSettings t;
  t.frequency = 523.25f;
  t.seconds = 0.5f;
  auto clip = synth::tone("c5", t);
  const auto& s = clip->samples();
  EXPECT_NEAR(clip->length(), 0.5f, 1e-4);
  EXPECT_NEAR(zeroCrossingFrequency(s, clip->sampleRate()), 523.25, 5);
  EXPECT_EQ(s.front(), 0.f);
  EXPECT_LT(std::abs(s.back()), 0.01f);
}

TEST(Synth, ChimeRingsOut) {
  auto clip = synth::chime("chime");
  const auto& s = clip->samples();
  const std::size_t tenth = s.size() / 10;
  const std::vector<float> head(s.begin(), s.begin() + static_cast<std::ptrdiff_t>(tenth));
  EXPECT_LT(rms(tail(s, tenth)), rms(head) / 5);
  EXPECT_NEAR(peak(s), 0.5f, 1e-4);
}

TEST(Synth, NoiseIsSeededAndClipsConvertToPcm) {
  synth::NoiseSettings n;
  EXPECT_EQ(synth::noise("a", n)->samples(), synth::noise("b", n)->samples());
  n.seed = 2;
  EXPECT_NE(synth::noise("a", {})->samples(), synth::noise("c", n)->samples());
  auto loud = std::make_shared<SoundClip>("loud", std::vector<float>{0.f, 0.5f, 2.f, -3.f, NAN}, 8000);
  // 0.5 scales to 16383.5 and rounds to 16384. Values out of range clamp to 32767 on either side,
  // so -32768 is not produced, and NaN becomes silence.
  EXPECT_EQ(loud->toPcm16(), (std::vector<int16_t>{0, 16384, 32767, -32767, 0}));
  auto back = SoundClip::fromPcm16("back", loud->toPcm16(), 8000);
  EXPECT_NEAR(back->samples()[1], 0.5f, 1e-4);
  EXPECT_NEAR(back->length(), 5.f / 8000, 1e-7);
}

}  // namespace
}  // namespace lw::test
