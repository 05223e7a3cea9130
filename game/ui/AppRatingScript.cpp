/*
 * Passes a popup request straight to RatePrompt, checking no level threshold.
 */
#include "game/ui/AppRatingScript.h"

#include "services/RatePrompt.h"

void AppRatingScript::ShowRatePopup() {
    rb::RatePrompt::Request();
}
