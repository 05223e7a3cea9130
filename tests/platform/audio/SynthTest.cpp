// The synthesised clips.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "audio/Synth.h"

namespace {

using rb::Synth;

// One row of the table below: a sound and the inclusive range, in seconds, that its length must
// fall in.
struct Expect {
    Synth::Sound sound;
    float minSeconds, maxSeconds;
};

class SynthClipTest : public ::testing::TestWithParam<Expect> {};

TEST_P(SynthClipTest, HasItsLengthStaysInRangeAndStartsAndEndsSilent) {
    const Expect& e = GetParam();
    auto clip = Synth::Get(e.sound);
    // Fatal on failure, because the clip is dereferenced right after.
    ASSERT_NE(clip, nullptr);
    EXPECT_EQ(clip->frequency(), Synth::kSampleRate);
    EXPECT_GE(clip->length(), e.minSeconds) << Synth::Name(e.sound);
    EXPECT_LE(clip->length(), e.maxSeconds) << Synth::Name(e.sound);
    const auto& s = clip->sampleData();
    // Looks at each sample before the peak is tested: comparisons with NaN are false, so a maximum
    // might not reveal one. The assertion is fatal, so a bad clip reports once rather than
    // thousands of times.
    for (float v : s) ASSERT_TRUE(std::isfinite(v));
    EXPECT_LE(clip->Peak(), 0.9f) << "no clipping";
    EXPECT_GE(clip->Peak(), 0.3f) << "loud enough to hear";
    // One-shots must begin and end at exactly zero to avoid a click. The music is exempt because
    // its end runs on into its start, which the seam test below checks instead.
    if (e.sound != Synth::Sound::MusicLoop) {
        EXPECT_EQ(s.front(), 0.0f);
        EXPECT_EQ(s.back(), 0.0f);
    }
}

// The last argument names each case after its sound. GoogleTest needs those names to be unique and
// made of letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Sounds, SynthClipTest,
    ::testing::Values(Expect{Synth::Sound::MusicLoop, 8, 16}, Expect{Synth::Sound::RopePick, 0.2f, 0.8f},
                      Expect{Synth::Sound::RopePlace, 0.1f, 0.6f}, Expect{Synth::Sound::Capture, 0.4f, 1.5f},
                      Expect{Synth::Sound::Win, 1.0f, 3.0f}, Expect{Synth::Sound::Lose, 0.8f, 2.5f},
                      Expect{Synth::Sound::Click, 0.01f, 0.1f}, Expect{Synth::Sound::Error, 0.15f, 0.6f}),
    [](const auto& info) { return std::string(Synth::Name(info.param.sound)); });

TEST(SynthTest, TheMusicIsWholeBarsAndLoopsWithoutASeam) {
    auto music = Synth::MusicLoop();
    const auto& s = music->sampleData();
    EXPECT_EQ(s.size(), static_cast<size_t>(
                            std::lround(Synth::kBeatSeconds * Synth::kMusicBeats * Synth::kSampleRate)));
    // The step from the last sample back to the first is no bigger than steps inside the clip.
    float maxStep = 0;
    for (size_t i = 1; i < s.size(); ++i) maxStep = std::max(maxStep, std::fabs(s[i] - s[i - 1]));
    const float seam = std::fabs(s.front() - s.back());
    EXPECT_LE(seam, maxStep);
    // The relative check alone would let a large jump pass in a clip that has large steps
    // elsewhere, so the seam also has a fixed limit.
    EXPECT_LT(seam, 0.05f);
    // Notes ringing over the loop point go on at the start: the loop does not begin in silence.
    double energy = 0;
    // Root mean square of the first 2205 samples. To pass 0.01, the sum of squares must exceed
    // 2205 * 0.0001, about 0.22.
    for (size_t i = 0; i < 2205; ++i) energy += s[i] * s[i];
    EXPECT_GT(std::sqrt(energy / 2205), 0.01);
}

TEST(SynthTest, ClipsAreTheSameOnEveryRun) {
    for (Synth::Sound sound : {Synth::Sound::RopePick, Synth::Sound::Error, Synth::Sound::Capture}) {
        auto a = Synth::Make(sound), b = Synth::Make(sound);
        EXPECT_EQ(a->sampleData(), b->sampleData()) << Synth::Name(sound);
        // Make builds a separate clip on each call, with equal samples but its own id, whereas Get
        // hands out one shared clip.
        EXPECT_NE(a->id(), b->id());
    }
    EXPECT_EQ(Synth::Get(Synth::Sound::Win).get(), Synth::Get(Synth::Sound::Win).get()) << "shared";
}

TEST(SynthTest, EveryLengthIsKnownBeforeTheClipIsMade) {
    // Covers the eight sounds listed in the table above by casting 0 to 7, so a ninth sound needs
    // a higher bound here.
    for (int i = 0; i < 8; ++i) {
        const auto sound = static_cast<Synth::Sound>(i);
        auto shared = Synth::Get(sound);
        EXPECT_TRUE(shared->deferred()) << Synth::Name(sound);
        EXPECT_EQ(shared->samples(), Synth::SampleCount(sound)) << Synth::Name(sound);
        EXPECT_EQ(Synth::Make(sound)->samples(), Synth::SampleCount(sound))
            << Synth::Name(sound) << ": the recipe's length and the announced one differ";
    }
}

TEST(SynthTest, PrepareMakesTheSameClips) {
    Synth::Prepare();
    auto prepared = Synth::Get(Synth::Sound::Lose);
    EXPECT_EQ(prepared->sampleData(), Synth::Make(Synth::Sound::Lose)->sampleData());
}

TEST(SynthTest, ComboPitchRisesUpTheMajorScale) {
    // Each exponent is a count of semitones over 12. Step 9 is one octave of seven steps (12
    // semitones) plus two more steps (4), so 16 semitones, a factor of about 2.52. Steps below 0
    // stay at 1, and step 50 gives the same two octaves as step 14.
    const std::pair<int, float> cases[] = {{-3, 1.0f},
                                           {0, 1.0f},
                                           {1, std::pow(2.0f, 2 / 12.0f)},
                                           {2, std::pow(2.0f, 4 / 12.0f)},
                                           {3, std::pow(2.0f, 5 / 12.0f)},
                                           {7, 2.0f},
                                           {9, std::pow(2.0f, 16 / 12.0f)},
                                           {14, 4.0f},
                                           {50, 4.0f}};
    for (auto [step, want] : cases) EXPECT_NEAR(Synth::ComboPitch(step), want, 1e-5f) << step;
}

}  // namespace
