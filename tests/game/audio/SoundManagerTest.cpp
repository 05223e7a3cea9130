/*
 * Exercises the sound manager on a live engine: saved switches, mute icons, combo pitches,
 * interface vibration and the music fade. The fixture installs an in-memory settings store and
 * clears the haptics log before each test, then Build assembles the manager and runs one frame. A
 * test that needs a saved value writes it before Build. Time moves only through engine frames, so
 * combo gaps and fades are measured in steps of 1/60 s.
 */
#include <gtest/gtest.h>

#include "audio/Synth.h"
#include "core/Core.h"
#include "game/audio/SoundManager.h"
#include "game/levels/DataStrings.h"
#include "services/Haptics.h"
#include "store/Settings.h"

namespace {

constexpr float kDt = 1.0f / 60.0f;

struct SoundFixture : ::testing::Test {
    rb::Engine engine;
    // Members initialise in declaration order, so the engine has to stay above this reference to
    // its scene.
    rb::Scene& scene = engine.ActiveScene();
    SoundManager* sm = nullptr;
    rb::GameObject* musicIcon = nullptr;
    rb::GameObject* sfxIcon = nullptr;
    rb::GameObject* vibIcon = nullptr;

    void SetUp() override {
        rb::Settings::Install(std::make_unique<rb::MemorySettingsBackend>());
        rb::Haptics::ResetForTests();
    }
    void Build() {
        musicIcon = &scene.CreateGameObject("musicOff");
        sfxIcon = &scene.CreateGameObject("sfxOff");
        vibIcon = &scene.CreateGameObject("vibOff");
        auto& go = scene.CreateGameObject("SoundManager");
        // The object stays inactive while its fields are filled in, so that activation and the
        // first frame find the icons, sources and clips in place.
        go.SetActive(false);
        auto& music = go.AddComponent<rb::AudioSource>();
        music.clip = rb::Synth::MusicLoop();
        music.loop = true;
        auto& fx = go.AddComponent<rb::AudioSource>();
        sm = &go.AddComponent<SoundManager>();
        sm->_MusicMuteObj = musicIcon;
        sm->_SFXMuteObj = sfxIcon;
        sm->_VibratibeMuteObj = vibIcon;
        sm->_AudioSource = &music;
        sm->_AudioEffectsSource = &fx;
        sm->_AllyCollect = rb::Synth::Capture();
        sm->_ItemCollect = rb::Synth::Click();
        go.SetActive(true);
        engine.Frame(kDt);
    }
    void Wait(float seconds) {
        // Adding 0.5 rounds to the nearest whole frame: 0.1 s is 6 frames, even if the float
        // division lands just under 6.
        for (int n = static_cast<int>(seconds / kDt + 0.5f); n > 0; --n) engine.Frame(kDt);
    }
};

TEST_F(SoundFixture, FirstLaunchPlaysEverythingAndHidesTheIcons) {
    Build();
    EXPECT_EQ(sm->_MusicVolume, 1);
    EXPECT_EQ(sm->_SFXVolume, 1);
    EXPECT_TRUE(sm->_Vibration);
    EXPECT_TRUE(sm->_AudioSource->isPlaying());
    EXPECT_FALSE(musicIcon->activeSelf());
    EXPECT_FALSE(sfxIcon->activeSelf());
    EXPECT_FALSE(vibIcon->activeSelf());
}

TEST_F(SoundFixture, SwitchesSaveTheirValueAndTogglingTwiceRestoresIt) {
    Build();
    sm->SwitchMusicVolume();
    sm->SwitchSFXVolume();
    sm->SwitchVibration();
    auto& st = rb::Settings::Current();
    // The fallback 9 is neither on nor off, so a value that was never saved fails the check
    // instead of passing as 0.
    EXPECT_EQ(st.GetInt(DataStrings::_MusicVolume, 9), 0);
    EXPECT_EQ(st.GetInt(DataStrings::_SFXVolume, 9), 0);
    EXPECT_EQ(st.GetInt(DataStrings::_Vibrations, 9), 0);
    EXPECT_FALSE(sm->_AudioSource->isPlaying());
    EXPECT_TRUE(musicIcon->activeSelf() && sfxIcon->activeSelf() && vibIcon->activeSelf());
    sm->SwitchMusicVolume();
    sm->SwitchSFXVolume();
    sm->SwitchVibration();
    EXPECT_EQ(st.GetInt(DataStrings::_MusicVolume, 9), 1);
    EXPECT_EQ(sm->_SFXVolume, 1);
    EXPECT_TRUE(sm->_Vibration);
    EXPECT_TRUE(sm->_AudioSource->isPlaying());
    EXPECT_FALSE(musicIcon->activeSelf() || sfxIcon->activeSelf() || vibIcon->activeSelf());
}

TEST_F(SoundFixture, AllyComboRisesToTheTopOfTheRangeAndRestartsAfterAGap) {
    Build();
    sm->_PitchRange = {1.0f, 1.3f};
    Wait(1.0f);  // well past comboTime since the game clock started
    std::vector<float> pitches;
    for (int i = 0; i < 5; ++i) {
        sm->PlayAllySound();
        pitches.push_back(sm->_AudioEffectsSource->pitch);
        Wait(0.1f);
    }
    // Each call 0.1 s after the last raises the pitch by 0.1 until the range's top; the fifth call
    // stays at 1.3.
    std::vector<float> expected{1.0f, 1.1f, 1.2f, 1.3f, 1.3f};
    for (size_t i = 0; i < expected.size(); ++i) EXPECT_NEAR(pitches[i], expected[i], 1e-4f) << i;
    // With the 0.1 s wait that ended the loop, the gap since the last sound is 0.4 s, long enough
    // to start again from 1.0.
    Wait(0.3f);
    sm->PlayAllySound();
    EXPECT_NEAR(sm->_AudioEffectsSource->pitch, 1.0f, 1e-4f);
}

TEST_F(SoundFixture, ItemCollectKeepsRisingPastTheRangeAndStillVibratesWhenMuted) {
    rb::Settings::Current().SetInt(DataStrings::_SFXVolume, 0);
    Build();
    sm->_PitchRange = {1.0f, 1.1f};
    Wait(1.0f);
    for (int i = 0; i < 10; ++i) {
        sm->PlayItemCollectSound();
        engine.Frame(kDt);
    }
    // The first call counts as step 0, so ten calls end at 9. The pitch of 1.18 is nine steps of
    // 0.02 above 1.0, beyond the range's top of 1.1.
    EXPECT_EQ(sm->itemCollectCombo, 9);
    EXPECT_NEAR(sm->_AudioEffectsSource->pitch, 1.18f, 1e-4f);
    EXPECT_EQ(rb::Haptics::Played().size(), 10u);
}

TEST_F(SoundFixture, FirstInterfaceVibrationIsSwallowed) {
    Build();
    sm->VibrateOnUIClick();
    EXPECT_TRUE(rb::Haptics::Played().empty());
    sm->VibrateOnUIClick();
    EXPECT_EQ(rb::Haptics::Played().size(), 1u);
}

TEST_F(SoundFixture, FadeFallsLinearlyAndDisablesTheSource) {
    Build();
    sm->FadeOutMainMusic(2.0f);
    Wait(1.0f);
    // One frame of a 2 s fade takes off about 0.008, so the tolerance allows for a few frames
    // either way.
    EXPECT_NEAR(sm->_AudioSource->volume, 0.5f, 0.03f);
    sm->FadeOutMainMusic(2.0f);  // restarts from full volume
    engine.Frame(kDt);
    // A restarted fade is near 0.99 after one frame; one that carried on from the middle would be
    // just under 0.5.
    EXPECT_GT(sm->_AudioSource->volume, 0.95f);
    Wait(2.1f);
    EXPECT_FALSE(sm->_AudioSource->enabled());
    sm->ResetMusicVolume();
    sm->PlayMainMusic();
    EXPECT_TRUE(sm->_AudioSource->enabled());
    EXPECT_FLOAT_EQ(sm->_AudioSource->volume, 1.0f);
}

}  // namespace
