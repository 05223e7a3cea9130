#pragma once
// CircleGenerater: lays out `count` copies of a template in a ring of `radius` around `_Center`,
// once each time `_Generate` is ticked while the game is playing (outside an authoring tool). The
// copies go under `_Parent`, which is created (a child "CircleParent") when missing; copy i stands
// at the angle 360 i / count degrees on the ground plane, turned to face away from the centre.
#include "core/Core.h"
#include "routine/Behaviour.h"

class CircleGenerater : public rb::Script<CircleGenerater> {
  public:
    bool _Generate = false;
    rb::Transform* _Parent = nullptr;
    rb::GameObject* _ObjTemplate = nullptr;
    rb::Transform* _Center = nullptr;
    float radius = 1;
    int count = 0;

    void Update() override;
    void InstantiateInCircle(rb::GameObject* obj, rb::Vec3 location, float ringRadius, int howMany);
};
