/*
 * Mirrors the advert service's card onto scene objects. LateUpdate calls Sync, which reads the
 * service's card, switches the root object on or off, and rewrites the texts only when what they
 * show would change. Presses go the other way: the close button calls Dismiss on the service, and
 * the next Sync picks up the result.
 */
#include "services/AdCardView.h"

#include <algorithm>
#include <cmath>

#include "core/GameObject.h"
#include "services/AdService.h"
#include "ui/Button.h"
#include "ui/Image.h"
#include "ui/Text.h"

namespace rb {

std::string AdCardView::CountdownText(const std::string& format, float seconds) {
    // Taking off 1e-4 before rounding up keeps a tiny float excess from showing an extra second:
    // 5.00005 gives 5, and so does 4.2.
    const int whole = static_cast<int>(std::ceil(std::max(0.0f, seconds) - 1e-4f));
    std::string out = format;
    const size_t at = out.find("{s}");
    if (at != std::string::npos) out.replace(at, 3, std::to_string(whole));
    return out;
}

void AdCardView::Awake() {
    BindClose();
    Sync();
}

void AdCardView::Bind(const Parts& parts) {
    rewardLine = parts.rewardLine;
    countdown = parts.countdown;
    closeButton = parts.closeButton;
    closeButtonLabel = parts.closeButtonLabel;
    timeBar = parts.timeBar;
    // A view still asleep binds its button when it wakes, as a view given its parts at load does.
    if (awake()) BindClose();
}

void AdCardView::BindClose() {
    Button* b = closeButton.get();
    // A second listener on the same button would call Dismiss twice per press, and the second call
    // could close an advert that the first one's completion had just opened.
    if (!b || b == boundClose) return;
    boundClose = b;
    b->onClick.AddListener([] { AdService::Get().Dismiss(); });
}

void AdCardView::LateUpdate() {
    Sync();
}

void AdCardView::Sync() {
    const AdCard& c = AdService::Get().Card();
    GameObject* root = card.get();
    if (!root) return;
    if (!c.showing()) {
        if (root->activeSelf()) root->SetActive(false);
        // The count is never negative, so -1 makes the next card write its texts even if it
        // matches the last one.
        shownSeconds = -1;
        return;
    }
    if (!root->activeSelf()) root->SetActive(true);
    const bool rewarded = c.kind == AdKind::Rewarded;
    if (GameObject* line = rewardLine.get())
        if (line->activeSelf() != rewarded) line->SetActive(rewarded);
    // The texts change once a second at most: they are written only then, so that a frame under an
    // advert makes no new strings.
    const int whole = static_cast<int>(std::ceil(std::max(0.0f, c.secondsLeft) - 1e-4f));
    // closeAvailable is compared too, because with less than 1e-4 s left the count already reads 0
    // before the countdown ends.
    if (whole == shownSeconds && c.kind == shownKind && c.closeAvailable == shownClose) {
        if (Image* bar = timeBar.get()) bar->SetFillAmount(c.duration > 0 ? c.secondsLeft / c.duration : 0);
        return;
    }
    shownSeconds = whole;
    shownKind = c.kind;
    shownClose = c.closeAvailable;
    if (Text* t = countdown.get()) {
        if (rewarded && c.closeAvailable)
            t->SetText(texts.rewardReady);
        else
            t->SetText(CountdownText(rewarded ? texts.rewardedCountdown : texts.interstitialCountdown,
                                     c.secondsLeft));
    }
    if (Text* label = closeButtonLabel.get())
        label->SetText(c.closeAvailable ? texts.closeLabel
                       : rewarded       ? texts.rewardedCloseEarlyLabel
                                        : texts.closeEarlyLabel);
    if (Image* bar = timeBar.get()) bar->SetFillAmount(c.duration > 0 ? c.secondsLeft / c.duration : 0);
}

void AdCardView::RemapReferences(const CloneMap& map) {
    map.Remap(card);
    map.Remap(rewardLine);
    map.Remap(countdown);
    map.Remap(closeButton);
    map.Remap(closeButtonLabel);
    map.Remap(timeBar);
}

}  // namespace rb
