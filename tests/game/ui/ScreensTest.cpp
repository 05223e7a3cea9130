// The settings screen's actions and the loading screen's text, on their own components.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/Core.h"
#include "game/ui/GUIManager.h"
#include "game/ui/SceneLoader.h"
#include "services/Services.h"
#include "store/Settings.h"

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

}  // namespace
