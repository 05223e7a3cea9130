#pragma once
// Shortcuts: the null-safe one-liners the match and the screens use on objects that a scene may
// lack (a test scene, a loader scene, a HUD without every element). Each does nothing, or answers
// the game's default, when the object is not there.
//
//   Shortcuts::SetActive(_UIManager->_UndoBtn, false);   // also when the button is missing
//   Shortcuts::ExternalLevel()                            // 1 in a scene without a LevelManager
#include <string>

#include "game/audio/HapticTypes.h"

namespace rb {
class GameObject;
class Text;
}  // namespace rb

namespace Shortcuts {

// The level number the player sees (LevelManager::_ExternalLevel); 1 without a LevelManager.
int ExternalLevel();
// One haptic through SoundManager::PlayVibration, which honours the player's vibration setting;
// nothing without a SoundManager. (Util::Vibrate is the raw haptic under it.)
void Vibrate(HapticTypes type);
// Shows or hides `go`; nothing when it is null.
void SetActive(rb::GameObject* go, bool value);
// Writes `value` into `text`; nothing when it is null.
void SetText(rb::Text* text, const std::string& value);

}  // namespace Shortcuts
