/*
 * Turns the path of the rope actor into evenly spaced link poses and keeps one scene object per
 * pose. Links rebuilds the poses when its cache key changes and raises a build count. LateUpdate
 * calls it first and PlaceInstances second, and that order matters because PlaceInstances reads
 * the cached poses without refreshing them. PlaceInstances compares the build count with the one
 * it last placed, so an unchanged rope costs no transform writes. The enable, disable and destroy
 * callbacks touch only objects that were already instantiated.
 */
#include "rope/RopeChainRenderer.h"

#include <algorithm>
#include <cmath>

#include "core/Engine.h"
#include "core/Scene.h"
#include "core/Transform.h"

namespace rb {

const std::vector<LinkPose>& RopeChainRenderer::Links() {
    Cache& c = cache.value;
    const RopeActorBase* a = actor();
    const RopePathSmoother* sm = gameObject().GetComponent<RopePathSmoother>();
    Key key;
    key.path = RopePathKey::Of(a, sm);
    key.linkScale = linkScale;
    // The number of pieces is enough here because a pose stores only a piece index. Swapping one
    // piece for another keeps the poses valid, and PlaceInstances notices the swap by pointer.
    key.pieces = linkPieces.size();
    key.twistAnchor = twistAnchor;
    key.sectionTwist = sectionTwist;
    key.linkSpacing = linkSpacing;
    if (c.valid && key == c.key) return c.links;
    c.key = key;
    // Marked valid before the early return below, so the empty list of a rope without particles is
    // cached as well.
    c.valid = true;
    ++c.builds;

    c.links.clear();
    c.frames.clear();
    if (!a || a->activeParticleCount() < 1) return c.links;
    BuildRopeFrames(*a, sm, c.frames);
    const float length = c.frames.back().distance;
    float spacing = linkSpacing;
    if (!(spacing > 0))
        spacing = a->elementCount() > 0 ? a->restLength() / static_cast<float>(a->elementCount()) : 0;
    // Written as a negated comparison so that NaN also ends up at the floor, which keeps the
    // division below away from zero.
    if (!(spacing > 1e-4f)) spacing = 1e-4f;
    // The count is rounded and the step recomputed from it, so the links fill the whole length. A
    // length of 1 with spacing 0.3 gives 3 links, a step of 0.333 and centres at 0.167, 0.5 and
    // 0.833. A length of 0 still gives one link.
    const int count = std::clamp(static_cast<int>(std::lround(length / spacing)), 1, 100000);
    const float step = length / static_cast<float>(count);
    // The anchor may fall between two links. With 5 links, twistAnchor 0.5 and sectionTwist 90, it
    // is 2 and the rolls run -180, -90, 0, 90, 180.
    const float anchor = Clamp01(twistAnchor) * static_cast<float>(count - 1);
    const int pieces = static_cast<int>(linkPieces.size());
    c.links.reserve(static_cast<size_t>(count));
    for (int k = 0; k < count; ++k) {
        RopeFrame f = SampleFrames(c.frames, step * (static_cast<float>(k) + 0.5f));
        LinkPose p;
        p.position = f.position;
        float roll = sectionTwist * (static_cast<float>(k) - anchor);
        p.rotation =
            (Quat::LookRotation(f.tangent, f.normal) * Quat::AngleAxis(roll, Vec3::Forward())).Normalized();
        p.scale = linkScale;
        p.piece = pieces > 0 ? k % pieces : -1;
        c.links.push_back(p);
    }
    return c.links;
}

void RopeChainRenderer::LateUpdate() {
    // Without pieces there is nothing to place; whoever draws the links asks for them.
    if (!instantiateLinks || linkPieces.empty()) {
        if (!cache.value.instances.empty()) ClearInstances();
        return;
    }
    Links();
    PlaceInstances();
}

void RopeChainRenderer::PlaceInstances() {
    Cache& c = cache.value;
    // The rope has not moved and the pieces are the same: nothing to do.
    bool samePieces = c.placedPieces.size() == linkPieces.size();
    for (size_t i = 0; samePieces && i < linkPieces.size(); ++i)
        samePieces = c.placedPieces[i] == linkPieces[i].get();
    if (samePieces && c.placedBuild == c.builds) return;
    c.placedPieces.resize(linkPieces.size());
    for (size_t i = 0; i < linkPieces.size(); ++i) c.placedPieces[i] = linkPieces[i].get();

    Scene& scene = gameObject().scene();
    Transform& parent = transform();
    // Surplus objects must be destroyed before the resize drops the references to them.
    for (size_t k = c.links.size(); k < c.instances.size(); ++k) rb::Destroy(c.instances[k].get());
    c.instances.resize(c.links.size());
    c.instanceSource.resize(c.links.size(), nullptr);
    for (size_t k = 0; k < c.links.size(); ++k) {
        const LinkPose& p = c.links[k];
        const GameObject* want = p.piece >= 0 ? c.placedPieces[static_cast<size_t>(p.piece)] : nullptr;
        // A slot is refilled when its piece changed or when its object is gone although a piece is
        // wanted; otherwise the existing object is just moved.
        if (c.instanceSource[k] != want || (want && !c.instances[k])) {
            rb::Destroy(c.instances[k].get());
            c.instances[k] = want ? Ref<GameObject>(&scene.Instantiate(*want, &parent)) : Ref<GameObject>();
            c.instanceSource[k] = want;
        }
        if (GameObject* go = c.instances[k].get()) {
            Transform& t = go->transform();
            t.SetPosition(p.position);
            t.SetRotation(p.rotation);
            t.SetLocalScale(p.scale);
        }
    }
    c.placedBuild = c.builds;
}

void RopeChainRenderer::ClearInstances() {
    Cache& c = cache.value;
    for (auto& r : c.instances) rb::Destroy(r.get());
    c.instances.clear();
    c.instanceSource.clear();
    c.placedPieces.clear();
    // Links raises the build count to at least 1, so 0 can't match a finished build and the next
    // placement runs in full.
    c.placedBuild = 0;
}

void RopeChainRenderer::OnEnable() {
    for (auto& r : cache.value.instances)
        if (GameObject* go = r.get())
            if (!go->destroyPending()) go->SetActive(true);
}

void RopeChainRenderer::OnDisable() {
    // Only a disabled renderer hides its links; a deactivated or dying object takes them along anyway.
    if (!gameObject().activeInHierarchy() || gameObject().destroyPending()) return;
    for (auto& r : cache.value.instances)
        if (GameObject* go = r.get())
            if (!go->destroyPending()) go->SetActive(false);
}

void RopeChainRenderer::OnDestroy() {
    // The links are children of this object and go with it, so they need clearing only when the
    // component is removed alone.
    if (!gameObject().destroyPending()) ClearInstances();
}

}  // namespace rb
