/*
 * Tests each pointer before using it, and looks the managers up again on every call, so no pointer
 * to a manager is kept between calls.
 */
#include "game/common/Shortcuts.h"

#include "core/Core.h"
#include "game/audio/SoundManager.h"
#include "game/levels/LevelManager.h"
#include "ui/Text.h"

namespace Shortcuts {

int ExternalLevel() {
    LevelManager* lm = LevelManager::Instance();
    return lm ? lm->_ExternalLevel : 1;
}

void Vibrate(HapticTypes type) {
    if (SoundManager* sm = SoundManager::Instance()) sm->PlayVibration(type);
}

void SetActive(rb::GameObject* go, bool value) {
    if (go) go->SetActive(value);
}

void SetText(rb::Text* text, const std::string& value) {
    if (text) text->SetText(value);
}

}  // namespace Shortcuts
