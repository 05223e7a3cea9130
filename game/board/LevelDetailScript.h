#pragma once
// LevelDetailScript: the root of one level layout. It holds the layout's poles and areas and the
// level's tuning (opponent difficulty, rope look, camera placement, tutorial moves...). When the
// layout wakes it finds its poles and areas and works out, by geometry alone, the corners of every
// area and the lines between them, so the board is complete before the match controller reads it.
//
// Square layouts: an area's corners are the poles at distance d/sqrt(2) from its centre (d being the
// pole spacing); triangular layouts: at d/sqrt(3). Corners that are d apart form the area's lines.
// A layout may instead list each area's corners itself (_AutoAssingPairsToArea false); the corners
// may then be holder objects that contain the pole, and the lines get the poles inside them.
#include <string>
#include <vector>

#include "core/Core.h"
#include "game/common/RopeType.h"
#include "routine/Behaviour.h"

class ConnectorTip;
class CaptureArea;

class LevelDetailScript : public rb::Script<LevelDetailScript> {
  public:
    std::string _Name;
    float _AIDifficulty = 10;
    // 0 keeps the match controller's own value.
    float _SprayFillTime = 0;
    rb::GameObject* _WinSpray = nullptr;
    rb::GameObject* _WinPen = nullptr;
    rb::GameObject* _LoseSpray = nullptr;
    rb::GameObject* _LosePen = nullptr;
    // The scripted first-level moves: two poles each.
    std::vector<rb::Transform*> _PlayerStepOne;
    std::vector<rb::Transform*> _PlayerStepTwo;
    std::vector<rb::Transform*> _EnemyStepOne;
    // Where the camera stands for this level (optional).
    rb::Transform* _CamValues = nullptr;
    rb::Transform* _UserFlag = nullptr;
    rb::Transform* _EnemyFlag = nullptr;
    std::string _UserFlagName = "USA";
    std::string _EnemyFlagName = "China";
    // Sprite names of the HUD flags; empty keeps the HUD's pictures.
    std::string _UserFlagSprite;
    std::string _EnemyFlagSprite;
    rb::GameObject* _FinishParticles = nullptr;
    RopeType _RopeType = RopeType::Rope;
    // 0 keeps the match controller's own value.
    float _RopeStretchScale = 0;
    bool _AutoAssingPairsToArea = true;
    bool _IsTriangularArea = false;
    float _DistanceBWPoints = 3;
    // 0 keeps the match controller's own value.
    float _SnapDistance = 0;
    std::vector<ConnectorTip*> _Connectors;
    std::vector<CaptureArea*> _Areas;

    void Awake() override;
    void RemapReferences(const rb::CloneMap& map) override;

    // Squared distance from a square area's centre to its corners (d^2 / 2), set at wake.
    float SqAreaToPoleDist() const { return _SqAreaToPoleDist; }
    // Squared distance from a triangular area's centre to its corners (d^2 / 3), set at wake.
    float TriangleAreaToPoleDist() const { return _TriangleAreaToPoleDist; }

  private:
    void AutoAssignPairs();
    void FixAssignedPoles();

    float _SqAreaToPoleDist = 0;
    float _TriangleAreaToPoleDist = 0;
};
