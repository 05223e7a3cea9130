#pragma once
// Every outside-service stand-in in one include.
#include "services/AdService.h"
#include "services/Analytics.h"
#include "services/GameServices.h"
#include "services/Haptics.h"
#include "services/Links.h"
#include "services/PlatformInfo.h"
#include "services/RatePrompt.h"

namespace rb {

// Puts every process-wide service back to its test state (record-only links, headless rate prompt,
// no analytics folder, nothing recorded). The advert service belongs to its engine and starts fresh
// with each one.
void ResetServicesForTests();

}  // namespace rb
