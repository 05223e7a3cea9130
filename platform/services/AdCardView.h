#pragma once
// AdCardView: puts the advert stand-in's card on screen. It sits on an object that stays active (a
// canvas drawn above every other) and, once per frame after the game's routines, shows `card` while
// the advert service has a card up and hides it otherwise. The card is modal: it covers the whole
// screen with a picture that catches every press, so nothing under it is pressed or dragged while an
// advert runs. The look and the texts are the game's: its builder makes the card's objects and
// gives them here with the texts to show. The card's root is enough at first: the builder may
// make the rest the first time the card shows (ui/BuildOnShow) and give the parts then (Bind).
//
//   countdown       "{s}" stands for the whole seconds left ("Closes in {s}").
//   rewardLine      shown only on rewarded adverts.
//   closeButton     always there; before the countdown ends it closes the advert early (a rewarded
//                   advert then gives no reward; the label says so with closeEarlyLabel), after it
//                   it closes the card (closeLabel).
//   timeBar         a filled picture that runs down with the countdown.
#include <string>

#include "core/Component.h"
#include "core/Object.h"
#include "services/AdService.h"

namespace rb {

class Button;
class GameObject;
class Image;
class Text;

struct AdCardTexts {
    std::string interstitialCountdown = "Closes in {s}";
    std::string rewardedCountdown = "Reward in {s}";
    std::string rewardReady = "Reward earned!";
    std::string closeLabel = "CLOSE";
    std::string closeEarlyLabel = "SKIP";
    std::string rewardedCloseEarlyLabel = "SKIP (NO REWARD)";
};

class AdCardView final : public Cloneable<AdCardView> {
  public:
    Ref<GameObject> card;
    Ref<GameObject> rewardLine;
    Ref<Text> countdown;
    Ref<Button> closeButton;
    Ref<Text> closeButtonLabel;
    Ref<Image> timeBar;
    AdCardTexts texts;

    // The card's parts once they are made, the close button's press bound to closing the advert
    // (once, whether the button came before the view woke or after).
    struct Parts {
        GameObject* rewardLine = nullptr;
        Text* countdown = nullptr;
        Button* closeButton = nullptr;
        Text* closeButtonLabel = nullptr;
        Image* timeBar = nullptr;
    };
    void Bind(const Parts& parts);

    // "{s}" in `format` replaced by `seconds` rounded up to a whole number.
    static std::string CountdownText(const std::string& format, float seconds);

    void Awake() override;
    void LateUpdate() override;
    void RemapReferences(const CloneMap& map) override;

  private:
    // Shows the service's card now; called every frame.
    void Sync();
    void BindClose();
    // The close button that closes the advert (its press is bound once).
    const Button* boundClose = nullptr;
    // What the texts show now (-1: nothing yet).
    int shownSeconds = -1;
    AdKind shownKind = AdKind::None;
    bool shownClose = false;
};

}  // namespace rb
