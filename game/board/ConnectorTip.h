#pragma once
// ConnectorTip: a pole of the board, the rope end that stands between lines. Each pole sits in a
// holder object of the level layout; when it wakes it is named "Tip_<n>" after its holder's place
// (n = the holder's sibling index + 1). A press on the pole's collider is passed to the match
// controller, which may take the pole as the start of the player's rope.
#include <vector>

#include "core/Core.h"
#include "routine/Behaviour.h"

class ConnectorTip : public rb::Script<ConnectorTip> {
  public:
    // The areas the pole borders; layout data only, no rule reads it.
    std::vector<rb::Transform*> _ConnectedAreas;

    void Awake() override;
    void OnMouseDown() override;
    void RemapReferences(const rb::CloneMap& map) override;
};
