#pragma once
// AppRatingScript: the rate-the-app prompt. It holds the two level thresholds that the match start
// checks (the level at which the prompt first shows, and the number of match starts between later
// prompts) and shows the prompt when asked.
#include "core/Core.h"
#include "routine/Behaviour.h"

class AppRatingScript : public rb::Script<AppRatingScript>, public rb::SingleInstance<AppRatingScript> {
  public:
    int _FirstShowLevelRequirement = 3;
    int _SubsequentShowLevelRequirement = 2;

    void Awake() override { RegisterInstance(this); }
    // Shows the prompt now, whatever the prompt's own display conditions say.
    void ShowRatePopup();
};
