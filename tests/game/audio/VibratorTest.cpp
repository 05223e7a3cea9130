// The vibrator's one-shots by Android API level, the iOS haptic of each kind, and the vibration
// switch in front of both.
#include <gtest/gtest.h>

#include "core/Core.h"
#include "game/audio/SoundManager.h"
#include "game/audio/Vibrator.h"
#include "game/common/Util.h"
#include "game/levels/DataStrings.h"
#include "services/Services.h"
#include "store/Settings.h"

namespace {

constexpr float kDt = 1.0f / 60.0f;

struct VibratorFixture : ::testing::Test {
    rb::Engine engine;
    Vibrator* vibrator = nullptr;

    // The platform overrides and the record of shots are reached through static calls, not through
    // the fixture, so they are reset here; the tests compare whole lists and count on starting
    // from an empty one.
    void SetUp() override {
        rb::ResetServicesForTests();
        rb::Settings::Install(std::make_unique<rb::MemorySettingsBackend>());
    }
    // Call this after setting any platform the vibrator should start under. The frame is what
    // starts the component; until then its Vibrate calls have no effect.
    void Build() {
        vibrator = &engine.ActiveScene().CreateGameObject("Vibrator").AddComponent<Vibrator>();
        engine.Frame(kDt);
    }
    static const std::vector<rb::HapticOneShot>& Shots() { return rb::Haptics::PlayedOneShots(); }
};

struct SdkCase {
    rb::RuntimePlatform platform;
    int sdk;
    rb::HapticOneShot expected;
};

class VibratorSdkTest : public VibratorFixture, public ::testing::WithParamInterface<SdkCase> {};

// Below API 26 the strength is the device's own; from 26 on it is the preset's; off Android the
// haptics layer gets the preset as it is.
TEST_P(VibratorSdkTest, OneShotByApiLevel) {
    const SdkCase c = GetParam();
    rb::PlatformInfo::SetOverride(c.platform);
    rb::PlatformInfo::SetAndroidSdkOverride(c.sdk);
    Build();
    vibrator->Vibrate({50, 200});
    vibrator->Vibrate({50, 200});
    ASSERT_EQ(Shots().size(), 2u) << "the vibrator found at start serves every call";
    EXPECT_EQ(Shots()[0], c.expected);
    EXPECT_EQ(Shots()[1], c.expected);
}

// Levels 25 and 26 stand on either side of the Android threshold: 25 replaces the strength 200
// with the default, 26 keeps it. Desktop and Web carry level 25 as well, to show that it is
// ignored there and 200 survives.
INSTANTIATE_TEST_SUITE_P(
    Levels, VibratorSdkTest,
    ::testing::Values(SdkCase{rb::RuntimePlatform::Android, 25, {50, rb::Haptics::kDefaultAmplitude}},
                      SdkCase{rb::RuntimePlatform::Android, 26, {50, 200}},
                      SdkCase{rb::RuntimePlatform::Android, 33, {50, 200}},
                      SdkCase{rb::RuntimePlatform::Desktop, 25, {50, 200}},
                      SdkCase{rb::RuntimePlatform::Web, 25, {50, 200}}));

TEST_F(VibratorFixture, TheApiLevelIsOnlyAndroidsAndIsReadAfreshEachCall) {
    rb::PlatformInfo::SetAndroidSdkOverride(30);
    EXPECT_EQ(rb::PlatformInfo::AndroidSdkInt(), -1) << "not on Android";
    rb::PlatformInfo::SetOverride(rb::RuntimePlatform::Android);
    EXPECT_EQ(rb::PlatformInfo::AndroidSdkInt(), 30);
    Build();
    vibrator->Vibrate({40, 120});
    // The same vibrator is used again without a restart, so the second shot gets the default
    // strength only if the level is read during the call, not kept from the start.
    rb::PlatformInfo::SetAndroidSdkOverride(24);
    vibrator->Vibrate({40, 120});
    EXPECT_EQ(Shots(), (std::vector<rb::HapticOneShot>{{40, 120}, {40, rb::Haptics::kDefaultAmplitude}}));
}

TEST_F(VibratorFixture, NothingBeforeStartAndLengthsAreKeptInBounds) {
    Vibrator& early = engine.ActiveScene().CreateGameObject("Early").AddComponent<Vibrator>();
    // No frame has run since the component was added. This call is dropped rather than held back,
    // which is why the list at the end has no 30 ms entry.
    early.Vibrate({30, 100});
    EXPECT_TRUE(Shots().empty());
    engine.Frame(kDt);
    early.Vibrate({-5, 100});
    // The shift needs a 64-bit operand, since 2^40 does not fit in 32 bits. The length is cut to
    // the maximum, just as -5 is raised to 0, while the strength of 100 passes unchanged.
    early.Vibrate({int64_t{1} << 40, 100});
    EXPECT_EQ(Shots(), (std::vector<rb::HapticOneShot>{{0, 100}, {rb::Haptics::kMaxOneShotMs, 100}}));
}

TEST_F(VibratorFixture, TheVibrationSwitchGatesThePresets) {
    Build();
    vibrator->_CarTouchVibration = {15, 60};
    // No icons or audio sources are assigned here, so starting this manager and switching its
    // vibration must work without them.
    SoundManager& sm = engine.ActiveScene().CreateGameObject("Sound").AddComponent<SoundManager>();
    engine.Frame(kDt);
    ASSERT_TRUE(sm._Vibration);
    sm.PlayVibration(vibrator->_CarTouchVibration);
    sm.SwitchVibration();
    sm.PlayVibration(vibrator->_CarTouchVibration);
    // Two presets were played, one on each side of the switch, so a single entry shows that the
    // second was held back.
    EXPECT_EQ(Shots(), (std::vector<rb::HapticOneShot>{{15, 60}}));
    // The fallback is 1, so reading 0 proves that the switch saved its new state.
    EXPECT_EQ(rb::Settings::Current().GetInt(DataStrings::_Vibrations, 1), 0);
}

// On an iPhone each kind is a system haptic; elsewhere it is the kind's waveform.
TEST_F(VibratorFixture, EachKindOnAnIphoneIsItsSystemHaptic) {
    using rb::IosHaptic;
    const std::pair<HapticTypes, IosHaptic> cases[] = {
        {HapticTypes::Selection, IosHaptic::Selection},
        {HapticTypes::Success, IosHaptic::NotificationSuccess},
        {HapticTypes::Warning, IosHaptic::NotificationWarning},
        {HapticTypes::Failure, IosHaptic::NotificationError},
        {HapticTypes::LightImpact, IosHaptic::ImpactLight},
        {HapticTypes::MediumImpact, IosHaptic::ImpactMedium},
        {HapticTypes::HeavyImpact, IosHaptic::ImpactHeavy},
    };
    rb::PlatformInfo::SetOverride(rb::RuntimePlatform::IPhone);
    std::vector<IosHaptic> expected;
    for (const auto& [kind, ios] : cases) {
        Util::Vibrate(kind);
        expected.push_back(ios);
    }
    EXPECT_EQ(rb::Haptics::PlayedIos(), expected);
    // System haptics and waveforms are recorded in separate lists, so an iPhone call must leave
    // this one empty.
    EXPECT_TRUE(rb::Haptics::Played().empty());

    // The platform changes without clearing either list: the warning is now the only waveform, and
    // the system haptics stay at the seven recorded above.
    rb::PlatformInfo::SetOverride(rb::RuntimePlatform::Android);
    Util::Vibrate(HapticTypes::Warning);
    EXPECT_EQ(rb::Haptics::Played(), (std::vector<int>{rb::Haptics::kWarning}));
    EXPECT_EQ(rb::Haptics::PlayedIos().size(), expected.size());
}

}  // namespace
