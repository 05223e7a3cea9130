#pragma once
// PatternGenerator: an authoring component for laying out copies of a template in a figure (grids,
// stacks, triangles, polygons). Ticking `_CreatePattern` asks for one build, and only while the game
// runs inside an authoring tool (rb::PlatformInfo::IsEditor()); in the running game it does nothing.
//
// A build clears the trigger, makes sure there is at least one floor, and runs the figure's builder:
// each builder returns at once without a template; otherwise it creates the parent of the copies
// (a child "PatternParent" of the generator) when there is none and measures the template (the
// bounds of its first collider, or of its children's first one; without any it warns and keeps the
// previous sizes). The level layouts themselves are laid out by `ropebox-levels generate`, which
// writes the figure as a level file the game loads; this component keeps the figure's inputs.
#include <memory>
#include <string>
#include <vector>

#include "core/Core.h"
#include "game/common/Pattern.h"
#include "routine/Behaviour.h"

namespace rb {
class Mesh;
}

class PatternGenerator : public rb::Script<PatternGenerator> {
  public:
    bool _CreatePattern = false;
    Pattern _Pattern = Pattern::Rectangle;
    std::shared_ptr<const rb::Mesh> _MeshToGenerateFrom;
    bool _RandomizeRotation = false;
    rb::Transform* _Parent = nullptr;
    rb::GameObject* _ObjTemplate = nullptr;
    rb::Color _Color{1, 1, 1, 1};
    int _ColoumnSize = 0;
    int _RowSize = 0;
    int _BaseCountForCup = 0;
    float _TriangleSize = 1;
    int _NumberOfFloors = 1;
    float _ColoumGap = 0;
    float _RowGap = 0;
    float _FloorGap = 0;
    float _CharCountPerSide = 4;
    int _PentagonCount = 1;
    int _HexagonCount = 1;
    int _OctagonCount = 1;
    float _PentagonSideLength = 2;
    float _HexagonSideLength = 2;
    float _OctagonSideLength = 2;
    float _ScaleFactor = 100;
    float _TemplateLength = 0;
    float _TemplateWidth = 0;
    float _TemplateHeight = 0;

    void Update() override;

    // The builders that ran for the last build request, in order (what a build did, for tests and
    // the tool): "Rectangle", "CupPattern", ...
    const std::vector<std::string>& lastBuilders() const { return builders; }

  private:
    // The common start of every builder; false when there is no template.
    bool Prepare(const char* figure);
    void MeasureTemplate();

    std::vector<rb::GameObject*> _CreatedObjs;
    std::vector<std::string> builders;
    bool measured = false;
};
