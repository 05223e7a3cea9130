#pragma once
// SceneComponents: the shared components a data file may put on an object, by their class name
// with their fields under the fields' own names:
//   "components": {
//     "HarmonicMotion": {"MaxAngleDeflection": 4, "SpeedOfPendulum": 1.3},
//     "FunctionsLoop": {"startOnEnable": true, "eventsArrayWithWait": [
//       {"events": [{"ev": {"method": "PlayAnim", "parameters": ["Tap"]}}], "waitTime": [1, 2]}]}
//   }
// Parse checks everything at load (a misspelt component, field or operation is an error naming
// the file's field) and returns the adders that put the components on an object later; a
// reference to another transform is a path below the object ("" for the object itself).
// SceneOperations registers the operations callbacks may name: the shared ones and the HUD's.
#include <functional>
#include <string>
#include <vector>

#include "core/Core.h"
#include "game/common/SmallBehaviours.h"
#include "game/common/UIEvents.h"
#include "game/scene/JsonFields.h"

using ComponentAdder = std::function<void(rb::GameObject&)>;

namespace SceneComponents {

const std::vector<std::string>& Names();
std::vector<ComponentAdder> Parse(JsonFields f);
// {"target": "", "method": "SetActive", "parameters": ["true"]}: the operation must be registered
// and take that many parameters.
EventDelegate ParseDelegate(JsonFields f);
// {"events": [{"ev": {...}, "delay": 0.5, "randomDelay": [1, 2], ...}, ...]}
UIEvents ParseEvents(JsonFields f);
CameraShakeSO ParseCameraShake(JsonFields f);

}  // namespace SceneComponents

namespace SceneOperations {
// The shared operations and the HUD's (OnUndoBtnClicked, OnGamePaused, ...), on the current HUD.
void Register();
}  // namespace SceneOperations
