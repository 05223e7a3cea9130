// The settings screen's actions and the loading screen's text, on their own components; and the
// screens around the match on the game scene, which are made the first time they are shown: what
// each shows when it opens, and that its buttons work.
#include <gtest/gtest.h>

#include <string>
#include <tuple>
#include <vector>

#include "../board/MatchFixture.h"
#include "core/Core.h"
#include "game/audio/SoundManager.h"
#include "game/ui/GUIManager.h"
#include "game/ui/IncrementalSystem.h"
#include "game/ui/SceneLoader.h"
#include "services/Services.h"
#include "store/Settings.h"
#include "ui/Ui.h"

namespace {

class GUIManagerTest : public ::testing::Test {
  protected:
    void SetUp() override { rb::ResetServicesForTests(); }
    void TearDown() override { rb::ResetServicesForTests(); }
    rb::Engine engine;
    GUIManager gui;
};

TEST_F(GUIManagerTest, RateUsOpensTheStorePageOfThePlatform) {
    gui._PlayStoreURL = "https://play.example/ropebox";
    gui._AppStoreURL = "https://apps.example/ropebox";
    struct Case {
        const char* name;
        rb::RuntimePlatform platform;
        bool editor;
        std::vector<std::string> opened;
    };
    const std::vector<Case> cases = {
        {"Android", rb::RuntimePlatform::Android, false, {"https://play.example/ropebox"}},
        {"iPhone", rb::RuntimePlatform::IPhone, false, {"https://apps.example/ropebox"}},
        {"an authoring tool", rb::RuntimePlatform::Android, true, {"https://apps.example/ropebox"}},
        {"the desktop build", rb::RuntimePlatform::Desktop, false, {"https://apps.example/ropebox"}},
        {"the web build", rb::RuntimePlatform::Web, false, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        rb::ResetServicesForTests();
        rb::PlatformInfo::SetOverride(c.platform);
        rb::PlatformInfo::SetEditor(c.editor);
        gui.RateUs();
        EXPECT_EQ(rb::Links::Opened(), c.opened);
    }
}

TEST_F(GUIManagerTest, TheOtherLinksAndTheConsentScreen) {
    gui.OpenPrivacyPolicy();
    gui.OpenInstagramPage();
    EXPECT_EQ(rb::Links::Opened(), (std::vector<std::string>{gui._PrivacyPolicyURL, gui._InstagramPageURL}));
    // A link that is not a web address is refused, whatever the settings say.
    gui._InstagramPageURL = "file:///etc/passwd";
    gui.OpenInstagramPage();
    EXPECT_EQ(rb::Links::Opened().size(), 2u);

    EXPECT_FALSE(rb::GameServices::IsSettingsScreenShowing());
    gui.ShowGDPR();
    EXPECT_TRUE(rb::GameServices::IsSettingsScreenShowing());
    rb::GameServices::CloseSettingsScreen();
    EXPECT_FALSE(rb::GameServices::IsSettingsScreenShowing());
}

TEST_F(GUIManagerTest, ResetEverythingWhilePausedErasesAndRestartsUnpaused) {
    int builds = 0;
    engine.RegisterScene("Game", [&](rb::Scene&) { ++builds; });
    engine.LoadScene("Game");
    rb::Settings::Current().SetInt("Level", 9);
    rb::Settings::Current().SetInt("MusicVolume", 0);
    gui.PauseGame();
    EXPECT_EQ(rb::Time::timeScale(), 0);
    gui.ResetEverything();
    EXPECT_EQ(rb::Settings::Current().GetInt("Level", 1), 1);
    EXPECT_EQ(rb::Settings::Current().GetInt("MusicVolume", 1), 1);
    EXPECT_EQ(rb::Time::timeScale(), 1);
    EXPECT_EQ(builds, 2) << "the scene is built again";
}

TEST(SceneLoaderTest, PercentTextInItsGeneralForm) {
    EXPECT_EQ(SceneLoader::PercentText(0), "0%");
    EXPECT_EQ(SceneLoader::PercentText(0.5f), "50%");
    EXPECT_EQ(SceneLoader::PercentText(0.9f), "90%");
    EXPECT_EQ(SceneLoader::PercentText(0.125f), "12.5%");
}

// The screens on the game scene.
class ScreensOnTheSceneTest : public MatchFixture {
  protected:
    void TearDown() override { rb::RatePrompt::SetHeadless(true); }

    // An object anywhere in the scene, templates and hidden ones included.
    rb::GameObject* Named(const std::string& name) {
        for (rb::GameObject* root : engine.ActiveScene().Roots())
            if (rb::GameObject* go = Below(*root, name)) return go;
        return nullptr;
    }
    static rb::GameObject* Below(rb::GameObject& go, const std::string& name) {
        if (go.name == name) return &go;
        for (rb::Transform* c : go.transform().Children())
            if (rb::GameObject* found = Below(c->gameObject(), name)) return found;
        return nullptr;
    }
    // The texts shown under `name`, in the order they are drawn.
    std::vector<std::string> Shown(const std::string& name) {
        std::vector<std::string> out;
        rb::GameObject* root = Named(name);
        if (!root) return out;
        for (const rb::Text* t : root->GetComponentsInChildren<rb::Text>())
            if (!t->text().empty()) out.push_back(t->text());
        return out;
    }
    // Presses a button the way a finger does once it is on screen.
    void Press(const std::string& name) {
        rb::GameObject* go = Named(name);
        ASSERT_NE(go, nullptr) << name;
        ASSERT_TRUE(go->activeInHierarchy()) << name << " is not on screen";
        go->GetComponent<rb::Button>()->OnPointerClick();
        engine.Frame(kDt);
    }
};

TEST_F(ScreensOnTheSceneTest, ALoadMakesOnlyTheRootsOfTheScreensNobodyOpened) {
    StartLevel(2);
    for (const char* root : {"SettingsPanel", "ConfirmPanel", "ConsentPanel", "RatePrompt", "ShopPanel",
                             "AdCard", "Leaderboard", "SettingsBtn"})
        EXPECT_NE(Named(root), nullptr) << root;
    for (const char* content : {"SettingsCard", "MusicBtn", "ConfirmCard", "ConsentCard", "RateCard",
                                "ShopCard", "AdCloseBtn", "ListCard", "LeaderboardRow"})
        EXPECT_EQ(Named(content), nullptr) << content << " was made with the scene";
    // The state's readers see every screen all the same, still hidden.
    rb::BuildOnShow::BuildAll(engine.ActiveScene());
    for (const char* content :
         {"SettingsCard", "ConfirmCard", "ConsentCard", "RateCard", "ShopCard", "AdCloseBtn", "ListCard"}) {
        ASSERT_NE(Named(content), nullptr) << content;
        EXPECT_FALSE(Named(content)->activeInHierarchy()) << content;
    }
}

// The settings screen opened from the gear shows the switches as they were saved, whatever the
// saved values; its switches, erase confirmation and close button work.
TEST_F(ScreensOnTheSceneTest, TheSettingsScreenShowsTheSavedSwitchesAndItsButtonsWork) {
    struct Case {
        int music, sfx, vibration;
    };
    for (const Case c : {Case{1, 1, 1}, Case{0, 1, 0}, Case{1, 0, 1}}) {
        SCOPED_TRACE(std::to_string(c.music) + std::to_string(c.sfx) + std::to_string(c.vibration));
        Saved().SetInt(DataStrings::_MusicVolume, c.music);
        Saved().SetInt(DataStrings::_SFXVolume, c.sfx);
        Saved().SetInt(DataStrings::_Vibrations, c.vibration);
        StartLevel(2);
        RunSeconds(0.5f);
        Press("SettingsBtn");
        EXPECT_TRUE(Named("SettingsPanel")->activeSelf());
        EXPECT_EQ(rb::Time::timeScale(), 0);
        // A switch that is off shows its "OFF" mark; the effects symbol has two sound waves.
        std::vector<std::string> texts = {"SETTINGS"};
        for (const auto& [off, symbol, label] :
             {std::tuple{c.music == 0, "", "MUSIC"}, std::tuple{c.sfx == 0, ")", "SOUND"},
              std::tuple{c.vibration == 0, "", "VIBRATION"}}) {
            if (*symbol) texts.insert(texts.end(), {symbol, symbol});
            if (off) texts.push_back("OFF");
            texts.push_back(label);
        }
        texts.insert(texts.end(),
                     {"RATE US", "FOLLOW US", "PRIVACY POLICY", "PRIVACY CHOICES", "ERASE PROGRESS"});
        EXPECT_EQ(Shown("SettingsPanel"), texts);
        const SoundManager& sound = *SoundManager::Instance();
        EXPECT_EQ(sound._MusicMuteObj.get(), Named("MusicBtnMute"));
        EXPECT_EQ(Named("MusicBtnMute")->activeSelf(), c.music == 0);
        EXPECT_EQ(Named("SoundBtnMute")->activeSelf(), c.sfx == 0);
        EXPECT_EQ(Named("VibrationBtnMute")->activeSelf(), c.vibration == 0);

        Press("MusicBtn");
        EXPECT_EQ(Saved().GetInt(DataStrings::_MusicVolume, -1), 1 - c.music);
        EXPECT_EQ(Named("MusicBtnMute")->activeSelf(), c.music == 1);
        Press("EraseBtn");
        EXPECT_EQ(Shown("ConfirmPanel"),
                  (std::vector<std::string>{"ERASE EVERYTHING?",
                                            "Your level, coins, steps and settings will be gone for good.",
                                            "ERASE", "CANCEL"}));
        Press("ConfirmCancelBtn");
        EXPECT_FALSE(Named("ConfirmPanel")->activeSelf());
        Press("SettingsCloseBtn");
        EXPECT_FALSE(Named("SettingsPanel")->activeSelf());
        EXPECT_EQ(rb::Time::timeScale(), 1);
    }
}

// The consent screen shows the choices as they stand when it first opens, and its toggles and its
// done button work.
TEST_F(ScreensOnTheSceneTest, TheConsentScreenShowsTheChoicesAsTheyStand) {
    StartLevel(2);
    rb::GameServices::SetConsent({true, false});
    rb::GameServices::ShowSettingsScreen();
    engine.Frame(kDt);
    EXPECT_TRUE(Named("ConsentPanel")->activeSelf());
    EXPECT_EQ(
        Shown("ConsentPanel"),
        (std::vector<std::string>{"YOUR PRIVACY", "Choose what our advert and analytics partners may use.",
                                  "Personalised adverts", "ON", "Usage statistics", "OFF", "DONE"}));
    Press("ConsentAnalyticsBtn");
    EXPECT_TRUE(rb::GameServices::Consent().analytics);
    EXPECT_TRUE(rb::GameServices::Consent().personalisedAds);
    EXPECT_EQ(Shown("ConsentAnalyticsBtn"), (std::vector<std::string>{"ON"}));
    Press("ConsentDoneBtn");
    engine.Frame(kDt);
    EXPECT_FALSE(rb::GameServices::IsSettingsScreenShowing());
    EXPECT_FALSE(Named("ConsentPanel")->activeSelf());
}

// The rate prompt, asked for during the match or already up when the scene loads.
TEST_F(ScreensOnTheSceneTest, TheRatePromptShowsWhenAskedAndItsButtonsCloseIt) {
    rb::RatePrompt::SetHeadless(false);
    const std::vector<std::string> texts = {"ENJOYING ROPEBOX?", "Tell us with a rating on the store!",
                                            "RATE NOW", "LATER"};
    StartLevel(2);
    EXPECT_FALSE(Named("RatePrompt")->activeSelf());
    rb::RatePrompt::Request();
    engine.Frame(kDt);
    EXPECT_TRUE(Named("RatePrompt")->activeSelf());
    EXPECT_EQ(Shown("RatePrompt"), texts);
    Press("RateLaterBtn");
    EXPECT_FALSE(rb::RatePrompt::IsShowing());
    EXPECT_FALSE(Named("RatePrompt")->activeSelf());
    EXPECT_TRUE(rb::Links::Opened().empty());

    // Up while the scene loads: made as the scene wakes.
    rb::RatePrompt::Request();
    LoadLevel(2);
    EXPECT_TRUE(Named("RatePrompt")->activeSelf());
    EXPECT_EQ(Shown("RatePrompt"), texts);
    Press("RateNowBtn");
    EXPECT_FALSE(rb::RatePrompt::IsShowing());
    EXPECT_EQ(rb::Links::Opened().size(), 1u);
}

// The shop opened for the first time shows the levels and prices saved before the scene loaded.
TEST_F(ScreensOnTheSceneTest, TheShopShowsTheSavedUpgradesWhenItFirstOpens) {
    Saved().SetInt(DataStrings::_Money, 1000);
    Saved().SetInt(DataStrings::_SpeedLevel, 3);
    Saved().SetInt(DataStrings::_MultiplierLevel, 1);
    StartLevel(2);
    const IncrementalSystem& shop = *IncrementalSystem::Instance();
    const std::string speedPrice = IncrementalSystem::PriceText(shop.SpeedPrice());
    const std::string multiPrice = IncrementalSystem::PriceText(shop.MultiplierPrice());
    Press("ShopBtn");
    EXPECT_EQ(
        Shown("ShopPanel"),
        (std::vector<std::string>{"SHOP", "1000", "LVL.3", "SPEED", "Quicker turns", "x1.3  >  x1.4",
                                  speedPrice, "LVL.1", "MULTIPLIER", "More coins per win", "x1.2  >  x1.4",
                                  multiPrice, "Capture boxes and win levels to earn coins", "CLOSE"}));
    EXPECT_TRUE(Named("SpeedBuyBtn")->GetComponent<rb::Button>()->IsInteractable());
    Press("SpeedBuyBtn");
    EXPECT_EQ(shop.SpeedLevel(), 4);
    EXPECT_EQ(Named("SpeedLevelText")->GetComponent<rb::Text>()->text(), "LVL.4");
    Press("ShopCloseBtn");
    EXPECT_FALSE(Named("ShopPanel")->activeSelf());
}

// The advert card made when the first advert shows: its texts, its countdown and its close button.
TEST_F(ScreensOnTheSceneTest, TheAdvertCardShowsWithTheFirstAdvertAndItsCloseButtonWorks) {
    StartLevel(2);
    rb::AdService& ads = rb::AdService::Get();
    ads.config.rewardedSeconds = 5;
    int rewarded = 0, done = 0;
    ads.ShowRewarded([&](bool r) {
        ++done;
        rewarded += r;
    });
    engine.Frame(kDt);
    EXPECT_TRUE(Named("AdCard")->activeSelf());
    const std::vector<std::string> texts = Shown("AdCard");
    ASSERT_GE(texts.size(), 3u);
    EXPECT_EQ(texts[0], "AD");
    EXPECT_EQ(texts[1], "SKIP (NO REWARD)");
    EXPECT_EQ(texts[2], "Reward in 5");
    EXPECT_TRUE(Named("AdRewardLine")->activeSelf());
    Press("AdCloseBtn");
    EXPECT_FALSE(ads.IsShowing());
    EXPECT_FALSE(Named("AdCard")->activeSelf());
    EXPECT_EQ(done, 1);
    EXPECT_EQ(rewarded, 0);
}

}  // namespace
