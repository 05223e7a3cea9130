#include "game/board/LevelDetailScript.h"

#include <algorithm>

#include "game/board/BoardGeometry.h"
#include "game/board/CaptureArea.h"
#include "game/board/ConnectorTip.h"

namespace {

// The poles and areas on `t` and its active descendants, depth first, parents before children,
// siblings in order, in one walk that makes no list per object. Walks the active flags itself: while
// the layout wakes, its children have not been marked active in the hierarchy yet.
void CollectActive(rb::Transform& t, std::vector<ConnectorTip*>& poles, std::vector<CaptureArea*>& areas) {
    // The first component is the object's transform, never a pole or an area.
    const rb::ComponentList& components = t.gameObject().Components();
    for (size_t i = 1; i < components.size(); ++i) {
        rb::Component* c = components[i].get();
        if (c->destroyedNow()) continue;
        if (ConnectorTip* pole = rb::ComponentCast<ConnectorTip>(c)) poles.push_back(pole);
        if (CaptureArea* area = rb::ComponentCast<CaptureArea>(c)) areas.push_back(area);
    }
    for (rb::Transform* child : t.Children())
        if (child->gameObject().activeSelf()) CollectActive(*child, poles, areas);
}

using BoardGeometry::AtSqrDistance;

}  // namespace

void LevelDetailScript::Awake() {
    _Connectors.clear();
    _Areas.clear();
    CollectActive(transform(), _Connectors, _Areas);

    _SqAreaToPoleDist = BoardGeometry::SquareCornerSqrDistance(_DistanceBWPoints);
    _TriangleAreaToPoleDist = BoardGeometry::TriangleCornerSqrDistance(_DistanceBWPoints);

    if (_AutoAssingPairsToArea)
        AutoAssignPairs();
    else
        FixAssignedPoles();
}

void LevelDetailScript::AutoAssignPairs() {
    if (_Connectors.empty()) {
        rb::Log::Error("board", "level layout " + gameObject().name + " has no poles; no area gets lines");
        return;
    }
    float d2 = _DistanceBWPoints * _DistanceBWPoints;
    float cornerDist = _IsTriangularArea ? _TriangleAreaToPoleDist : _SqAreaToPoleDist;
    // World positions once: poles do not move while the board is built.
    std::vector<rb::Vec3> polePos;
    polePos.reserve(_Connectors.size());
    for (ConnectorTip* pole : _Connectors) polePos.push_back(pole->transform().position());
    float poleHeight = polePos[0].y;
    // A pole whose x or z alone is farther from the area's middle than the corner distance (with
    // room to spare for the tolerance) cannot be a corner: most poles are passed over on that.
    const float reach2 = (cornerDist + BoardGeometry::kSqrTolerance) * 1.01f + 0.001f;
    std::vector<rb::Transform*> corners;
    std::vector<rb::Vec3> cornerPos;
    for (CaptureArea* area : _Areas) {
        rb::Vec3 c = area->transform().position();
        rb::Vec3 ref{c.x, poleHeight, c.z};
        corners.clear();
        cornerPos.clear();
        for (size_t i = 0; i < _Connectors.size(); ++i) {
            const float dx = polePos[i].x - ref.x;
            const float dz = polePos[i].z - ref.z;
            if (dx * dx > reach2 || dz * dz > reach2) continue;
            rb::Transform* p = &_Connectors[i]->transform();
            if (AtSqrDistance(polePos[i], ref, cornerDist) &&
                std::find(corners.begin(), corners.end(), p) == corners.end()) {
                corners.push_back(p);
                cornerPos.push_back(polePos[i]);
            }
        }
        if (corners.empty()) continue;
        area->_AdjacentPoles = corners;
        // Each pair once (a line is the same either way round), in the order of its first corner.
        for (size_t i = 0; i < corners.size(); ++i)
            for (size_t j = i; j < corners.size(); ++j)
                if (AtSqrDistance(cornerPos[i], cornerPos[j], d2))
                    area->AddAdjacentLine(corners[i], corners[j]);
    }
}

void LevelDetailScript::FixAssignedPoles() {
    float d2 = _DistanceBWPoints * _DistanceBWPoints;
    for (CaptureArea* area : _Areas) {
        for (rb::Transform* a : area->_AdjacentPoles)
            for (rb::Transform* b : area->_AdjacentPoles)
                if (a && b && AtSqrDistance(a->position(), b->position(), d2)) area->AddAdjacentLine(a, b);
    }
    // Lines join poles, not the holders a layout may list as corners.
    for (CaptureArea* area : _Areas) {
        for (AdjacentLines& line : area->_AdjacentLines) {
            for (rb::Transform*& entry : line._Pair) {
                if (entry->gameObject().GetComponent<ConnectorTip>()) continue;
                if (ConnectorTip* tip = entry->gameObject().GetComponentInChildren<ConnectorTip>(true))
                    entry = &tip->transform();
                else
                    rb::Log::Error("board", "area " + area->gameObject().name + ": corner " +
                                                entry->gameObject().name + " holds no pole");
            }
        }
    }
}

void LevelDetailScript::RemapReferences(const rb::CloneMap& map) {
    map.Remap(_WinSpray);
    map.Remap(_WinPen);
    map.Remap(_LoseSpray);
    map.Remap(_LosePen);
    for (auto* list : {&_PlayerStepOne, &_PlayerStepTwo, &_EnemyStepOne})
        for (rb::Transform*& t : *list) map.Remap(t);
    map.Remap(_CamValues);
    map.Remap(_UserFlag);
    map.Remap(_EnemyFlag);
    map.Remap(_FinishParticles);
    for (ConnectorTip*& c : _Connectors) map.Remap(c);
    for (CaptureArea*& a : _Areas) map.Remap(a);
}
