/*
 * Turns an operation name into the button object that carries it and looks that object up in the
 * active scene. FindButton translates the name through the table, and FindByObjectName searches
 * the scene, building the deferred screens and searching again on a miss. KnownButtonNames runs
 * the same lookup over the whole table, so even composing a message can build screens.
 */
#include "sim/Buttons.h"

#include "core/Core.h"
#include "ui/Ui.h"

namespace sim {

const std::vector<ButtonOperation>& ButtonOperations() {
    // Built once, on the first call, so the returned reference stays valid for the rest of the
    // program. The row order is also the order of names in messages.
    static const std::vector<ButtonOperation> ops = {
        {"OnUndoBtnClicked", "UndoAdBtn"},
        {"SkipBtnClicked", "SkipBtn"},
        {"ActivateExtraStep", "ExtraStepsBtn"},
        {"OnLevelContinue", "ContinueBtn"},
        {"OnLevelRetry", "RetryBtn"},
        {"OnLevelReset", "ResetBtn"},
        {"OnGamePaused", "PauseBtn"},
        {"OnGameResumed", "ResumeBtn"},
        {"DoubleExtraStepsWithVideo", "DoubleExtraStepsBtn"},
        {"GiveExtraPointsAfterVideo", "WatchAdBtn"},
        {"GiveNormalPoints", "NoThanksBtn"},
        {"GiveExtraRankAfterAd", "ExtraRankBtn"},
        {"PauseGame", "SettingsBtn"},
        {"ResumeGame", "SettingsCloseBtn"},
        {"SwitchMusicVolume", "MusicBtn"},
        {"SwitchSFXVolume", "SoundBtn"},
        {"SwitchVibration", "VibrationBtn"},
        {"AnimateConfirmPanel", "EraseBtn"},
        {"ResetEverything", "ConfirmResetBtn"},
        {"OpenPrivacyPolicy", "PrivacyBtn"},
        {"ShowGDPR", "ConsentBtn"},
        {"RateUs", "RateBtn"},
        {"OpenInstagramPage", "SocialBtn"},
        {"CloseAdvert", "AdCloseBtn"},
        // The coin shop: the HUD's coin pill opens it.
        {"OpenShop", "ShopBtn"},
        {"CloseShop", "ShopCloseBtn"},
        {"IncrementSpeed", "SpeedBuyBtn"},
        {"IncrementMultiplier", "MultiplierBuyBtn"},
    };
    return ops;
}

namespace {

rb::Button* FindInScene(const std::string& object) {
    rb::Button* inactive = nullptr;
    for (rb::Button* b : rb::ActiveScene().FindObjectsOfType<rb::Button>(true)) {
        if (b->gameObject().name != object) continue;
        if (b->gameObject().activeInHierarchy()) return b;
        // Keep only the first hidden match and go on, since an active button with the same name
        // may still follow.
        if (!inactive) inactive = b;
    }
    return inactive;
}

rb::Button* FindByObjectName(const std::string& object) {
    if (rb::Button* b = FindInScene(object)) return b;
    // The button may be on a screen not made yet (screens are made when first shown): a script
    // presses it as it would press it on a screen made and hidden.
    rb::BuildOnShow::BuildAll(rb::ActiveScene());
    return FindInScene(object);
}

}  // namespace

// A listed operation is final: if its object is missing the result is nullptr, with no second try
// by object name. "OnLevelRetry" looks for RetryBtn, while "RetryBtn" matches no operation and is
// looked up as it stands.
rb::Button* FindButton(const std::string& name) {
    for (const ButtonOperation& op : ButtonOperations())
        if (name == op.operation) return FindByObjectName(op.object);
    return FindByObjectName(name);
}

std::string KnownButtonNames() {
    std::string present, absent;
    for (const ButtonOperation& op : ButtonOperations()) {
        std::string& list = FindByObjectName(op.object) ? present : absent;
        list += (list.empty() ? "" : ", ") + std::string(op.operation);
    }
    std::string out = "buttons of this scene: " + (present.empty() ? std::string("none") : present);
    if (!absent.empty()) out += "; known operations without a button here: " + absent;
    return out;
}

}  // namespace sim
