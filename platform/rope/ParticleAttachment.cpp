/*
 * Keeps an attachment entered with the rope system while it is enabled, and on disabling drops its
 * actor link and bindings so that nothing stale is held.
 */
#include "rope/ParticleAttachment.h"

#include "rope/RopeSolver.h"

namespace rb {

// In binding order, so entry k is the particle that PinPoint(k) speaks of; empty while unbound.
std::vector<int> ParticleAttachment::boundParticles() const {
    std::vector<int> out;
    for (const Binding& b : state.value.bindings) out.push_back(b.particle);
    return out;
}

void ParticleAttachment::OnEnable() {
    RopeSystem::Get().Register(*this);
}

void ParticleAttachment::OnDisable() {
    // Find can give null; then there is no list to leave, and the state below is cleared all the
    // same.
    if (RopeSystem* sys = RopeSystem::Find()) sys->Unregister(*this);
    State& st = state.value;
    st.actor.Reset();
    // From here isBound() is false and PinPoint has no valid index.
    st.bindings.clear();
    // Bind afresh when enabled again.
    st.boundLoad = ~uint64_t{0};
}

}  // namespace rb
