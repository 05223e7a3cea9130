#pragma once
// UserAppreciation: the celebration effects of a win streak. It holds the feedback ladder (in
// ascending order of streak length) and the horizontal extent where the effects appear; the match
// copies the ladder at the start of every streak and takes entries off it as the streak grows.
#include <string>
#include <vector>

#include "core/Core.h"
#include "game/board/AppreciationReq.h"
#include "game/common/RangeTypes.h"
#include "routine/Behaviour.h"

class UserAppreciation : public rb::Script<UserAppreciation>, public rb::SingleInstance<UserAppreciation> {
  public:
    std::vector<AppreciationReq> _AreaCompleteFeedbacks;
    MinMaxFloat _XRange;
    MinMaxFloat _ZRange;

    void Awake() override { RegisterInstance(this); }

    // A point at height yPos inside the extent: x is drawn before z.
    rb::Vec3 GetRandomPos(float yPos) const;
    // Shows one rung's effect: its template spawned from `pool`, placed at GetRandomPos(the
    // template's own height) and switched on. The effect, or nullptr when the rung has none or the
    // pool is unknown.
    rb::GameObject* ShowFeedback(const AppreciationReq& req, const std::string& pool) const;

    void RemapReferences(const rb::CloneMap& map) override {
        for (AppreciationReq& r : _AreaCompleteFeedbacks) map.Remap(r._ParticleTemplate);
    }
};
