/*
 * Carries out the settings screen's actions by passing each to an engine service: time scale,
 * saved settings, scene loading or links. It keeps no state of its own beyond the configured
 * addresses.
 */
#include "game/ui/GUIManager.h"

#include "core/Time.h"
#include "services/GameServices.h"
#include "services/Links.h"
#include "store/Settings.h"

void GUIManager::PauseGame() {
    rb::Time::SetTimeScale(0);
}

void GUIManager::ResumeGame() {
    rb::Time::SetTimeScale(1);
}

void GUIManager::AnimateConfirmPanel() {}

void GUIManager::ResetEverything() {
    rb::Log::Info("settings", "erasing every saved value and starting again");
    // The erase comes before the reload, so that scripts waking in the new scene read defaults.
    rb::Settings::Current().DeleteAll();
    // PauseGame may have left the scale at 0.
    rb::Time::SetTimeScale(1);
    rb::Engine& engine = rb::Engine::Current();
    engine.LoadScene(std::string(engine.ActiveScene().name()));
}

void GUIManager::OpenPrivacyPolicy() {
    rb::Links::Open(_PrivacyPolicyURL);
}

void GUIManager::ShowGDPR() {
    rb::GameServices::ShowSettingsScreen();
}

std::string GUIManager::StoreURLFor(rb::RuntimePlatform platform) const {
    // In the editor the answer does not depend on the platform passed in.
    if (rb::PlatformInfo::IsEditor()) return _AppStoreURL;
    switch (platform) {
        case rb::RuntimePlatform::IPhone:
        case rb::RuntimePlatform::Desktop:
            return _AppStoreURL;
        case rb::RuntimePlatform::Android:
            return _PlayStoreURL;
        case rb::RuntimePlatform::Web:
            return "";
    }
    return "";
}

void GUIManager::RateUs() {
    const std::string url = StoreURLFor(rb::PlatformInfo::Current());
    // An empty address means no store page, so nothing opens.
    if (!url.empty()) rb::Links::Open(url);
}

void GUIManager::OpenInstagramPage() {
    rb::Links::Open(_InstagramPageURL);
}
