#pragma once
// LevelLoader: turns level files into inactive layout templates, and the list file into the layouts
// in play order. LevelManager instantiates a template and activates the copy; the copy builds its
// board while it wakes.
//
// A layout template looks like this (every pole stands in a holder, so that the pole is named after
// its holder's place when it wakes):
//   <file stem>            LevelDetailScript, inactive
//     Poles/Pole_<n>/Tip   ConnectorTip, CapsuleCollider, layer Pole
//     Areas/Area_<n>       CaptureArea (+ child "Multiplier" with MultiParent/MultiTxt and AdImg)
//     CamValues, UserFlag, EnemyFlag, Tutorial    when the file places them
// The scene that loads the levels gives the objects their looks through the decoration hooks.
//
// Every failure (unreadable file, bad JSON, a missing, unknown or mistyped field, a layout whose
// areas would not close) returns a message naming the file and the field; nothing is left behind
// in the scene.
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "core/Core.h"
#include "game/levels/LevelData.h"

class Multiplier;

struct LevelLoadOptions {
    // Scene templates that a level file may name in its object fields ("_WinSpray": "WinSpray").
    std::map<std::string, rb::GameObject*> namedObjects;
    // Objects every layout takes unless its file names another.
    rb::GameObject* _WinSpray = nullptr;
    rb::GameObject* _WinPen = nullptr;
    rb::GameObject* _LoseSpray = nullptr;
    rb::GameObject* _LosePen = nullptr;
    rb::GameObject* _FinishParticles = nullptr;
    // The pole's collider, which the input's ray casts hit.
    float poleColliderRadius = 0.45f;
    float poleColliderHeight = 1.6f;
    // Decoration hooks, called on the template objects as they are made.
    // Given the pole and how many poles its layout has.
    std::function<void(rb::GameObject& pole, size_t boardPoles)> decoratePole;
    std::function<void(rb::GameObject& area, const LevelAreaData& data)> decorateArea;
    std::function<void(Multiplier& multiplier)> decorateMultiplier;
    std::function<void(rb::GameObject& hand)> decorateTutorialHand;
    std::function<void(rb::GameObject& flag, bool userFlag)> decorateFlag;
};

struct LevelLoadResult {
    // The inactive template (its LevelDetailScript on the root); nullptr on failure.
    rb::GameObject* layout = nullptr;
    std::string error;
    bool Ok() const { return error.empty(); }
};

// Whether reading the list builds every layout's template at once, or only checks every file and
// leaves the building to `LevelListResult::build`, layout by layout, when one is played. A scene
// that plays one layout at a time (the game) holds one template instead of all of them.
enum class LevelListBuild { All, OnDemand };

// The level files of a list, in play order: shared with the read list, so that a load (every
// simulated match loads the list) copies no paths.
class LevelFileList {
  public:
    LevelFileList() = default;
    explicit LevelFileList(std::shared_ptr<const std::vector<std::filesystem::path>> files)
        : files_(std::move(files)) {}
    const std::vector<std::filesystem::path>& All() const { return files_ ? *files_ : None(); }
    size_t size() const { return All().size(); }
    bool empty() const { return All().empty(); }
    const std::filesystem::path& operator[](size_t i) const { return All()[i]; }
    auto begin() const { return All().begin(); }
    auto end() const { return All().end(); }
    void clear() { files_.reset(); }

  private:
    static const std::vector<std::filesystem::path>& None() {
        static const std::vector<std::filesystem::path> none;
        return none;
    }
    std::shared_ptr<const std::vector<std::filesystem::path>> files_;
};

struct LevelListResult {
    // The layout templates in play order (null, with LevelListBuild::OnDemand, until built).
    std::vector<rb::Transform*> levels;
    // The level files, in the same order.
    LevelFileList files;
    // The opponent's difficulty once the player has played past the last layout.
    float _AIDifficultyOnRepitition = 0;
    // With LevelListBuild::OnDemand: builds the template of layout `index` in the scene that read
    // the list, from the data checked then (a file edited since changes nothing). Every call builds
    // a new template; null, with a log line naming the file, if building fails.
    std::function<rb::Transform*(size_t index)> build;
    std::string error;
    bool Ok() const { return error.empty(); }
};

class LevelLoader {
  public:
    // Reads and checks one level file and builds its template in `scene`.
    static LevelLoadResult LoadLevelFile(rb::Scene& scene, const std::filesystem::path& file,
                                         const LevelLoadOptions& options = {});
    // The same from text; `fileName` names the source in messages and the template.
    static LevelLoadResult LoadLevelText(rb::Scene& scene, const std::string& fileName,
                                         const std::string& jsonText, const LevelLoadOptions& options = {});
    // Builds the template of checked data, named after the file's stem (`rootName`, when given, is
    // that stem worked out already).
    static LevelLoadResult Build(rb::Scene& scene, const std::string& fileName, const LevelData& data,
                                 const LevelLoadOptions& options = {}, const std::string* rootName = nullptr);
    // Reads the list file (levels.json) and every level it names, relative to the list's folder.
    // The first level must be the tutorial layout. Every file is read and checked (the objects it
    // names included) whichever `how`. On any failure no template is left in the scene.
    static LevelListResult LoadLevelList(rb::Scene& scene, const std::filesystem::path& listFile,
                                         const LevelLoadOptions& options = {},
                                         LevelListBuild how = LevelListBuild::All);

    // Whether a level-list entry names a file at or below the list's folder: relative, with no "..".
    static bool IsPathInsideFolder(const std::string& entry);

    // data/levels/levels.json under the given data folder.
    static std::filesystem::path ListFileIn(const std::filesystem::path& dataDir);

    // The list and the level files are read once and read again when their size or modification
    // time has changed, which every load looks up. A run that knows its files stay as they are (the
    // simulator's thousands of matches) may say so: until it says otherwise, a file read before is
    // taken as it was read, without looking at the file again. Off by default.
    static void SetFilesFixed(bool fixed);
    static bool FilesFixed();
};
