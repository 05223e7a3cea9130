/*
 * Turns a blueprint into world-space particles and advances them with a compliance-based position
 * solver. Load only notes the pose; the arrays are filled by the first reader or step that calls
 * Place. FixedStep then drives everything: reload if the blueprint was regenerated, find the
 * solver, compare settings, refresh attachment pins, and call Simulate unless the strand is
 * asleep. Simulate relies on that order, because it uses the bindings and particle arrays without
 * checking indices. The state in rt carries wake requests, sleep counters and scratch buffers from
 * one step to the next, while particleVersion tells readers that positions changed.
 */
#include "rope/RopeActor.h"

#include <algorithm>
#include <cmath>

#include "core/GameObject.h"
#include "core/Transform.h"
#include "rope/ParticleAttachment.h"

namespace rb {
namespace {

// Bending compliance: kBendComplianceScale x (1 - stiffness) / stiffness, plus a floor that keeps even
// the stiffest strand elastic (a rigid bend fights the rest lengths and jitters).
constexpr float kBendComplianceScale = 2e-4f;
constexpr float kMinBendCompliance = 2e-5f;

// FixedStep wakes the strand for either change, so Moved and Rebound have the same effect there.
enum class AttachmentChange { None, Moved, Rebound };

}  // namespace

// ---------------------------------------------------------------------------------------------------
// Blueprint and particles

void RopeActorBase::AssignBlueprint(std::shared_ptr<RopeBlueprintBase> bp) {
    // Load runs even if the same blueprint is assigned again, which puts the particles back at its
    // rest shape. A null blueprint leaves the actor with no particles.
    blueprint = std::move(bp);
    Load();
}

// Empties every particle array and bumps loadCount, which makes each attachment rebind on the next
// step, since its stored indices and pins belong to the old particles. The generation is
// remembered so that FixedStep can notice a later Generate.
void RopeActorBase::Load() {
    x.clear();
    v.clear();
    invMass.clear();
    radius.clear();
    restLengths.clear();
    bends.clear();
    placePending = false;
    loadedGeneration = blueprint ? blueprint->generation() : 0;
    ++loadCount;
    ++particleVersion;
    rt.value.wakeRequested = true;
    if (!blueprint) return;
    // The particles go where the transform puts them now, whenever they are first read.
    placePose = transform().World();
    // Set only when there is a blueprint, so PlaceParticles can dereference it without a check.
    placePending = true;
}

// Const because readers trigger it, yet it writes the mutable arrays: the first read after a Load
// must not run on two threads at once. The pose is the one kept by Load, so moving the transform
// in between does not shift the particles.
void RopeActorBase::PlaceParticles() const {
    placePending = false;
    const std::vector<Vec3>& rest = blueprint->positions();
    x.reserve(rest.size());
    for (Vec3 p : rest) x.push_back(placePose.TransformPoint(p));
    v.assign(x.size(), Vec3{});
    invMass = blueprint->invMasses();
    radius = blueprint->radii();
    restLengths = blueprint->elementRestLengths();
    // Comes last because it reads both the particle count and the rest lengths.
    BuildBends();
}

void RopeActorBase::BuildBends() const {
    bends.clear();
    const int n = static_cast<int>(x.size());
    // Rest distance of each particle from the first, along the strand. Ropes are short: the
    // distances of a usual one stay on the stack.
    constexpr size_t kOnStack = 32;
    float arcOnStack[kOnStack];
    std::vector<float> arcOnHeap;
    float* arc = arcOnStack;
    if (x.size() > kOnStack) {
        arcOnHeap.resize(x.size());
        arc = arcOnHeap.data();
    }
    if (!x.empty()) arc[0] = 0.0f;
    for (size_t i = 1; i < x.size(); ++i) arc[i] = arc[i - 1] + restLengths[i - 1];
    // Covers the bends between direct neighbours; a rod adds more below and may grow the vector.
    if (n > 2) bends.reserve(static_cast<size_t>(n - 2));
    // Each bend keeps a particle where it would be on a straight strand between two particles either
    // side of it (the strand's natural shape is straight). The constraint is linear in the positions,
    // so it stays well behaved however the strand is folded, stretched or squeezed.
    auto add = [&](int a, int m, int b) {
        // With rest lengths 1 and 3 on either side of m, span is 4 and t is 0.25, so m belongs a
        // quarter of the way from a to b. If all three coincide at rest, t falls back to the
        // middle instead of dividing by zero.
        float span = arc[static_cast<size_t>(b)] - arc[static_cast<size_t>(a)];
        float t = span > 0 ? (arc[static_cast<size_t>(m)] - arc[static_cast<size_t>(a)]) / span : 0.5f;
        bends.push_back({a, m, b, t});
    };
    for (int i = 1; i + 1 < n; ++i) add(i - 1, i, i + 1);
    if (!stiffStrand()) return;
    // Rods: the same over 2, 4, 8 ... elements, so that the stiffness reaches along the whole strand.
    for (int k = 2; 2 * k < n; k *= 2)
        for (int i = k; i + k < n; ++i) add(i - k, i, i + k);
}

void RopeActorBase::SetParticlePosition(int index, Vec3 position) {
    // Any pending fill must happen first, or it would later overwrite the position set here. An
    // index out of range is ignored. A particle bound by a Static attachment returns to its pin in
    // the next simulated step.
    Place();
    if (index < 0 || index >= activeParticleCount()) return;
    x[static_cast<size_t>(index)] = position;
    v[static_cast<size_t>(index)] = Vec3{};
    ++particleVersion;
    Wake();
}

float RopeActorBase::restLength() const {
    Place();
    float sum = 0;
    for (float l : restLengths) sum += l;
    return sum * stretchingScale;
}

float RopeActorBase::CalculateLength() const {
    Place();
    float sum = 0;
    for (size_t i = 0; i + 1 < x.size(); ++i) sum += Distance(x[i], x[i + 1]);
    return sum;
}

void RopeActorBase::Teleport(Vec3 position, Quat rotation) {
    // Particles still waiting must be placed from the old pose before they can be carried along.
    Place();
    Transform& tf = transform();
    Vec3 p0 = tf.position();
    // The rotation that takes the old orientation to the new one. Particles turn about the old
    // origin and then shift: with no turn, a move from (1, 0, 0) to (5, 0, 0) takes a particle at
    // (1, -2, 0) to (5, -2, 0). Velocities are only turned, so their size stays the same.
    Quat delta = (rotation * tf.rotation().Inverse()).Normalized();
    for (size_t i = 0; i < x.size(); ++i) {
        x[i] = position + delta * (x[i] - p0);
        v[i] = delta * v[i];
    }
    tf.SetPosition(position);
    tf.SetRotation(rotation);
    ++particleVersion;
    Wake();
}

void RopeActorBase::ResetParticles() {
    if (!blueprint) return;
    Place();
    const Transform& tf = transform();
    const std::vector<Vec3>& rest = blueprint->positions();
    // Both sizes bound the loop because the blueprint may have been regenerated with another
    // particle count since the last Load.
    for (size_t i = 0; i < x.size() && i < rest.size(); ++i) {
        x[i] = tf.TransformPoint(rest[i]);
        v[i] = Vec3{};
    }
    ++particleVersion;
    Wake();
}

// ---------------------------------------------------------------------------------------------------
// Registration and solver lookup

void RopeActorBase::OnEnable() {
    RopeSystem::Get().Register(*this);
    Wake();
}

void RopeActorBase::OnDisable() {
    if (RopeSystem* sys = RopeSystem::Find()) sys->Unregister(*this);
    // Forgetting the solver forces a new lookup on the first step after the actor is enabled
    // again.
    rt.value.solver.Reset();
    rt.value.solverParent = nullptr;
}

// The pointers are kept but not owned, and each step dereferences them, so they must stay valid
// until the list is replaced. Passing an identical list does not disturb a sleeping strand.
void RopeActorBase::SetAttachments(std::vector<ParticleAttachment*> list) {
    if (list != rt.value.attachments) Wake();
    rt.value.attachments = std::move(list);
}

// Looks the solver up again only when none is held or the direct parent has changed, and wakes the
// strand if the result differs. Returns false for a missing or inactive solver, in which case the
// step leaves the particles alone.
bool RopeActorBase::ResolveSolver() {
    Runtime& r = rt.value;
    Transform* parent = transform().parent();
    RopeSolver* s = r.solver.get();
    if (!s || parent != r.solverParent) {
        RopeSolver* found = gameObject().GetComponentInParent<RopeSolver>();
        r.solverParent = parent;
        if (found != s) {
            r.solver = Ref<RopeSolver>(found);
            Wake();
        }
        s = found;
    }
    return s && s->isActiveAndEnabled();
}

// Matches by identity first, then by index. The second case serves a group object from an earlier
// Generate, which creates new groups each time: the old group of control point 2 resolves to the
// new group of control point 2. The result points into the blueprint, so use it before the next
// Generate.
const std::vector<int>* RopeActorBase::ResolveGroup(const ParticleGroup* group) const {
    if (!group || !blueprint) return nullptr;
    const auto& groups = blueprint->groups();
    for (const auto& g : groups)
        if (g.get() == group) return &g->particleIndices;
    if (group->index >= 0 && group->index < static_cast<int>(groups.size()))
        return &groups[static_cast<size_t>(group->index)]->particleIndices;
    return nullptr;
}

// ---------------------------------------------------------------------------------------------------
// The step

void RopeActorBase::FixedStep(float dt, RopeStepStats& stats) {
    Runtime& r = rt.value;
    // Must precede Place, so that a regenerated blueprint is loaded as a whole.
    if (blueprint && blueprint->generation() != loadedGeneration) Load();
    if (!ResolveSolver()) return;
    const RopeSolver& s = *r.solver.get();
    Place();
    if (x.empty()) return;

    // Taken after ResolveSolver, whose own wake request therefore counts in this same step.
    // Requests made while there is no active solver stay set until one is found.
    bool wake = r.wakeRequested;
    r.wakeRequested = false;
    RopeSolver::Settings settings = s.CurrentSettings();
    // The cached factors start at -1, so the first step of an actor with ordinary values counts as
    // a change.
    if (!(settings == r.settings) || stretchingScale != r.stretchingScale ||
        stretchCompliance != r.stretchCompliance || bendingStiffness != r.bendingStiffness) {
        r.settings = settings;
        r.stretchingScale = stretchingScale;
        r.stretchCompliance = stretchCompliance;
        r.bendingStiffness = bendingStiffness;
        wake = true;
    }

    // Attachments: rebind what changed, follow targets that moved. Only these checks run while asleep.
    bool canSleep = true;
    for (ParticleAttachment* a : r.attachments) {
        ParticleAttachment::State& st = a->state.value;
        const Transform* t = a->target.get();
        AttachmentChange change = AttachmentChange::None;
        if (t != st.boundTarget || a->particleGroup.get() != st.boundGroup ||
            a->attachmentType != st.boundType || loadCount != st.boundLoad) {
            st.boundTarget = t;
            st.boundGroup = a->particleGroup.get();
            st.boundType = a->attachmentType;
            st.boundLoad = loadCount;
            st.bindings.clear();
            st.moving = false;
            const std::vector<int>* indices = ResolveGroup(st.boundGroup);
            if (t && indices) {
                st.lastPos = t->position();
                st.lastRot = t->rotation();
                Quat inv = st.lastRot.Inverse();
                // The group's first particle goes onto the target; the others keep their places
                // relative to it, in the target's frame.
                Vec3 first;
                bool haveFirst = false;
                for (int i : *indices) {
                    // Indices outside the current particles are skipped, so the bindings hold only
                    // indices that Simulate can use directly.
                    if (i < 0 || i >= activeParticleCount()) continue;
                    Vec3 p = x[static_cast<size_t>(i)];
                    if (!haveFirst) {
                        first = p;
                        haveFirst = true;
                    }
                    // With the first particle at (0, 0, 0), a second at (0, -1, 0) and an
                    // unrotated target at (3, 2, 0), the offsets are zero and (0, -1, 0), and the
                    // pins (3, 2, 0) and (3, 1, 0).
                    Vec3 offset = inv * (p - first);
                    Vec3 pin = st.lastPos + st.lastRot * offset;
                    st.bindings.push_back({i, offset, p, pin, Vec3{}});
                }
                st.moving = true;  // from where the particles are to the target, over this step
            }
            change = AttachmentChange::Rebound;
        } else if (t && !st.bindings.empty()) {
            Vec3 pos = t->position();
            Quat rot = t->rotation();
            if (!(pos == st.lastPos) || !(rot == st.lastRot)) {
                st.lastPos = pos;
                st.lastRot = rot;
                for (auto& b : st.bindings) {
                    // The old pin becomes the start of this step's path, which Simulate divides
                    // over its substeps.
                    b.prevPin = b.pin;
                    b.pin = pos + rot * b.offset;
                }
                st.moving = true;
                change = AttachmentChange::Moved;
            } else if (st.moving) {
                // The target has stopped, so the path collapses to a point. Otherwise every later
                // step would replay the last movement.
                for (auto& b : st.bindings) b.prevPin = b.pin;
                st.moving = false;
            }
        }
        if (change != AttachmentChange::None) wake = true;
        // A bound Dynamic attachment keeps the strand awake for as long as it is bound.
        if (st.boundType == AttachmentType::Dynamic && !st.bindings.empty()) canSleep = false;
    }

    // Leaves before particleVersion is bumped, so a sleeping strand looks unchanged to renderers.
    if (r.sleeping && !wake) {
        ++stats.sleeping;
        return;
    }
    r.sleeping = false;

    Simulate(s, dt);
    ++particleVersion;
    ++r.simulatedSteps;
    ++stats.simulated;

    float maxSpeed2 = 0;
    for (size_t i = 0; i < v.size(); ++i) maxSpeed2 = std::max(maxSpeed2, v[i].SqrLength());
    // Compares squares to avoid a root: a threshold of 0.1 is tested as 0.01. The slow steps must
    // be consecutive, as one fast step resets the count, and a sleepSteps below 1 acts as 1.
    if (canSleep && maxSpeed2 < s.sleepThreshold * s.sleepThreshold) {
        if (++r.restSteps >= std::max(1, s.sleepSteps)) {
            r.sleeping = true;
            r.restSteps = 0;
            // Clears the leftover slow motion so that the strand starts from rest when woken.
            std::fill(v.begin(), v.end(), Vec3{});
        }
    } else {
        r.restSteps = 0;
    }
}

// Stiffness 1 leaves just the floor, 2e-5; 0.5 gives 2.2e-4; 0.05 gives 2e-4 * 19 + 2e-5 =
// 3.82e-3. The lower limit on stiffness avoids a division by zero; Simulate skips bends altogether
// at stiffness 0.
float RopeActorBase::BendCompliance() const {
    const float st = std::max(Clamp01(bendingStiffness), 1e-6f);
    return kBendComplianceScale * (1 - st) / st + kMinBendCompliance;
}

// Each substep predicts positions, corrects them against the constraints in turn, and derives
// velocities from the distance really covered. dt must be positive, because the compliances are
// divided by the square of the substep.
void RopeActorBase::Simulate(const RopeSolver& s, float dt) {
    Runtime& r = rt.value;
    const size_t n = x.size();
    const int substeps = std::clamp(s.substeps, 1, 64);
    const int iterations = std::clamp(s.iterations, 1, 64);
    const float h = dt / static_cast<float>(substeps);
    const float h2 = h * h;
    // Damping 0.5 with a substep of 0.005 keeps 0.9975 of the speed. The outer limit makes very
    // strong damping stop a particle instead of reversing it.
    const float damp = std::max(0.0f, 1.0f - std::max(0.0f, s.damping) * h);
    const float scale = std::max(0.0f, stretchingScale);
    const float stretchAlpha = std::max(0.0f, stretchCompliance) / h2;
    const bool tethers = stiffStrand();
    const bool bending = bendingStiffness > 0 && !bends.empty();
    const float bendAlpha = BendCompliance() / h2;
    const size_t elements = restLengths.size();

    r.prev.resize(n);
    r.pushed.resize(n);
    // Weights are inverse masses. Zeroing those of statically held particles makes them immovable
    // for every constraint, without touching invMass.
    r.weff = invMass;
    r.lambda.resize(elements);
    r.bendLambda.resize(bends.size());
    for (ParticleAttachment* a : r.attachments) {
        auto& st = a->state.value;
        if (st.boundType == AttachmentType::Static)
            for (auto& b : st.bindings) r.weff[static_cast<size_t>(b.particle)] = 0;
    }
    Vec3* px = x.data();
    Vec3* pv = v.data();
    const float* w = r.weff.data();

    for (int sub = 0; sub < substeps; ++sub) {
        // With 4 substeps f is 0.25, 0.5, 0.75 and 1, so the last one ends exactly on the pin.
        const float f = static_cast<float>(sub + 1) / static_cast<float>(substeps);
        // Predict.
        for (size_t i = 0; i < n; ++i) {
            r.prev[i] = px[i];
            r.pushed[i] = 0;
            if (w[i] > 0) {
                pv[i] = (pv[i] + s.gravity * h) * damp;
                px[i] += pv[i] * h;
            }
        }
        // Static attachments carry their particles along the target's path through the step.
        for (ParticleAttachment* a : r.attachments) {
            auto& st = a->state.value;
            if (st.boundType == AttachmentType::Static) {
                // Moved after prev is stored, so the velocity computed below is that of the
                // target.
                for (auto& b : st.bindings) px[b.particle] = Lerp(b.prevPin, b.pin, f);
            } else {
                for (auto& b : st.bindings) b.lambda = Vec3{};
            }
        }
        // Multipliers add up over the iterations of one substep and must restart at zero for the
        // next; they keep the compliance from depending on the iteration count.
        std::fill(r.lambda.begin(), r.lambda.end(), 0.0f);
        std::fill(r.bendLambda.begin(), r.bendLambda.end(), Vec3{});

        for (int it = 0; it < iterations; ++it) {
            // Rest lengths along the strand (a stiff strand's elements only resist stretching: its
            // bends keep the spacing, and a squeezed rod stays straight instead of buckling).
            for (size_t e = 0; e < elements; ++e) {
                const float wa = w[e], wb = w[e + 1];
                const float wsum = wa + wb;
                if (wsum <= 0) continue;
                Vec3 d = px[e + 1] - px[e];
                float len = d.Length();
                if (len < 1e-9f) continue;
                float c = len - restLengths[e] * scale;
                if (tethers && c < 0) continue;
                // Two particles of weight 1, 1.2 apart with rest length 1 and no compliance, give
                // c = 0.2 and dl = -0.1: each moves 0.1 towards the other.
                float dl = (-c - stretchAlpha * r.lambda[e]) / (wsum + stretchAlpha);
                r.lambda[e] += dl;
                Vec3 corr = d * (dl / len);
                px[e] -= corr * wa;
                px[e + 1] += corr * wb;
            }
            // Bends: m where a straight strand through a and b would have it.
            if (bending) {
                for (size_t k = 0; k < bends.size(); ++k) {
                    const Bend& bd = bends[k];
                    const float wa = w[bd.a], wm = w[bd.m], wb = w[bd.b];
                    const float ta = 1 - bd.t, tb = bd.t;
                    const float wsum = ta * ta * wa + tb * tb * wb + wm;
                    if (wsum <= 0) continue;
                    Vec3 c = px[bd.a] * ta + px[bd.b] * tb - px[bd.m];
                    // With weights of 1, t = 0.5 and no compliance, wsum is 1.5. A gap c of 0.3
                    // gives dl = -0.2: a and b move by -0.1 each and m by 0.2, which closes it.
                    Vec3 dl = (c + r.bendLambda[k] * bendAlpha) * (-1.0f / (wsum + bendAlpha));
                    r.bendLambda[k] += dl;
                    px[bd.a] += dl * (ta * wa);
                    px[bd.b] += dl * (tb * wb);
                    px[bd.m] -= dl * wm;
                }
            }
            // Dynamic attachments pull their particles to the target.
            for (ParticleAttachment* a : r.attachments) {
                auto& st = a->state.value;
                if (st.boundType != AttachmentType::Dynamic) continue;
                const float alpha = std::max(0.0f, a->compliance) / h2;
                for (auto& b : st.bindings) {
                    float wp = w[b.particle];
                    // Particles that a Static attachment holds, or whose inverse mass is zero, do
                    // not yield to the pull.
                    if (wp <= 0) continue;
                    Vec3 c = px[b.particle] - Lerp(b.prevPin, b.pin, f);
                    Vec3 dl = (c + b.lambda * alpha) * (-1.0f / (wp + alpha));
                    b.lambda += dl;
                    px[b.particle] += dl * wp;
                }
            }
            // The ground.
            if (s.groundContact) {
                // Runs last in the iteration, so no free particle ends it below the floor. The
                // correction is summed for the contact velocity below.
                for (size_t i = 0; i < n; ++i) {
                    if (w[i] <= 0) continue;
                    float floor = s.groundHeight + radius[i];
                    if (px[i].y < floor) {
                        r.pushed[i] += floor - px[i].y;
                        px[i].y = floor;
                    }
                }
            }
        }

        const float invH = 1.0f / h;
        const float mu = std::max(0.0f, s.friction);
        for (size_t i = 0; i < n; ++i) {
            pv[i] = (px[i] - r.prev[i]) * invH;
            if (r.pushed[i] > 0) {
                // Ground contact: no velocity from the push itself, Coulomb friction on the slide.
                float natural = pv[i].y - r.pushed[i] * invH;
                // At h = 0.01, a fall of 2 per second from the floor is pushed back by 0.02.
                // Taking that push out leaves -2, which becomes 0, so landing causes no bounce.
                pv[i].y = std::max(natural, 0.0f);
                float normalSpeed = r.pushed[i] * invH;
                float slide = std::sqrt(pv[i].x * pv[i].x + pv[i].z * pv[i].z);
                // With a normal speed of 2 and friction 0.5, a slide of up to 1 stops dead, while
                // a slide of 3 is scaled by 2/3 and keeps 2.
                if (slide <= mu * normalSpeed) {
                    pv[i].x = pv[i].z = 0;
                } else if (slide > 0) {
                    float k = 1 - mu * normalSpeed / slide;
                    pv[i].x *= k;
                    pv[i].z *= k;
                }
            }
        }
    }
}

}  // namespace rb
