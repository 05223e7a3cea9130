#pragma once
// RopeSolver: the simulation settings of every rope and rod placed under its object (an actor finds
// the nearest solver among its own object and its parents). RopeSystem steps the ropes in the
// engine's physics step: extended position based dynamics with small substeps (one constraint pass
// per substep by default): rest lengths along the strand (times the actor's stretching scale),
// bending, particle attachments, and contact with a ground plane with friction.
//
// A rope whose attachments are all static and whose particles have come to rest sleeps: its step is
// skipped until an attachment target moves, an attachment or a setting changes, or Wake() is called.
#include <cstdint>
#include <vector>

#include "core/Component.h"
#include "core/Engine.h"
#include "core/Math.h"

namespace rb {

class RopeActorBase;
class ParticleAttachment;

class RopeSolver final : public Cloneable<RopeSolver> {
  public:
    Vec3 gravity{0, -9.81f, 0};
    // Substeps per physics step and constraint passes per substep.
    int substeps = 8;
    int iterations = 1;
    // Fraction of the velocity lost per second (air drag).
    float damping = 1.0f;
    // Particles never go below groundHeight + their radius.
    bool groundContact = true;
    float groundHeight = 0;
    // Coulomb friction of the ground (0 = ice).
    float friction = 0.5f;
    // A rope sleeps after sleepSteps consecutive steps with every particle slower than sleepThreshold
    // (units per second).
    float sleepThreshold = 0.02f;
    int sleepSteps = 30;

    // The settings that change the motion; actors wake when they change.
    struct Settings {
        Vec3 gravity;
        int substeps, iterations;
        float damping;
        bool groundContact;
        float groundHeight, friction;
        bool operator==(const Settings&) const = default;
    };
    Settings CurrentSettings() const {
        return {gravity, substeps, iterations, damping, groundContact, groundHeight, friction};
    }

    // The enabled actors simulated by this solver.
    std::vector<RopeActorBase*> Actors() const;
    // Wakes every actor of this solver.
    void WakeAll();
};

// Counters of the last physics step (for tests and benchmarks).
struct RopeStepStats {
    int actors = 0;     // enabled actors
    int simulated = 0;  // actors whose particles were stepped
    int sleeping = 0;   // actors skipped because they sleep
};

class RopeSystem final : public EngineSystem {
  public:
    // The system of the current engine (created on first use).
    static RopeSystem& Get() { return Engine::Current().GetSystem<RopeSystem>(); }
    static RopeSystem* Find() {
        Engine* e = Engine::CurrentOrNull();
        return e ? e->FindSystem<RopeSystem>() : nullptr;
    }

    // After the components' FixedUpdate, so that targets moved there are seen in the same step.
    int Order() const override { return 100; }
    void OnFixedStep(float fixedDt) override;
    void OnSceneUnload(Scene& scene) override;

    // Steps every enabled actor once by dt (what one physics step does).
    void Step(float dt);

    void Register(RopeActorBase& actor);
    void Unregister(RopeActorBase& actor);
    void Register(ParticleAttachment& attachment);
    void Unregister(ParticleAttachment& attachment);
    // Attachments are matched to the actor on their object before the next step.
    void MarkLinksDirty() { linksDirty = true; }

    // A paused system steps nothing: every rope keeps the shape it has. For headless runs that look at
    // no rope (the rules never read particles).
    bool paused() const { return isPaused; }
    void SetPaused(bool v) { isPaused = v; }

    const std::vector<RopeActorBase*>& actors() const { return actorList; }
    const RopeStepStats& lastStep() const { return stats; }

  private:
    void Relink();

    std::vector<RopeActorBase*> actorList;
    std::vector<ParticleAttachment*> attachmentList;
    bool linksDirty = false;
    bool isPaused = false;
    RopeStepStats stats;
};

}  // namespace rb
