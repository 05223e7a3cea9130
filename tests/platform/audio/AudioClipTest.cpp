// Deferred clips: the length at once, the samples only when something needs them.
#include <gtest/gtest.h>

#include <atomic>
#include <stdexcept>
#include <thread>
#include <vector>

#include "audio/AudioClip.h"
#include "audio/AudioSource.h"
#include "audio/AudioSystem.h"
#include "core/Core.h"

namespace {

using rb::AudioClip;

// A deferred clip of `count` samples at 1000 Hz whose maker counts its calls.
struct CountedClip {
    // Shared with the maker, so the count stays valid for as long as either the clip or this
    // struct exists. It is atomic because the maker may run on another thread.
    std::shared_ptr<std::atomic<int>> makes = std::make_shared<std::atomic<int>>(0);
    std::shared_ptr<AudioClip> clip;
    // With made left at 0 the maker returns the promised count; another number makes it break that
    // promise. At 1000 Hz, 2500 samples last 2.5 s.
    explicit CountedClip(size_t count, size_t made = 0, float value = 0.5f) {
        // A local copy lets the lambda capture the shared counter itself and not a pointer to this
        // struct.
        auto calls = makes;
        const size_t n = made ? made : count;
        clip = AudioClip::CreateDeferred("counted", count, 1000, [calls, n, value] {
            ++*calls;
            return std::vector<float>(n, value);
        });
    }
};

TEST(DeferredClipTest, KnowsItsLengthAndMakesItsSamplesOnceWhenFirstNeeded) {
    CountedClip c(2500);
    ASSERT_NE(c.clip, nullptr);
    EXPECT_TRUE(c.clip->deferred());
    EXPECT_EQ(c.clip->samples(), 2500u);
    EXPECT_FLOAT_EQ(c.clip->length(), 2.5f);
    EXPECT_EQ(c.clip->loadState(), AudioClip::LoadState::Unloaded);
    EXPECT_EQ(*c.makes, 0);

    // The first read runs the maker, and Peak and ToPcm16 then work on the samples already held.
    EXPECT_EQ(c.clip->sampleData().size(), 2500u);
    EXPECT_FLOAT_EQ(c.clip->Peak(), 0.5f);
    EXPECT_EQ(c.clip->ToPcm16().size(), 2500u);
    EXPECT_EQ(c.clip->loadState(), AudioClip::LoadState::Loaded);
    EXPECT_EQ(*c.makes, 1) << "made once, however often it is read";

    EXPECT_TRUE(c.clip->UnloadAudioData());
    EXPECT_EQ(c.clip->loadState(), AudioClip::LoadState::Unloaded);
    EXPECT_EQ(c.clip->samples(), 2500u) << "the length stays";
    EXPECT_FLOAT_EQ(c.clip->sampleData()[0], 0.5f);
    EXPECT_EQ(*c.makes, 2) << "made again after being freed";
}

TEST(DeferredClipTest, ThreadsAskingAtOnceShareOneMaking) {
    CountedClip c(20000);
    std::vector<std::thread> threads;
    std::atomic<int> wrongSize{0};
    for (int i = 0; i < 8; ++i)
        threads.emplace_back([&] {
            c.clip->LoadAudioData();
            // The size is checked inside the threads, since a thread that got past loading too
            // early would see a missing or partial buffer.
            if (c.clip->sampleData().size() != 20000u) ++wrongSize;
        });
    for (auto& t : threads) t.join();
    EXPECT_EQ(*c.makes, 1);
    EXPECT_EQ(wrongSize, 0);
}

TEST(DeferredClipTest, WhatTheMakerGetsWrongIsFixedAndReported) {
    struct Case {
        size_t count, made;
        float value, want;
    };
    // The last sample tells the cases apart: with 60 of 100 made it lies in the silent padding,
    // with 180 it is still a made value, and 3.0 comes down to 1.0.
    const Case cases[] = {{100, 60, 0.25f, 0.0f},    // too short: padded with silence
                          {100, 180, 0.25f, 0.25f},  // too long: cut
                          {100, 100, 3.0f, 1.0f}};   // out of range: clamped
    for (const Case& k : cases) {
        rb::LogCapture cap;
        CountedClip c(k.count, k.made, k.value);
        const auto& s = c.clip->sampleData();
        ASSERT_EQ(s.size(), k.count);
        EXPECT_FLOAT_EQ(s.back(), k.want) << k.made;
        // The message is about the length, so clamping alone must not produce it.
        EXPECT_EQ(cap.Contains("instead of"), k.made != k.count) << k.made;
    }
}

TEST(DeferredClipTest, AMakerThatThrowsLeavesTheClipUnloadedForTheNextTry) {
    int calls = 0;
    auto clip = AudioClip::CreateDeferred("flaky", 10, 1000, [&calls] {
        if (++calls == 1) throw std::runtime_error("out of memory");
        return std::vector<float>(10, 0.1f);
    });
    // The exception reaches the caller, and the state must go back to Unloaded. If it stayed
    // marked as loading, the next read would wait for a result that never comes.
    EXPECT_THROW(clip->LoadAudioData(), std::runtime_error);
    EXPECT_EQ(clip->loadState(), AudioClip::LoadState::Unloaded);
    EXPECT_FLOAT_EQ(clip->sampleData()[9], 0.1f) << "no thread is left waiting for the first try";
}

TEST(DeferredClipTest, AClipMadeFromSamplesKeepsThem) {
    auto clip = AudioClip::Create("given", std::vector<float>(5, 0.2f), 1000);
    EXPECT_FALSE(clip->deferred());
    EXPECT_EQ(clip->loadState(), AudioClip::LoadState::Loaded);
    EXPECT_FALSE(clip->UnloadAudioData()) << "nothing could make them again";
    EXPECT_EQ(clip->sampleData().size(), 5u);
    // A rate of 0 would leave the length, samples / rate, undefined, so no clip is returned.
    EXPECT_EQ(AudioClip::CreateDeferred("bad rate", 5, 0, [] { return std::vector<float>(5); }), nullptr);
}

// Headless runs (the null backend) and machines without a sound device play deferred clips by
// their clocks alone: the samples are never made.
TEST(DeferredClipTest, ASilentBackendPlaysAClipWithoutMakingIt) {
    rb::Engine engine;
    CountedClip c(500);  // 0.5 s
    auto& source = engine.ActiveScene().CreateGameObject("Speaker").AddComponent<rb::AudioSource>();
    source.clip = c.clip;
    source.Play();
    source.PlayOneShot(c.clip);
    EXPECT_TRUE(source.isPlaying());
    // Fifteen frames are 0.25 s, past the 0.2 s checked below but well short of the clip's 0.5 s.
    // The thirty after them bring the total to 0.75 s, beyond its end.
    for (int i = 0; i < 15; ++i) engine.Frame(1 / 60.0f);
    EXPECT_TRUE(source.isPlaying());
    EXPECT_GT(source.time(), 0.2f);
    for (int i = 0; i < 30; ++i) engine.Frame(1 / 60.0f);
    EXPECT_FALSE(source.isPlaying()) << "ends after its length";
    EXPECT_EQ(*c.makes, 0);
    EXPECT_EQ(c.clip->loadState(), AudioClip::LoadState::Unloaded);
}

}  // namespace
