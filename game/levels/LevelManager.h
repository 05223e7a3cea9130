#pragma once
// LevelManager: turns the saved level number into the level that is played. The external level is
// the number the player sees (1, 2, ...; it only grows and is saved); the internal level is the index
// into the fixed list of layouts, wrapping around when the player has played past the last one
// (with 30 layouts, level 31 plays the first layout again). At start the manager instantiates the
// current layout under itself and activates it — the layout builds its board during that call — and
// then hands the level to the match controller. GoToNextLevel advances and saves the number before
// the scene reloads.
//
// Off the phone (desktop, web, tests) _OverrideLevel plays levelToOverride instead of the saved
// level and saves it; the game's --level option sets it.
#include <functional>
#include <vector>

#include "core/Core.h"
#include "routine/Behaviour.h"

class LevelDetailScript;

class LevelManager : public rb::Script<LevelManager>, public rb::SingleInstance<LevelManager> {
  public:
    // Kept for the level-authoring tools; the sequencing does not read it.
    struct CorrectSet {
        std::vector<rb::Transform*> _CorrectOrder;
    };

    // Gives the layouts their names on the next frame.
    bool _Rename = false;
    bool _OverrideLevel = false;
    int levelToOverride = 1;
    // The number of layouts, set at wake.
    int _MaxLevel = 1;
    // The layout templates in play order. An entry may be null until its layout is first played
    // when _BuildLayout is set.
    std::vector<rb::Transform*> _Levels;
    // Builds the template of a layout that is not built yet (see LevelListBuild::OnDemand), so that
    // the scene holds only the layouts it plays.
    std::function<rb::Transform*(size_t index)> _BuildLayout;
    // A layout that _BuildLayout builds when it is played becomes the played level itself instead
    // of being copied: a scene that plays its level once needs no template to copy from (the game
    // scene, reloaded for every match). Its entry in _Levels stays null, and a second play in the
    // same scene builds it again.
    bool _PlayBuiltLayoutInPlace = false;
    // 0-based index into _Levels of the level being played.
    int _InternalLevel = 1;
    // 1-based level number shown to the player.
    int _ExternalLevel = 1;
    // The instantiated copy of the current layout, and its LevelDetailScript.
    rb::Transform* _ActiveLevel = nullptr;
    LevelDetailScript* _CurrentLevelInfo = nullptr;
    // Kept because the design declares them with the sequencer; nothing in the game reads them.
    int _SelectedChapter = 1;
    std::vector<rb::Transform*> _LevelParents;

    void Awake() override;
    void Start() override;
    void Update() override;

    // Instantiates the current layout and starts the match on it.
    void StartGame();
    // Moves on to the next level number and saves it.
    void GoToNextLevel();
    // The external level this scene plays. Other components' start steps may run before this
    // manager's own: the level is settled on the first call, whichever comes first.
    int PlayedLevel();

    // The layout index for external level `externalLevel` with `maxLevel` layouts: (L - 1) mod N.
    static int WrapLevel(int externalLevel, int maxLevel);
    // True on Android and iPhone, where the override switch is ignored.
    static bool RunningOnPhone();

  private:
    void Setup();
    // Sets _ExternalLevel from the override or the saved number, once per scene.
    void ResolveLevel();
    bool levelResolved = false;
    // Instantiates and activates the current layout; false (logged) when there is none to play.
    bool SetLevel();
    // The template of layout `index`, built first if it is not yet (`built` tells); null when there
    // is none.
    rb::Transform* Layout(size_t index, bool& built);
    void RenameLevels();
};
