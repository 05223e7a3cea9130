/*
 * Settles which level number a scene plays, maps it to a layout and brings that layout to life
 * under the manager's transform. Start runs Setup, which resolves the number, wraps it into an
 * index and calls StartGame; SetLevel then obtains the template through Layout and wakes a copy or
 * the template itself. The match controller is told last, once the board exists. The saved setting
 * carries progress between scenes: ResolveLevel reads or overwrites it, and GoToNextLevel advances
 * it without touching the layout in play.
 */
#include "game/levels/LevelManager.h"

#include <algorithm>
#include <string>

#include "game/board/GameController.h"
#include "game/board/LevelDetailScript.h"
#include "game/levels/DataStrings.h"
#include "game/levels/SavedCounters.h"
#include "services/PlatformInfo.h"
#include "store/Settings.h"

namespace {

// The saved level number, or 1 when the saved value cannot be a level number; a number past the
// counter limit plays at the limit (the progress is kept, and the next level does not overflow).
int ReadSavedLevel() {
    // Values below 1 are caught here because ReadSavedCounter would also write its bound back;
    // this way the stored value stays as it was.
    int level = rb::Settings::Current().GetInt(DataStrings::_Level, 1);
    if (level < 1) {
        rb::Log::Error("levels", std::string("saved setting \"") + DataStrings::_Level + "\" holds " +
                                     std::to_string(level) +
                                     ", which is not a level number; playing level 1");
        return 1;
    }
    return ReadSavedCounter(DataStrings::_Level, 1, 1, kSavedCounterLimit);
}

}  // namespace

int LevelManager::WrapLevel(int externalLevel, int maxLevel) {
    if (maxLevel <= 0) return 0;
    int r = (externalLevel - 1) % maxLevel;
    // The remainder keeps the sign of its left operand: level 0 with 30 layouts gives -1, which
    // becomes index 29.
    return r < 0 ? r + maxLevel : r;
}

bool LevelManager::RunningOnPhone() {
    rb::RuntimePlatform p = rb::PlatformInfo::Current();
    return p == rb::RuntimePlatform::IPhone || p == rb::RuntimePlatform::Android;
}

// _Levels must be filled before this runs, since WrapLevel later works from the count taken here.
void LevelManager::Awake() {
    RegisterInstance(this);
    _MaxLevel = static_cast<int>(_Levels.size());
}

void LevelManager::Start() {
    Setup();
}

// The flag makes the first caller's outcome final, so changing the override fields afterwards has
// no effect in this scene.
void LevelManager::ResolveLevel() {
    if (levelResolved) return;
    levelResolved = true;
    if (RunningOnPhone()) {
        _OverrideLevel = false;
        _ExternalLevel = ReadSavedLevel();
    } else if (_OverrideLevel) {
        if (levelToOverride < 1) {
            rb::Log::Error("levels", "levelToOverride is " + std::to_string(levelToOverride) +
                                         ", which is not a level number; playing level 1");
            levelToOverride = 1;
        }
        levelToOverride = std::min(levelToOverride, kSavedCounterLimit);
        _ExternalLevel = levelToOverride;
        // The override replaces the saved progress: with 5 here, GoToNextLevel saves 6.
        rb::Settings::Current().SetInt(DataStrings::_Level, levelToOverride);
    } else {
        _ExternalLevel = ReadSavedLevel();
    }
}

int LevelManager::PlayedLevel() {
    ResolveLevel();
    return _ExternalLevel;
}

void LevelManager::Setup() {
    ResolveLevel();
    _InternalLevel = WrapLevel(_ExternalLevel, _MaxLevel);
    StartGame();
}

void LevelManager::StartGame() {
    if (_Levels.empty()) {
        rb::Log::Error("levels", "no level layouts to play");
        return;
    }
    // A failed SetLevel has already logged its reason, and the controller must not start without a
    // board.
    if (!SetLevel()) return;
    if (GameController* gc = GameController::Instance())
        gc->SetLevel();
    else
        rb::Log::Error("levels", "no match controller to start the level on");
}

// `built` is true only when this very call made the template. A failed build leaves the entry
// null, so the next call tries again.
rb::Transform* LevelManager::Layout(size_t index, bool& built) {
    built = false;
    if (index >= _Levels.size()) return nullptr;
    if (!_Levels[index] && _BuildLayout) {
        _Levels[index] = _BuildLayout(index);
        built = _Levels[index] != nullptr;
    }
    return _Levels[index];
}

bool LevelManager::SetLevel() {
    bool built = false;
    const size_t index = static_cast<size_t>(_InternalLevel);
    rb::Transform* layout = _InternalLevel < 0 ? nullptr : Layout(index, built);
    if (!layout) {
        rb::Log::Error("levels", "no level layout at index " + std::to_string(_InternalLevel) + " of " +
                                     std::to_string(_Levels.size()));
        return false;
    }
    rb::Scene& scene = gameObject().scene();
    rb::GameObject* copy = nullptr;
    // Only a template fresh from this call and without a parent may be adopted; one that was
    // already in the list is copied, so it stays reusable.
    if (built && _PlayBuiltLayoutInPlace && layout->gameObject().isTemplate() && !layout->parent()) {
        // Built for this play alone: it is played itself, and the scene keeps no template of it.
        _Levels[index] = nullptr;
        copy = &scene.Adopt(layout->gameObject(), &transform());
    } else {
        copy = &scene.Instantiate(layout->gameObject(), &transform());
    }
    // Both fields are set before activation, so code that runs while the layout wakes already
    // finds the current level.
    _ActiveLevel = &copy->transform();
    _CurrentLevelInfo = copy->GetComponent<LevelDetailScript>();
    // Waking the layout builds its board before this returns.
    copy->SetActive(true);
    return true;
}

// At kSavedCounterLimit the number stays put, so the same layout repeats.
void LevelManager::GoToNextLevel() {
    int a = AddSaturated(_ExternalLevel, 1);
    _InternalLevel = WrapLevel(a, _MaxLevel);
    _ExternalLevel = a;
    rb::Settings::Current().SetInt(DataStrings::_Level, a);
}

void LevelManager::Update() {
    if (!_Rename) return;
    _Rename = false;
    RenameLevels();
}

void LevelManager::RenameLevels() {
    // Bounded by both the children and the layouts, so a list shorter than the children is safe.
    size_t count = std::min(static_cast<size_t>(transform().childCount()), _Levels.size());
    // Renames the templates in _Levels, not the children; entries not built yet are skipped but
    // still use up their number.
    for (size_t i = 0; i < count; ++i) {
        rb::Transform* level = _Levels[i];
        if (!level) continue;
        const LevelDetailScript* info = level->gameObject().GetComponent<LevelDetailScript>();
        level->gameObject().name =
            "Level_" + std::to_string(i + 1) + "_" + (info ? info->_Name : std::string());
    }
}
