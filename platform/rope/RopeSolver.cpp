/*
 * Keeps the lists of live ropes and attachments and steps the ropes once per physics step.
 * Registering or unregistering only edits a list and marks the links dirty; the next step then
 * matches attachments to actors in one go before it moves anything. A solver holds no list of its
 * own: it finds its actors by filtering the system's list. The lists hold plain pointers, so an
 * object has to unregister before it goes away.
 */
#include "rope/RopeSolver.h"

#include <algorithm>

#include "core/GameObject.h"
#include "rope/ParticleAttachment.h"
#include "rope/RopeActor.h"

namespace rb {

// An actor counts only if the nearest solver found from its object is this one, so a solver
// further down the hierarchy takes its actors away from the one above.
std::vector<RopeActorBase*> RopeSolver::Actors() const {
    std::vector<RopeActorBase*> out;
    if (RopeSystem* sys = RopeSystem::Find())
        for (RopeActorBase* a : sys->actors())
            if (a->gameObject().GetComponentInParent<RopeSolver>() == this) out.push_back(a);
    return out;
}

void RopeSolver::WakeAll() {
    for (RopeActorBase* a : Actors()) a->Wake();
}

// Each actor and attachment knows whether it is on the lists: one that is not goes to the end without
// a search through every rope of the board.
void RopeSystem::Register(RopeActorBase& actor) {
    if (!actor.rt.value.registered ||
        std::find(actorList.begin(), actorList.end(), &actor) == actorList.end())
        actorList.push_back(&actor);
    actor.rt.value.registered = true;
    linksDirty = true;
}

void RopeSystem::Unregister(RopeActorBase& actor) {
    if (actor.rt.value.registered)
        actorList.erase(std::remove(actorList.begin(), actorList.end(), &actor), actorList.end());
    actor.rt.value.registered = false;
    actor.rt.value.attachments.clear();
    linksDirty = true;
}

void RopeSystem::Register(ParticleAttachment& attachment) {
    bool& registered = attachment.state.value.registered;
    if (!registered ||
        std::find(attachmentList.begin(), attachmentList.end(), &attachment) == attachmentList.end())
        attachmentList.push_back(&attachment);
    registered = true;
    linksDirty = true;
}

void RopeSystem::Unregister(ParticleAttachment& attachment) {
    bool& registered = attachment.state.value.registered;
    if (registered)
        attachmentList.erase(std::remove(attachmentList.begin(), attachmentList.end(), &attachment),
                             attachmentList.end());
    registered = false;
    linksDirty = true;
}

void RopeSystem::Relink() {
    // Cleared first, so that a change made during the SetAttachments calls below marks the links
    // again for the next step.
    linksDirty = false;
    std::vector<std::vector<ParticleAttachment*>> lists(actorList.size());
    for (ParticleAttachment* a : attachmentList) {
        RopeActorBase* actor = a->gameObject().GetComponent<RopeActorBase>();
        // The list's size stands for "no registered actor"; such an attachment loses its actor and
        // bindings below.
        size_t slot = actorList.size();
        if (actor && actor->registered())
            slot =
                static_cast<size_t>(std::find(actorList.begin(), actorList.end(), actor) - actorList.begin());
        if (slot < actorList.size()) {
            lists[slot].push_back(a);
            if (a->state.value.actor.get() != actor) {
                a->state.value.actor = Ref<RopeActorBase>(actor);
                a->state.value.boundLoad = ~uint64_t{0};
            }
        } else {
            a->state.value.actor.Reset();
            a->state.value.bindings.clear();
        }
    }
    // Actors without attachments get an empty list too, which drops the pointers they held before.
    for (size_t i = 0; i < actorList.size(); ++i) actorList[i]->SetAttachments(std::move(lists[i]));
}

void RopeSystem::Step(float dt) {
    // Has to come before the loop: FixedStep would otherwise work with attachments that have since
    // been unregistered.
    if (linksDirty) Relink();
    stats = {};
    stats.actors = static_cast<int>(actorList.size());
    for (size_t i = 0; i < actorList.size(); ++i) actorList[i]->FixedStep(dt, stats);
}

void RopeSystem::OnFixedStep(float fixedDt) {
    // Links marked while paused stay marked until the next Step. A direct call of Step ignores the
    // pause.
    if (!isPaused) Step(fixedDt);
}

void RopeSystem::OnSceneUnload(Scene& /*scene*/) {
    // The scene's components unregister as they go; nothing of it may be stepped again.
    for (RopeActorBase* a : actorList) a->rt.value.registered = false;
    // With the flags cleared, a later Unregister skips its search of the list.
    for (ParticleAttachment* a : attachmentList) a->state.value.registered = false;
    actorList.clear();
    attachmentList.clear();
    linksDirty = false;
}

}  // namespace rb
