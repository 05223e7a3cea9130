#pragma once
// ParticleAttachment: binds the particles of one group of the actor on the same object to a target
// transform. It binds on the first step after its target, group or type is set (or after the actor
// reloads its particles): the group's first particle goes onto the target's position, any others keep
// their places relative to it in the target's frame (position and rotation, not scale).
//   Static:  the particles are moved with the target exactly, as if infinitely heavy.
//   Dynamic: a stiff pull of the particles towards the target (`compliance` 0 = as stiff as static).
//            A rope with a bound dynamic attachment never sleeps: it is being dragged.
// A target that moves is followed in the next physics step, spread over its substeps (a particle that
// is bound away from its target is carried there over the first step). The group is looked up in the
// actor's blueprint; a group of another blueprint is matched by its index.
#include <memory>
#include <vector>

#include "core/Component.h"
#include "core/Math.h"
#include "core/Object.h"
#include "core/Transform.h"
#include "rope/RopeActor.h"
#include "rope/RopeBlueprint.h"

namespace rb {

enum class AttachmentType { Static = 0, Dynamic = 1 };

class ParticleAttachment final : public Cloneable<ParticleAttachment> {
  public:
    Ref<Transform> target;
    std::shared_ptr<ParticleGroup> particleGroup;
    AttachmentType attachmentType = AttachmentType::Static;
    // Dynamic attachments only: softness of the pull (0 = rigid).
    float compliance = 0;

    // The actor on this object that the attachment acts on (nullptr until linked).
    RopeActorBase* actor() const { return state.value.actor.get(); }
    bool isBound() const { return !state.value.bindings.empty(); }
    // Particle indices currently held.
    std::vector<int> boundParticles() const;
    // The world point particle `k` of the group is held at (after the last step).
    Vec3 PinPoint(int k) const { return state.value.bindings[static_cast<size_t>(k)].pin; }

    void OnEnable() override;
    void OnDisable() override;
    void RemapReferences(const CloneMap& map) override { map.Remap(target); }

  private:
    friend class RopeActorBase;
    friend class RopeSystem;
    struct Binding {
        int particle;
        Vec3 offset;   // from the target's position, in its rotation frame
        Vec3 prevPin;  // pin point at the start of the step
        Vec3 pin;      // pin point at the end of the step
        Vec3 lambda;   // dynamic: accumulated impulse of the substep
    };
    struct State {
        Ref<RopeActorBase> actor;
        const Transform* boundTarget = nullptr;
        const ParticleGroup* boundGroup = nullptr;
        AttachmentType boundType = AttachmentType::Static;
        uint64_t boundLoad = ~uint64_t{0};
        Vec3 lastPos;
        Quat lastRot;
        bool moving = false;
        // On the rope system's list of attachments.
        bool registered = false;
        std::vector<Binding> bindings;
    };
    detail::Fresh<State> state;
};

}  // namespace rb
