/*
 * Builds two-point strands for physics tests and steps an engine at a fixed frame time. A
 * RopeScene owns the engine and one solver; Make places two poles, generates a blueprint in the
 * strand's local space, hands it to a rod or rope actor and optionally pins the ends to the poles.
 * The returned Strand holds raw pointers to objects of that scene, so use it only while the
 * RopeScene is alive.
 */
#pragma once
// Shared set-up for the rope tests: a solver object, two pole transforms, and a strand between them
// made the way the game's rope builders make one (object at the midpoint, local x from start to end,
// two control points, attachments to groups 0 and 1, then parented under the solver).
#include <memory>
#include <vector>

#include "core/Core.h"
#include "rope/Rope.h"

namespace ropetest {

constexpr float kFrame = 1.0f / 60.0f;

inline uint32_t DefaultFilter() {
    return rb::MakeFilter(rb::kCollideWithEverything, 0);
}

template <class Blueprint>
std::shared_ptr<Blueprint> TwoPointBlueprint(rb::Vec3 p0, rb::Vec3 p1, rb::Vec3 inTangent,
                                             rb::Vec3 outTangent) {
    // The points go in as start, then end. Make depends on that order when it takes groups 0 and 1
    // for the two attachments.
    auto bp = std::make_shared<Blueprint>();
    bp->path.AddControlPoint(p0, inTangent, outTangent, rb::Vec3::Up(), 0.1f, 0.1f, 1, DefaultFilter(),
                             rb::Color::White(), "start");
    bp->path.AddControlPoint(p1, inTangent, outTangent, rb::Vec3::Up(), 0.1f, 0.1f, 1, DefaultFilter(),
                             rb::Color::White(), "end");
    bp->path.FlushEvents();
    bp->Generate();
    return bp;
}

struct Strand {
    rb::GameObject* object = nullptr;
    rb::Transform* start = nullptr;
    rb::Transform* end = nullptr;
    rb::RopeActorBase* actor = nullptr;
    rb::ParticleAttachment* startAttachment = nullptr;
    rb::ParticleAttachment* endAttachment = nullptr;
    // Shared with the actor's set-up code; unlike the raw pointers above, this keeps the blueprint
    // alive by itself.
    std::shared_ptr<rb::RopeBlueprintBase> blueprint;

    const std::vector<rb::Vec3>& positions() const { return actor->positions(); }
    // Needs at least one particle: front() and back() are undefined on an empty vector.
    rb::Vec3 first() const { return positions().front(); }
    rb::Vec3 last() const { return positions().back(); }
    float LowestY() const {
        // The starting value is also the result when there are no particles, so a huge height
        // means an empty actor.
        float y = 1e9f;
        for (rb::Vec3 p : positions()) y = std::min(y, p.y);
        return y;
    }
};

struct StrandOptions {
    bool rod = false;
    float stretchingScale = 1;
    rb::AttachmentType endType = rb::AttachmentType::Static;
    // When false, both attachment pointers in the Strand stay null and the poles hold nothing.
    bool attach = true;
};

class RopeScene {
  public:
    // Declared first so that it exists before the constructor body asks it for the active scene.
    rb::Engine engine;
    rb::GameObject* solverObject = nullptr;
    rb::RopeSolver* solver = nullptr;

    RopeScene() {
        solverObject = &scene().CreateGameObject("Solver");
        solver = &solverObject->AddComponent<rb::RopeSolver>();
    }
    rb::Scene& scene() { return engine.ActiveScene(); }

    rb::Transform& Pole(rb::Vec3 at) {
        rb::Transform& t = scene().CreateGameObject("Pole").transform();
        t.SetPosition(at);
        return t;
    }

    Strand Make(rb::Vec3 a, rb::Vec3 b, StrandOptions o = {}) {
        Strand s;
        s.start = &Pole(a);
        s.end = &Pole(b);
        s.object = &scene().CreateGameObject("Rope");
        rb::Transform& tf = s.object->transform();
        tf.SetPosition((a + b) * 0.5f);
        // The transform must be in place before the end points are converted below. For a =
        // (0,0,0) and b = (4,0,0) the object sits at (2,0,0), and the local points become (-2,0,0)
        // and (2,0,0).
        tf.SetRotation(rb::Quat::FromToRotation(rb::Vec3::Right(), b - a));
        rb::Vec3 d = (b - a).Normalized();
        rb::Vec3 p0 = tf.InverseTransformPoint(a), p1 = tf.InverseTransformPoint(b);
        if (o.rod) {
            auto bp = TwoPointBlueprint<rb::RodBlueprint>(p0, p1, -d, d);
            auto& rod = s.object->AddComponent<rb::RodActor>();
            rod.stretchingScale = o.stretchingScale;
            rod.SetRodBlueprint(bp);
            s.actor = &rod;
            s.blueprint = bp;
        } else {
            auto bp = TwoPointBlueprint<rb::RopeBlueprint>(p0, p1, -d, d);
            auto& rope = s.object->AddComponent<rb::RopeActor>();
            rope.stretchingScale = o.stretchingScale;
            rope.SetRopeBlueprint(bp);
            s.actor = &rope;
            s.blueprint = bp;
        }
        if (o.attach) {
            s.startAttachment = &s.object->AddComponent<rb::ParticleAttachment>();
            s.endAttachment = &s.object->AddComponent<rb::ParticleAttachment>();
            s.startAttachment->target = s.start;
            s.endAttachment->target = s.end;
            s.startAttachment->particleGroup = s.blueprint->groups()[0];
            s.endAttachment->particleGroup = s.blueprint->groups()[1];
            s.endAttachment->attachmentType = o.endType;
        }
        // Parenting waits until the local end points are computed, so these depend on the object's
        // own position and rotation alone.
        tf.SetParent(&solverObject->transform());
        return s;
    }

    void Run(int frames) {
        for (int i = 0; i < frames; ++i) engine.Frame(kFrame);
    }
    // Runs until the actor sleeps; returns the frames it took, or -1.
    int RunUntilAsleep(const rb::RopeActorBase& actor, int maxFrames) {
        for (int i = 0; i < maxFrames; ++i) {
            engine.Frame(kFrame);
            // The check follows the frame, so an actor that is already asleep gives 1, not 0.
            if (actor.isSleeping()) return i + 1;
        }
        return -1;
    }
};

}  // namespace ropetest
