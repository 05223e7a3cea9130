/*
 * Resets the process-wide services one after another through their own ResetForTests.
 */
#include "services/Services.h"

namespace rb {

void ResetServicesForTests() {
    Analytics::ResetForTests();
    GameServices::ResetForTests();
    Haptics::ResetForTests();
    Links::ResetForTests();
    PlatformInfo::ResetForTests();
    RatePrompt::ResetForTests();
}

}  // namespace rb
