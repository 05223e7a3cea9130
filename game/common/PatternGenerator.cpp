/*
 * Turns a ticked request, in the editor only, into a list of figure names and the measured size of
 * the template. Update drops the last request's list and calls Prepare for each figure the pattern
 * needs; Prepare records the name, makes sure a parent exists and has the template measured once
 * per request.
 */
#include "game/common/PatternGenerator.h"

#include "physics/Collider.h"
#include "render/Mesh.h"
#include "services/PlatformInfo.h"

void PatternGenerator::Update() {
    // Outside the editor the request stays ticked and is left alone.
    if (!_CreatePattern || !rb::PlatformInfo::IsEditor()) return;
    _CreatePattern = false;
    if (_NumberOfFloors == 0) _NumberOfFloors = 1;
    builders.clear();
    // The template may have changed since the last request, so its size is taken afresh.
    measured = false;
    switch (_Pattern) {
        case Pattern::Mesh:
            rb::Log::Debug("pattern",
                           "mesh vertices: " +
                               std::to_string(_MeshToGenerateFrom ? _MeshToGenerateFrom->vertexCount() : 0));
            Prepare("Rectangle");
            break;
        case Pattern::CupPattern:
            Prepare("CupPattern");
            Prepare("Rectangle");
            break;
        case Pattern::Rectangle:
            Prepare("Rectangle");
            break;
        case Pattern::Triangle:
            Prepare("Triangle");
            break;
        case Pattern::TriangleFill:
            Prepare("TriangleFill");
            break;
        case Pattern::Pentagon:
            Prepare("Pentagon");
            break;
        case Pattern::Hexagon:
            Prepare("Hexagon");
            break;
        case Pattern::Octagon:
            Prepare("Octagon");
            break;
    }
}

bool PatternGenerator::Prepare(const char* figure) {
    // Without a template nothing is recorded and no parent is made.
    if (!_ObjTemplate) return false;
    builders.push_back(figure);
    if (!_Parent) _Parent = &gameObject().scene().CreateGameObject("PatternParent", &transform()).transform();
    // A request that runs two builders (a cup and its rectangle) measures, and warns, once.
    if (!measured) MeasureTemplate();
    measured = true;
    return true;
}

void PatternGenerator::MeasureTemplate() {
    const rb::Collider* c = _ObjTemplate->GetComponent<rb::Collider>();
    // Falls back to a collider on a child, inactive ones included.
    if (!c) c = _ObjTemplate->GetComponentInChildren<rb::Collider>(true);
    if (!c) {
        rb::Log::Warning("pattern",
                         "the template " + _ObjTemplate->name + " has no collider; keeping the last sizes");
        return;
    }
    const rb::Bounds b = c->bounds();
    _TemplateLength = b.size().z;
    _TemplateWidth = b.size().x;
    _TemplateHeight = b.size().y;
}
