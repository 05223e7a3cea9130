// The OpenAL backend on OpenAL Soft's silent "null" output (no sound card needed).
#include <gtest/gtest.h>

#if defined(ROPEBOX_HAS_OPENAL)

#include <cstdlib>

#include "audio/AudioSource.h"
#include "audio/Synth.h"
#include "audio/openal/OpenAlBackend.h"
#include "core/Core.h"

namespace {

// OpenAL Soft reads its driver list once, when it is first used.
const bool kSilentDriver = [] { return setenv("ALSOFT_DRIVERS", "null", 0) == 0; }();

// Opens a new backend for each test, so voices and buffers left over from one test never count in
// the next.
class OpenAlTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // The setenv call does not overwrite, so a driver already chosen in the environment stays
        // in force and the flag is still true.
        ASSERT_TRUE(kSilentDriver);
        backend = rb::OpenAlBackend::Open();
        ASSERT_NE(backend, nullptr);
        // A skip raised in SetUp also keeps the test body from running.
        if (!backend->hasDevice()) GTEST_SKIP() << "OpenAL opens no device here";
    }
    std::unique_ptr<rb::OpenAlBackend> backend;
};

TEST_F(OpenAlTest, VoicesTakeAndGiveBackChannelsAndClipsLoadOnce) {
    auto clip = rb::Synth::Click();
    uint32_t a = backend->Play(clip, 1, 1, false);
    uint32_t b = backend->Play(clip, 0.5f, 1.5f, true);
    EXPECT_NE(a, 0u);
    EXPECT_NE(b, 0u);
    EXPECT_NE(a, b);
    EXPECT_EQ(backend->sourcesInUse(), 2);
    // Two voices are playing the same clip, yet the samples are loaded into one buffer that both
    // share.
    EXPECT_EQ(backend->buffersLoaded(), 1);
    backend->Update(b, 0.2f, 0.9f, false);
    backend->Stop(a);
    backend->Stop(b);
    backend->Stop(12345);  // unknown: ignored
    EXPECT_EQ(backend->sourcesInUse(), 0);
}

TEST_F(OpenAlTest, ADeferredClipIsMadeForTheDeviceAndFreedOnceItHasItsCopy) {
    int makes = 0;
    // The recipe counts its runs through a reference to a local, so it must not run after this
    // test body ends.
    auto clip = rb::AudioClip::CreateDeferred("deferred", 4410, 44100, [&makes] {
        ++makes;
        return std::vector<float>(4410, 0.3f);
    });
    uint32_t a = backend->Play(clip, 1, 1, false);
    EXPECT_NE(a, 0u);
    EXPECT_EQ(makes, 1);
    EXPECT_EQ(clip->loadState(), rb::AudioClip::LoadState::Unloaded) << "the device keeps the only copy";
    uint32_t b = backend->Play(clip, 1, 1, false);
    EXPECT_NE(b, 0u);
    EXPECT_EQ(makes, 1) << "played again from the device's copy";
    EXPECT_EQ(backend->buffersLoaded(), 1);
}

TEST_F(OpenAlTest, WhenEveryChannelIsBusyTheOldestOneShotMakesRoom) {
    auto clip = rb::Synth::Capture();
    uint32_t first = 0;
    // Nothing is stopped between the plays, so 40 voices against a limit of 32 force at least 8 to
    // be given up, and each new play must still get a nonzero id.
    for (int i = 0; i < 40; ++i) {
        uint32_t v = backend->Play(clip, 1, 1, false);
        EXPECT_NE(v, 0u) << i;
        if (i == 0) first = v;
    }
    EXPECT_LE(backend->sourcesInUse(), 32);
    backend->Stop(first);  // already given up: harmless
}

TEST_F(OpenAlTest, AudioSourcesPlayThroughIt) {
    rb::Engine engine;
    // The move leaves the fixture's pointer null, so from here the backend is reached through the
    // audio system.
    engine.GetSystem<rb::AudioSystem>().SetBackend(std::move(backend));
    auto& src = engine.ActiveScene().CreateGameObject("S").AddComponent<rb::AudioSource>();
    src.clip = rb::Synth::RopePick();
    src.Play();
    src.PlayOneShot(rb::Synth::Click(), 0.5f);
    auto& al = static_cast<rb::OpenAlBackend&>(engine.GetSystem<rb::AudioSystem>().backend());
    EXPECT_EQ(al.sourcesInUse(), 2);
    // Sixty frames add up to one second, longer than the 0.8 s and 0.1 s that SynthTest allows
    // these two clips at most.
    for (int i = 0; i < 60; ++i) engine.Frame(1 / 60.0f);
    EXPECT_FALSE(src.isPlaying());
    EXPECT_EQ(al.sourcesInUse(), 0);
}

}  // namespace

#endif
