// Audio sources and the audio system, without a sound device.
#include <gtest/gtest.h>

#include <cmath>

#include "audio/AudioSource.h"
#include "audio/AudioSystem.h"
#include "core/Core.h"

namespace {

// A backend that remembers what it was told; `refuse` makes it behave like a device without free
// channels (or no device at all).
class RecordingBackend final : public rb::AudioBackend {
  public:
    // One recorded Play or Update, with the values as the backend received them, after volume,
    // mute and limits were applied.
    struct Call {
        uint32_t voice;
        float gain, pitch;
        bool loop;
    };
    const char* Name() const override { return "recording"; }
    bool hasDevice() const override { return true; }
    uint32_t Play(const std::shared_ptr<const rb::AudioClip>& clip, float gain, float pitch,
                  bool loop) override {
        // Voice 0 means that nothing was started. Real voices count up from 1 because next is
        // raised before it is used.
        if (refuse) return 0;
        plays.push_back({++next, gain, pitch, loop});
        // Kept to compare identity only; it doesn't keep the clip alive.
        lastClip = clip.get();
        ++live;
        return next;
    }
    void Update(uint32_t voice, float gain, float pitch, bool loop) override {
        updates.push_back({voice, gain, pitch, loop});
    }
    // Lowers live whatever the voice number, so live is plays minus stops: a voice left running
    // shows as more than 0, and one stopped twice as less.
    void Stop(uint32_t) override {
        ++stops;
        --live;
    }
    void SetMasterGain(float g) override { master = g; }

    bool refuse = false;
    uint32_t next = 0;
    int stops = 0, live = 0;
    // Starts outside the volume range, so a test can tell that a gain really arrived.
    float master = -1;
    const rb::AudioClip* lastClip = nullptr;
    std::vector<Call> plays, updates;
};

// Makes a constant tone of seconds x rate samples: 0.5 s at the default 1000 Hz is 500 samples.
std::shared_ptr<rb::AudioClip> Tone(float seconds, int rate = 1000) {
    return rb::AudioClip::Create("tone", std::vector<float>(static_cast<size_t>(seconds * rate), 0.25f),
                                 rate);
}

class AudioSourceTest : public ::testing::Test {
  protected:
    void SetUp() override {
        auto b = std::make_unique<RecordingBackend>();
        // The raw pointer is taken before the move, since the audio system owns the backend
        // afterwards. It is good only until that backend is replaced.
        backend = b.get();
        engine.GetSystem<rb::AudioSystem>().SetBackend(std::move(b));
        go = &engine.ActiveScene().CreateGameObject("Speaker");
        source = &go->AddComponent<rb::AudioSource>();
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) engine.Frame(1.0f / 60.0f);
    }
    rb::AudioSystem& system() { return engine.GetSystem<rb::AudioSystem>(); }

    rb::Engine engine;
    RecordingBackend* backend = nullptr;
    rb::GameObject* go = nullptr;
    rb::AudioSource* source = nullptr;
};

TEST_F(AudioSourceTest, AClipPlaysForItsLengthOnRealTime) {
    source->clip = Tone(0.5f);
    source->Play();
    EXPECT_TRUE(source->isPlaying());
    ASSERT_EQ(backend->plays.size(), 1u);
    // Pausing the game (a tiny time scale) does not slow the sound.
    rb::Time::SetTimeScale(0.01f);
    Frames(20);
    EXPECT_TRUE(source->isPlaying());
    EXPECT_NEAR(source->time(), 19 / 60.0f, 1e-3f);  // the clock starts the frame after Play
    // That makes 32 frames, of which 31 count: 31 / 60 = 0.517 s, just past the clip's 0.5 s.
    Frames(12);
    EXPECT_FALSE(source->isPlaying());
    EXPECT_EQ(source->time(), 0);
    // The system itself stops the voice on the device when the clock runs out; the test never
    // calls Stop.
    EXPECT_EQ(backend->stops, 1);
    EXPECT_EQ(backend->live, 0);
}

TEST_F(AudioSourceTest, PitchChangesHowLongAClipLasts) {
    source->clip = Tone(0.5f);
    source->pitch = 2;
    source->Play();
    EXPECT_FLOAT_EQ(backend->plays[0].pitch, 2);
    // Sixteen of the 17 frames count, 0.267 s, which is past the 0.25 s the clip lasts at this
    // pitch.
    Frames(17);
    EXPECT_FALSE(source->isPlaying()) << "half a second at double speed is a quarter of a second";
}

TEST_F(AudioSourceTest, LoopingKeepsPlayingAndWrapsItsTime) {
    source->clip = Tone(0.25f);
    source->loop = true;
    source->Play();
    EXPECT_TRUE(backend->plays[0].loop);
    // 99 counted frames are 1.65 s, six full passes of 0.25 s with 0.15 s left over, so the time
    // must have wrapped.
    Frames(100);
    EXPECT_TRUE(source->isPlaying());
    EXPECT_LT(source->time(), 0.25f);
    source->Stop();
    EXPECT_FALSE(source->isPlaying());
    EXPECT_EQ(backend->live, 0);
}

TEST_F(AudioSourceTest, PlayRestartsTheMainClipAndOneShotsPlayOnTop) {
    source->clip = Tone(1.0f);
    source->Play();
    // Moves the clock off 0, so the zero after the second Play shows a real restart.
    Frames(10);
    source->Play();
    EXPECT_EQ(system().voiceCount(), 1) << "Play restarts, it does not stack";
    EXPECT_EQ(source->time(), 0);
    auto shot = Tone(0.1f);
    source->volume = 0.5f;
    source->PlayOneShot(shot, 0.5f);
    EXPECT_EQ(system().voiceCount(), 2);
    EXPECT_EQ(backend->lastClip, shot.get());
    EXPECT_FLOAT_EQ(backend->plays.back().gain, 0.25f);  // volume x scale
    EXPECT_FALSE(backend->plays.back().loop);
    // Nine counted frames are 0.15 s, enough to end the 0.1 s one-shot but not the one-second main
    // clip.
    Frames(10);
    EXPECT_EQ(system().voiceCount(), 1) << "the one-shot ended, the main clip plays on";
    EXPECT_TRUE(source->isPlaying());
}

TEST_F(AudioSourceTest, AOneShotAloneMakesTheSourcePlay) {
    source->PlayOneShot(Tone(0.2f));
    EXPECT_TRUE(source->isPlaying());
    // The time belongs to the main clip, so it stays 0 although isPlaying also counts one-shots.
    EXPECT_EQ(source->time(), 0) << "no main clip";
    Frames(14);
    EXPECT_FALSE(source->isPlaying());
}

TEST_F(AudioSourceTest, VolumeMuteAndPitchReachTheDeviceWhilePlaying) {
    source->clip = Tone(2.0f);
    source->Play();
    source->mute = true;
    // Setting a field sends nothing by itself; the new values go to the device during the next
    // frame.
    Frames(1);
    ASSERT_FALSE(backend->updates.empty());
    EXPECT_EQ(backend->updates.back().gain, 0);
    source->mute = false;
    source->volume = 3;   // kept within 0..1
    source->pitch = 100;  // kept within 0.05..4
    Frames(1);
    EXPECT_FLOAT_EQ(backend->updates.back().gain, 1);
    EXPECT_FLOAT_EQ(backend->updates.back().pitch, 4);
    // Updates are counted from here to show that a frame compares with what was last sent and
    // stays quiet if nothing differs.
    const size_t n = backend->updates.size();
    Frames(3);
    EXPECT_EQ(backend->updates.size(), n) << "nothing changed, nothing sent";
}

TEST_F(AudioSourceTest, DisabledSourcesPlayNothingAndStopWhenDisabled) {
    source->clip = Tone(1.0f);
    source->SetEnabled(false);
    // Calls on a disabled source start no voice, not even a silent one that only keeps time.
    source->Play();
    source->PlayOneShot(Tone(1.0f));
    EXPECT_FALSE(source->isPlaying());
    EXPECT_TRUE(backend->plays.empty());

    source->SetEnabled(true);
    source->Play();
    EXPECT_TRUE(source->isPlaying());
    // Switching the object off ends the sound at once, with no frame in between.
    go->SetActive(false);
    EXPECT_FALSE(source->isPlaying());
    EXPECT_EQ(backend->live, 0);
}

TEST_F(AudioSourceTest, DestroyingTheObjectOrReloadingTheSceneEndsItsSound) {
    source->clip = Tone(5.0f);
    source->Play();
    rb::Destroy(go);
    // The destruction is checked after one frame. From here on go and source point to a destroyed
    // object, so the rest of the test works through the scene and the system.
    Frames(1);
    EXPECT_EQ(system().voiceCount(), 0);
    EXPECT_EQ(backend->live, 0);

    engine.RegisterScene("Level", [](rb::Scene& s) {
        auto& a = s.CreateGameObject("Music").AddComponent<rb::AudioSource>();
        a.clip = Tone(5.0f);
        a.loop = true;
        // Set after AddComponent has returned, so the flag has to be read later, when the loaded
        // scene starts.
        a.playOnAwake = true;
    });
    engine.LoadScene("Level");
    EXPECT_EQ(system().voiceCount(), 1) << "playOnAwake";
    // The looping clip would never end by itself, so a count of 2 here would mean the old scene's
    // voice survived the reload.
    engine.ReloadScene();
    EXPECT_EQ(system().voiceCount(), 1) << "the old music stopped, the new one started";
    EXPECT_EQ(backend->live, 1);
}

TEST_F(AudioSourceTest, WithoutAChannelTheSourceStillKeepsTime) {
    backend->refuse = true;
    source->clip = Tone(0.2f);
    source->Play();
    EXPECT_TRUE(source->isPlaying());
    // Thirteen counted frames are 0.217 s, past the clip's 0.2 s: the voice ends by its own clock
    // though the device never took it.
    Frames(14);
    EXPECT_FALSE(source->isPlaying());
    EXPECT_EQ(backend->stops, 0) << "nothing to stop on the device";
}

TEST_F(AudioSourceTest, TheMasterVolumeGoesToTheBackend) {
    system().SetMasterVolume(0.3f);
    EXPECT_FLOAT_EQ(backend->master, 0.3f);
    // A value above 1 is brought down to 1.
    system().SetMasterVolume(7);
    EXPECT_FLOAT_EQ(system().masterVolume(), 1);
}

TEST(AudioSystemTest, TheDefaultBackendIsSilent) {
    rb::Engine engine;
    auto& src = engine.ActiveScene().CreateGameObject("S").AddComponent<rb::AudioSource>();
    src.clip = Tone(0.1f);
    src.Play();
    EXPECT_STREQ(engine.GetSystem<rb::AudioSystem>().backend().Name(), "null");
    EXPECT_FALSE(engine.GetSystem<rb::AudioSystem>().backend().hasDevice());
    EXPECT_TRUE(src.isPlaying());
    // Silent voices still keep time, follow their source's pitch and loop flag, and end on time.
    auto& loop = engine.ActiveScene().CreateGameObject("L").AddComponent<rb::AudioSource>();
    loop.clip = Tone(0.2f);
    loop.loop = true;
    loop.pitch = 2;
    loop.Play();
    // Three of the four frames count, and pitch 2 doubles them: 3 x 2 / 60 = 0.1 s into the loop.
    for (int i = 0; i < 4; ++i) engine.Frame(1.0f / 60.0f);
    EXPECT_NEAR(loop.time(), 3 * 2 / 60.0f, 1e-4f);
    EXPECT_TRUE(src.isPlaying());
    // Now seven frames count. The plain clip is at 7 / 60 = 0.117 s, past its 0.1 s, and the loop
    // at 14 / 60 = 0.233 s, which wraps to 0.033 s.
    for (int i = 0; i < 4; ++i) engine.Frame(1.0f / 60.0f);
    EXPECT_FALSE(src.isPlaying()) << "a tenth of a second is over after seven frames";
    EXPECT_NEAR(loop.time(), 7 * 2 / 60.0f - 0.2f, 1e-4f) << "the loop wrapped";
    // The flag is read while the voice plays, not fixed by Play. Four more frames bring the clock
    // to 0.167 s, still inside the 0.2 s clip, and two more would make 0.233 s, so it ends there
    // and doesn't wrap.
    loop.loop = false;
    for (int i = 0; i < 4; ++i) engine.Frame(1.0f / 60.0f);
    EXPECT_TRUE(loop.isPlaying());
    for (int i = 0; i < 2; ++i) engine.Frame(1.0f / 60.0f);
    EXPECT_FALSE(loop.isPlaying()) << "a loop switched off ends at the clip's end";
}

TEST(AudioClipTest, SamplesAreKeptInRangeAndBadRatesRefused) {
    // Values beyond 1 are clamped to the nearest limit, and NaN, which has no nearest limit,
    // becomes silence.
    auto clip = rb::AudioClip::Create("c", {0.5f, 2.0f, -3.0f, NAN}, 8000);
    ASSERT_NE(clip, nullptr);
    EXPECT_EQ(clip->sampleData(), (std::vector<float>{0.5f, 1.0f, -1.0f, 0.0f}));
    EXPECT_FLOAT_EQ(clip->length(), 4 / 8000.0f);
    // Writing scales by 32767, so 0.5 gives 16383.5, rounded to 16384, and -1 gives -32767.
    EXPECT_EQ(clip->ToPcm16(), (std::vector<int16_t>{16384, 32767, -32767, 0}));
    rb::LogCapture cap;
    EXPECT_EQ(rb::AudioClip::Create("bad", {0.1f}, 0), nullptr);
    EXPECT_TRUE(cap.Contains("bad"));
    // Reading divides by 32768 instead, so 16384 is exactly 0.5 and the lowest 16-bit value is
    // exactly -1.
    auto back = rb::AudioClip::FromPcm16("p", {16384, -32768}, 100);
    EXPECT_FLOAT_EQ(back->sampleData()[0], 0.5f);
    EXPECT_FLOAT_EQ(back->sampleData()[1], -1.0f);
}

}  // namespace

// A game started with its sound off opens no device until something can be heard: silent one-shots
// and muted sources do not open it, the first audible sound does (once) and plays on it at once, and
// a silent voice turned up opens it too.
TEST_F(AudioSourceTest, APendingDeviceOpensWithTheFirstSoundThatCanBeHeard) {
    // Both ways to become audible run on the same source, so each pass sets up its own pending
    // device and clears its sounds at the end.
    for (const bool turnUp : {false, true}) {
        SCOPED_TRACE(turnUp ? "a muted source is turned up" : "an audible one-shot starts");
        // Drops the current backend first. The fixture's backend pointer must not be used after
        // this; the test looks at device instead.
        system().SetBackend(nullptr);
        RecordingBackend* device = nullptr;
        int opened = 0;
        // The maker captures locals of this pass by reference, so it has to run before the pass
        // ends, which the check on opened makes certain.
        system().SetBackendWhenHeard([&]() -> std::unique_ptr<rb::AudioBackend> {
            ++opened;
            auto b = std::make_unique<RecordingBackend>();
            device = b.get();
            return b;
        });
        source->mute = false;
        // The source is not muted here; the scale of 0 alone makes this sound silent.
        source->PlayOneShot(Tone(0.2f), 0);  // sound effects off
        source->mute = true;
        source->clip = Tone(1);
        source->loop = true;
        source->Play();  // a muted source
        // Silent voices are looked at in these frames too, and none of them may open the device.
        Frames(3);
        EXPECT_EQ(opened, 0);
        EXPECT_TRUE(system().backendPending());
        if (turnUp) {
            source->mute = false;
            // The unmuting is noticed when the frame works out the loop's new gain, so this path
            // needs one frame.
            Frames(1);
        } else {
            source->mute = false;
            // No frame runs on this path, so PlayOneShot itself has to open the device before it
            // returns.
            source->PlayOneShot(Tone(0.2f), 1);  // before any frame sends the unmuted loop
        }
        ASSERT_EQ(opened, 1);
        ASSERT_NE(device, nullptr);
        EXPECT_FALSE(system().backendPending());
        // Compares addresses, so the system must be using the very object the maker returned.
        EXPECT_EQ(&system().backend(), device);
        // Every voice still playing moved to the device; the audible one is heard there now.
        EXPECT_FALSE(device->plays.empty());
        EXPECT_GT(device->live, 0);
        source->PlayOneShot(Tone(0.2f), 1);
        Frames(2);
        EXPECT_EQ(opened, 1) << "the device opens once";
        source->Stop();
        // Half a second outlasts the 0.2 s one-shots, so none of them carries over into the next
        // pass.
        Frames(30);
    }
}
