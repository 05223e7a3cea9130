#pragma once
// RopeChainRenderer: a chain of link pieces along the rope actor on the same object. Links are laid
// evenly by length along the (smoothed) path, `linkSpacing` apart (0: the rope's rest element length,
// so that a slack chain has one link per element and a stretched chain gains links instead of
// showing gaps). Each link looks along the rope (+Z on the path's tangent, +Y on its normal), is
// scaled by `linkScale`, rolls by `sectionTwist` degrees more than the link before it (the link at
// `twistAnchor`, 0 = first, 1 = last, keeps a roll of 0) and uses the pieces of `linkPieces` in turn.
// With `instantiateLinks` the renderer keeps one copy of its piece per link as a child of its object
// and moves them after every change of the rope (LateUpdate), so any renderer of those pieces draws
// the chain.
#include <cstdint>
#include <vector>

#include "core/Component.h"
#include "core/GameObject.h"
#include "core/Math.h"
#include "core/Object.h"
#include "rope/RopeActor.h"
#include "rope/RopePathSmoother.h"

namespace rb {

struct LinkPose {
    Vec3 position;
    Quat rotation;
    Vec3 scale{1, 1, 1};
    int piece = -1;  // index into linkPieces, -1 when there are none
};

class RopeChainRenderer final : public Cloneable<RopeChainRenderer> {
  public:
    Vec3 linkScale{1, 1, 1};
    // Templates (or objects) copied for the links, used in turn.
    std::vector<Ref<GameObject>> linkPieces;
    float twistAnchor = 0;
    float sectionTwist = 0;
    float linkSpacing = 0;
    bool instantiateLinks = true;

    // The links of the rope as it is now (rebuilt only when the rope moved or a setting changed).
    const std::vector<LinkPose>& Links();
    // Counts the rebuilds of Links.
    uint64_t linksVersion() const { return cache.value.builds; }
    // The link objects, one per link (empty entries where a piece is gone).
    const std::vector<Ref<GameObject>>& linkInstances() const { return cache.value.instances; }
    RopeActorBase* actor() const { return gameObject().GetComponent<RopeActorBase>(); }

    void LateUpdate() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

  private:
    struct Key {
        RopePathKey path;
        Vec3 linkScale;
        size_t pieces = 0;
        float twistAnchor = 0, sectionTwist = 0, linkSpacing = 0;
        bool operator==(const Key&) const = default;
    };
    struct Cache {
        Key key;
        bool valid = false;
        std::vector<LinkPose> links;
        std::vector<RopeFrame> frames;
        uint64_t builds = 0;
        uint64_t placedBuild = 0;
        std::vector<Ref<GameObject>> instances;
        std::vector<const GameObject*> instanceSource;  // the piece each instance was copied from
        std::vector<const GameObject*> placedPieces;    // linkPieces when the instances were placed
    };
    void PlaceInstances();
    void ClearInstances();
    detail::Fresh<Cache> cache;
};

}  // namespace rb
