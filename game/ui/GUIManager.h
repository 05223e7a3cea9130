#pragma once
// GUIManager: the actions of the settings screen. Pause and resume (time scale 0 and 1, apart from
// the HUD's own pause), erase every saved value and restart, and the outside links: the privacy
// policy, the consent screen of the game-services SDK, the store page to rate the game and the
// game's social page. Links open through the platform's link service, which takes only http and
// https addresses.
#include <string>

#include "core/Core.h"
#include "routine/Behaviour.h"
#include "services/PlatformInfo.h"

class GUIManager : public rb::Script<GUIManager>, public rb::SingleInstance<GUIManager> {
  public:
    std::string _PlayStoreURL = "https://play.google.com/store/apps/details?id=com.ropebox.game";
    std::string _AppStoreURL = "https://apps.apple.com/app/ropebox/id6470000000";
    std::string _PrivacyPolicyURL = "https://ropebox.example/privacy";
    std::string _InstagramPageURL = "https://www.instagram.com/ropebox.game/";

    void Awake() override { RegisterInstance(this); }

    void PauseGame();
    void ResumeGame();
    // Has no effect: the confirmation panel opens by its own button.
    void AnimateConfirmPanel();
    // Erases every saved value, unpauses and reloads the scene: level 1, tutorials again, no coins,
    // sound, music and vibration on.
    void ResetEverything();
    void OpenPrivacyPolicy();
    void ShowGDPR();
    void RateUs();
    void OpenInstagramPage();

    // The store page RateUs opens on `platform`, or "" where there is none (the web build). The
    // desktop build stands where a development build stands and opens the iOS store page.
    std::string StoreURLFor(rb::RuntimePlatform platform) const;
};
