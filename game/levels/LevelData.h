#pragma once
// LevelData: the contents of one level file (data/levels/*.json, format in docs/levels.md), checked
// and ready to be built into a layout template. ParseLevelData checks everything a layout needs to
// play: the field names and types, the poles, and, by the same distance rules the layout applies when
// it wakes, that every area finds all its corners and lines and that the tutorial moves lie on lines
// of the board. An error names the file and the field.
#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "core/Math.h"
#include "game/common/RopeType.h"

// A position and a rotation (Euler angles in degrees) of a layout object.
struct LevelPlacement {
    rb::Vec3 position{};
    rb::Vec3 rotation{};
};

// A corner of a listed area: a pole, or the holder object that contains it.
struct LevelCornerRef {
    size_t pole = 0;
    bool holder = false;
};

// The most points a layout's areas may add up to: a side's score stays far from the int limit,
// whatever the file says.
constexpr long long kMaxLevelScore = 100000000;

struct LevelAreaData {
    rb::Vec3 position{};
    bool _HasMultiplier = false;
    bool _AdBasedMulti = false;
    int _MultiVal = 1;
    // Only on layouts that list their corners (_AutoAssingPairsToArea false).
    std::vector<LevelCornerRef> _AdjacentPoles;
};

struct LevelData {
    std::string _Name;
    float _AIDifficulty = 10;
    float _SprayFillTime = 0;
    RopeType _RopeType = RopeType::Rope;
    float _RopeStretchScale = 0;
    bool _AutoAssingPairsToArea = true;
    bool _IsTriangularArea = false;
    float _DistanceBWPoints = 3;
    float _SnapDistance = 0;
    std::string _UserFlagName = "USA";
    std::string _EnemyFlagName = "China";
    std::string _UserFlagSprite;
    std::string _EnemyFlagSprite;
    // Names of scene templates; empty keeps the loader's default.
    std::string _WinSpray, _WinPen, _LoseSpray, _LosePen, _FinishParticles;
    std::optional<LevelPlacement> _CamValues;
    std::optional<LevelPlacement> _UserFlag;
    std::optional<LevelPlacement> _EnemyFlag;
    // The tutorial hand (a child named "Tutorial").
    std::optional<LevelPlacement> Tutorial;
    std::vector<rb::Vec3> poles;
    std::vector<LevelAreaData> areas;
    // Pole indices, two each, on a tutorial layout.
    std::vector<size_t> _PlayerStepOne, _PlayerStepTwo, _EnemyStepOne;

    // Has the scripted first-level moves and the tutorial hand.
    bool IsTutorial() const { return Tutorial.has_value(); }
    // Corners (and lines) of one area: 3 on triangular layouts, 4 on square ones.
    size_t SidesPerArea() const { return _IsTriangularArea ? 3 : 4; }
};

struct LevelParseResult {
    LevelData data;
    // "<file>: <field>: <what is wrong>"; empty on success.
    std::string error;
    bool Ok() const { return error.empty(); }
};

// `fileName` is only used in messages.
LevelParseResult ParseLevelData(const std::string& fileName, const std::string& jsonText);
