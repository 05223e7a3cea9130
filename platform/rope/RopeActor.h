#pragma once
// Rope and rod actors: the simulated particles of one strand. Giving an actor a blueprint places the
// blueprint's particles in the world through the actor's transform at that moment; from then on the
// particles live in world space. (The copy of the blueprint's arrays is made when the particles are
// first read or stepped, from the pose kept at that moment: a rope that nothing reads, such as one
// of the match simulator's, never pays for it.) and the nearest RopeSolver among the actor's object and its
// parents simulates them (an actor that is not under a solver keeps its particles where they are). Keep the
// actor's scale at 1: rest lengths are the blueprint's own.
//
//   auto& rope = go.AddComponent<rb::RopeActor>();
//   rope.stretchingScale = 2;          // rest lengths x 2: slack
//   rope.SetRopeBlueprint(blueprint);  // particles appear now, world = transform x blueprint frame
//   go.transform().SetParent(&solverObject.transform());
//
// The strand's natural shape is straight. Bending constraints hold each particle where a straight
// strand through its neighbours would put it, with a compliance set by `bendingStiffness`: a rope
// has a little of it; a rod has the most, the same constraints over 2, 4, 8 ... elements so that the
// stiffness reaches along the whole strand, and elements that resist stretching but not squeezing
// (its bends keep the spacing), so a rod stays straight between its attachments and looks stiff.
#include <cstdint>
#include <memory>
#include <vector>

#include "core/Component.h"
#include "core/Math.h"
#include "core/Object.h"
#include "core/Transform.h"
#include "rope/RopeBlueprint.h"
#include "rope/RopeSolver.h"

namespace rb {

class ParticleAttachment;

namespace detail {
// Runtime state that a copy of the component starts afresh (a clone is a new, unlinked object).
template <class T>
struct Fresh {
    T value{};
    Fresh() = default;
    Fresh(const Fresh&) {}
    Fresh& operator=(const Fresh&) { return *this; }
};
}  // namespace detail

class RopeActorBase : public Component {
  public:
    // Factor on every rest length (2 = twice as long as the path it was made from).
    float stretchingScale = 1;
    // Softness of the rest lengths (0 = inextensible).
    float stretchCompliance = 0;
    // Resistance to bending: 0 = a free hinge at each particle, 1 = as stiff as the solver allows.
    float bendingStiffness = 0.05f;

    const std::shared_ptr<RopeBlueprintBase>& sharedBlueprint() const { return blueprint; }

    // Particles (world space).
    int activeParticleCount() const {
        Place();
        return static_cast<int>(x.size());
    }
    // Active particles plus the blueprint's pooled capacity.
    int particleCount() const { return blueprint ? activeParticleCount() + blueprint->pooledParticles : 0; }
    int elementCount() const {
        Place();
        return static_cast<int>(restLengths.size());
    }
    const std::vector<Vec3>& positions() const {
        Place();
        return x;
    }
    const std::vector<Vec3>& velocities() const {
        Place();
        return v;
    }
    const std::vector<float>& radii() const {
        Place();
        return radius;
    }
    const std::vector<float>& invMasses() const {
        Place();
        return invMass;
    }
    Vec3 GetParticlePosition(int index) const {
        Place();
        return x[static_cast<size_t>(index)];
    }
    // Moves one particle (and stops it); wakes the rope.
    void SetParticlePosition(int index, Vec3 position);

    // Sum of the blueprint's element rest lengths times the stretching scale.
    float restLength() const;
    // Length of the strand as it is now.
    float CalculateLength() const;

    bool isSleeping() const { return rt.value.sleeping; }
    void Wake() { rt.value.wakeRequested = true; }

    // Moves the actor's transform and its particles with it, keeping the particles' shape and speed.
    void Teleport(Vec3 position, Quat rotation);
    // Puts the particles back at the blueprint's rest shape under the current transform, at rest.
    void ResetParticles();

    // The solver simulating this actor (nullptr until the actor is under one).
    RopeSolver* solver() const { return rt.value.solver.get(); }
    // Changes whenever a particle position changes; renderers rebuild only when it does.
    uint64_t version() const { return particleVersion; }
    // Physics steps in which this actor's particles were simulated.
    uint64_t simulatedSteps() const { return rt.value.simulatedSteps; }
    const std::vector<ParticleAttachment*>& attachments() const { return rt.value.attachments; }

    void OnEnable() override;
    void OnDisable() override;

  protected:
    RopeActorBase() = default;
    RopeActorBase(const RopeActorBase&) = default;
    void AssignBlueprint(std::shared_ptr<RopeBlueprintBase> bp);
    // Rods: bends over 2, 4, 8 ... elements as well, so that the whole strand keeps straight, and
    // elements that resist stretching only.
    virtual bool stiffStrand() const { return false; }

  private:
    friend class ParticleAttachment;
    friend class RopeSystem;
    struct Bend {
        int a, m, b;
        float t;  // rest place of m between a (0) and b (1)
    };
    // Called by RopeSystem.
    void FixedStep(float dt, RopeStepStats& stats);
    void SetAttachments(std::vector<ParticleAttachment*> list);
    bool registered() const { return rt.value.registered; }

    struct Runtime {
        Ref<RopeSolver> solver;
        Transform* solverParent = nullptr;  // the parent the solver was looked up under
        std::vector<ParticleAttachment*> attachments;
        RopeSolver::Settings settings{};
        float stretchingScale = -1, stretchCompliance = -1, bendingStiffness = -1;
        bool registered = false;
        bool wakeRequested = true;
        bool sleeping = false;
        int restSteps = 0;
        uint64_t simulatedSteps = 0;
        // Scratch of the step.
        std::vector<Vec3> prev;
        std::vector<float> weff, pushed, lambda;
        std::vector<Vec3> bendLambda;
    };

    void Load();
    // Copies the blueprint's particles into place if a Load is still waiting for it.
    void Place() const {
        if (placePending) PlaceParticles();
    }
    void PlaceParticles() const;
    bool ResolveSolver();
    void Simulate(const RopeSolver& s, float dt);
    void BuildBends() const;
    float BendCompliance() const;
    const std::vector<int>* ResolveGroup(const ParticleGroup* group) const;

    std::shared_ptr<RopeBlueprintBase> blueprint;
    uint64_t loadedGeneration = 0;
    uint64_t loadCount = 0;  // attachments rebind when the particles are reloaded
    uint64_t particleVersion = 0;
    // The particles, filled on first use after a Load (see Place): mutable so that const readers
    // can fill them.
    mutable bool placePending = false;
    mutable Transform::WorldPose placePose{};
    mutable std::vector<Vec3> x, v;
    mutable std::vector<float> invMass, radius, restLengths;
    mutable std::vector<Bend> bends;
    detail::Fresh<Runtime> rt;
};

class RopeActor final : public Cloneable<RopeActor, RopeActorBase> {
  public:
    std::shared_ptr<RopeBlueprint> ropeBlueprint() const {
        return std::static_pointer_cast<RopeBlueprint>(sharedBlueprint());
    }
    // Instantiates the blueprint's particles now (nullptr removes them).
    void SetRopeBlueprint(std::shared_ptr<RopeBlueprint> bp) { AssignBlueprint(std::move(bp)); }
};

class RodActor final : public Cloneable<RodActor, RopeActorBase> {
  public:
    RodActor() { bendingStiffness = 1; }
    std::shared_ptr<RodBlueprint> rodBlueprint() const {
        return std::static_pointer_cast<RodBlueprint>(sharedBlueprint());
    }
    // Instantiates the blueprint's particles now (nullptr removes them).
    void SetRodBlueprint(std::shared_ptr<RodBlueprint> bp) { AssignBlueprint(std::move(bp)); }

  protected:
    bool stiffStrand() const override { return true; }
};

}  // namespace rb
