#include "render/SceneBatcher.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <span>
#include <string_view>

#include "core/GameObject.h"
#include "core/Scene.h"
#include "core/Transform.h"
#include "physics/Camera.h"
#include "render/MeshRenderer.h"

namespace rb {

namespace {

float Det3(const Mat4& m) {
    return m.m[0][0] * (m.m[1][1] * m.m[2][2] - m.m[2][1] * m.m[1][2]) -
           m.m[1][0] * (m.m[0][1] * m.m[2][2] - m.m[2][1] * m.m[0][2]) +
           m.m[2][0] * (m.m[0][1] * m.m[1][2] - m.m[1][1] * m.m[0][2]);
}

struct Entry {
    std::shared_ptr<const Mesh> mesh;
    std::shared_ptr<const Material> material;
    InstanceData instance;
    const void* source = nullptr;
    bool receive = true, cast = true;
    bool single = true;      // one renderer (not one pose of many): may be merged
    bool stillPose = false;  // a pose of MeshInstances::mergeWhenStill: may be merged whatever its group
    bool ambient = false;    // under an object tagged with Options::ambientTag
};

struct GroupKey {
    uint64_t mesh;
    const Material* material;
    bool receive;
    bool operator==(const GroupKey&) const = default;
};
struct GroupKeyHash {
    size_t operator()(const GroupKey& k) const {
        return std::hash<uint64_t>()(k.mesh) * 31 ^ std::hash<const void*>()(k.material) ^
               (k.receive ? 1 : 0);
    }
};

struct Group {
    std::shared_ptr<const Mesh> mesh;
    std::shared_ptr<const Material> material;
    bool receive = true;
    std::vector<size_t> entries;
};

// The work lists of one Build, kept between frames so that a steady frame allocates nothing once
// they have grown to the scene's size. Lookup tables keep their keys and mark the frame that used
// them, instead of being emptied.
struct Stamped {
    size_t index = 0;
    uint64_t frame = 0;
};
struct Work {
    std::vector<Entry> entries;
    std::vector<Group> opaqueGroups;
    size_t groupCount = 0;
    std::unordered_map<GroupKey, Stamped, GroupKeyHash> index;
    std::vector<size_t> transparentEntries;
    std::vector<bool> mergedEntry;
    std::vector<std::pair<float, size_t>> order;
    std::vector<std::pair<std::shared_ptr<const Mesh>, std::vector<InstanceData>>> byMesh;
    size_t byMeshCount = 0;
    std::unordered_map<uint64_t, Stamped> meshIndex;
    uint64_t frame = 0;

    void Begin() {
        ++frame;
        entries.clear();
        for (size_t i = 0; i < groupCount; ++i) {
            opaqueGroups[i].entries.clear();
            opaqueGroups[i].mesh.reset();
            opaqueGroups[i].material.reset();
        }
        groupCount = 0;
        transparentEntries.clear();
        order.clear();
        for (size_t i = 0; i < byMeshCount; ++i) {
            byMesh[i].first.reset();
            byMesh[i].second.clear();
        }
        byMeshCount = 0;
        // Keys of meshes and materials gone for good would pile up: forget the old ones now and then.
        if (frame % 600 == 0) {
            std::erase_if(index, [&](const auto& kv) { return frame - kv.second.frame > 600; });
            std::erase_if(meshIndex, [&](const auto& kv) { return frame - kv.second.frame > 600; });
        }
    }
    // Slot `key` of a stamped table: fresh when it was not used yet this frame.
    template <class Map, class Key>
    static bool Slot(Map& map, const Key& key, uint64_t frame, size_t next, size_t& index) {
        Stamped& st = map[key];
        if (st.frame == frame) {
            index = st.index;
            return false;
        }
        st.frame = frame;
        st.index = next;
        index = next;
        return true;
    }
};
Work& Scratch() {
    thread_local Work w;
    return w;
}

void Collect(const Transform& t, int mask, std::string_view ambientTag, bool ambient,
             std::vector<Entry>& out) {
    const GameObject& go = t.gameObject();
    if (!go.activeInHierarchy() || go.isTemplate() || go.destroyPending()) return;
    ambient = ambient || (!ambientTag.empty() && go.CompareTag(ambientTag));
    const bool inMask = (mask & LayerMask::Bit(go.layer)) != 0;
    if (inMask) {
        for (const auto& c : go.Components()) {
            if (!c->enabled() || c->destroyPending()) continue;
            if (auto* r = ComponentCast<const MeshRenderer>(c.get())) {
                if (!r->visible || !r->mesh || r->mesh->indices.empty()) continue;
                Entry e;
                e.mesh = r->mesh;
                e.material = r->sharedMaterial ? r->sharedMaterial : Material::Default();
                e.instance.model = r->meshInWorldSpace ? Mat4::Identity() : t.localToWorldMatrix();
                e.instance.color = r->color;
                e.source = r;
                e.receive = r->receiveShadows;
                e.cast = r->castShadows;
                e.ambient = ambient;
                out.push_back(std::move(e));
            } else if (auto* mi = ComponentCast<const MeshInstances>(c.get())) {
                if (!mi->visible || !mi->mesh || mi->mesh->indices.empty() || mi->instances().empty())
                    continue;
                const Mat4 world = t.localToWorldMatrix();
                auto mat = mi->sharedMaterial ? mi->sharedMaterial : Material::Default();
                for (const MeshInstances::Instance& inst : mi->instances()) {
                    Entry e;
                    e.mesh = mi->mesh;
                    e.material = mat;
                    e.instance.model = world * inst.localMatrix;
                    e.instance.color = inst.color;
                    // Each pose is its own member of a merged mesh, still or moving on its own.
                    e.source = mi->mergeWhenStill ? static_cast<const void*>(&inst) : mi;
                    e.receive = mi->receiveShadows;
                    e.cast = mi->castShadows;
                    e.single = false;
                    e.stillPose = mi->mergeWhenStill;
                    e.ambient = ambient;
                    out.push_back(std::move(e));
                }
            }
        }
    }
    for (const Transform* ch : t.Children()) Collect(*ch, mask, ambientTag, ambient, out);
}

Vec3 TransformNormal(const Mat4& inv, Vec3 n) {
    // Inverse transpose of the upper 3 x 3: row r of the result is column r of the inverse.
    return Vec3{inv.m[0][0] * n.x + inv.m[0][1] * n.y + inv.m[0][2] * n.z,
                inv.m[1][0] * n.x + inv.m[1][1] * n.y + inv.m[1][2] * n.z,
                inv.m[2][0] * n.x + inv.m[2][1] * n.y + inv.m[2][2] * n.z}
        .Normalized();
}

Color Mul(Color a, Color b) {
    return {a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a};
}

}  // namespace

DepthRange VisibleDepthRange(const Bounds& box, const Mat4& toView, float tanHalfX, float tanHalfY) {
    // The box's six faces clipped against the pyramid's four sides and a plane just in front of the
    // eye; the depth is linear, so its extremes over what is left are at the clipped polygons' corners.
    // An eye inside the box sees it from the eye on (a face-free corner of what is left).
    const Vec3 c = box.center, e = box.extents;
    const Vec3 eye = toView.Inverse().MultiplyPoint({0, 0, 0}) - c;
    const bool eyeInside = std::fabs(eye.x) <= e.x && std::fabs(eye.y) <= e.y && std::fabs(eye.z) <= e.z;
    Vec3 corner[8];
    for (int i = 0; i < 8; ++i)
        corner[i] =
            toView.MultiplyPoint(c + Vec3{(i & 1) ? e.x : -e.x, (i & 2) ? e.y : -e.y, (i & 4) ? e.z : -e.z});
    static constexpr int faces[6][4] = {{0, 2, 6, 4}, {1, 3, 7, 5}, {0, 1, 5, 4},
                                        {2, 3, 7, 6}, {0, 1, 3, 2}, {4, 5, 7, 6}};
    // Inside when a*x + b*y + d*(-z) + k >= 0.
    struct Plane {
        float a, b, d, k;
    };
    const Plane planes[5] = {{-1, 0, tanHalfX, 0},
                             {1, 0, tanHalfX, 0},
                             {0, -1, tanHalfY, 0},
                             {0, 1, tanHalfY, 0},
                             {0, 0, 1, -1e-4f}};
    DepthRange r;
    for (const auto& face : faces) {
        Vec3 poly[12], next[12];
        int n = 4;
        for (int i = 0; i < 4; ++i) poly[i] = corner[face[i]];
        for (const Plane& p : planes) {
            int m = 0;
            for (int i = 0; i < n; ++i) {
                const Vec3 a = poly[i], b = poly[(i + 1) % n];
                const float da = p.a * a.x + p.b * a.y - p.d * a.z + p.k;
                const float db = p.a * b.x + p.b * b.y - p.d * b.z + p.k;
                if (da >= 0) next[m++] = a;
                if ((da >= 0) != (db >= 0)) next[m++] = a + (b - a) * (da / (da - db));
            }
            n = m;
            for (int i = 0; i < n; ++i) poly[i] = next[i];
            if (n == 0) break;
        }
        for (int i = 0; i < n; ++i) {
            const float depth = -poly[i].z;
            if (r.empty) r = {depth, depth, false};
            r.nearest = std::min(r.nearest, depth);
            r.farthest = std::max(r.farthest, depth);
        }
    }
    if (eyeInside) r = {0, r.empty ? 0 : r.farthest, false};
    return r;
}

void SceneFrame::Clear() {
    hasLight = false;
    shadows = false;
    instances.clear();
    ambientInstances.clear();
    opaque.clear();
    transparent.clear();
    shadowInstances.clear();
    shadowCasters.clear();
    texts.clear();
    renderers = 0;
    mergedMembers = 0;
    triangles = 0;
}

bool SceneBatcher::Member::operator==(const Member& o) const {
    return source == o.source && meshId == o.meshId && meshVersion == o.meshVersion && color == o.color &&
           std::memcmp(&model, &o.model, sizeof(Mat4)) == 0;
}

bool SceneBatcher::IsHot(const Member& m) {
    auto [it, fresh] = heat.try_emplace(m.source);
    Heat& h = it->second;
    if (!fresh && !(h.last == m)) h.changedFrame = frameNo;
    h.last = m;
    h.seenFrame = frameNo;
    return h.changedFrame != 0 && frameNo - h.changedFrame < static_cast<uint64_t>(opts.hotFrames);
}

void SceneBatcher::Rebuild(MergeGroup& g, const std::vector<std::pair<const Mesh*, InstanceData>>& parts) {
    ++rebuilds;
    Mesh& m = *g.mesh;
    m.positions.clear();
    m.normals.clear();
    m.uvs.clear();
    m.colors.clear();
    m.indices.clear();
    for (const auto& [src, inst] : parts) {
        const uint32_t base = static_cast<uint32_t>(m.positions.size());
        const Mat4 inv = inst.model.Inverse();
        const size_t n = src->positions.size();
        for (size_t i = 0; i < n; ++i) {
            m.positions.push_back(inst.model.MultiplyPoint(src->positions[i]));
            m.normals.push_back(TransformNormal(inv, i < src->normals.size() ? src->normals[i] : Vec3::Up()));
            m.uvs.push_back(i < src->uvs.size() ? src->uvs[i] : Vec2{});
            m.colors.push_back(i < src->colors.size() ? Mul(src->colors[i], inst.color) : inst.color);
        }
        for (uint32_t idx : src->indices) m.indices.push_back(base + idx);
    }
    m.MarkChanged();
}

void SceneBatcher::FitShadow(const Bounds& casters, const Camera& /*camera*/) {
    Vec3 d = out.lightDirection;
    Vec3 up = std::fabs(d.y) > 0.99f ? Vec3{0, 0, 1} : Vec3{0, 1, 0};
    Vec3 c = casters.center;
    float radius = casters.extents.Length() + 1.0f;
    out.lightView = Mat4::LookAt(c - d * (radius * 2), c, up);
    Vec3 lo{1e30f, 1e30f, 1e30f}, hi{-1e30f, -1e30f, -1e30f};
    for (int i = 0; i < 8; ++i) {
        Vec3 e = casters.extents;
        Vec3 p = c + Vec3{(i & 1) ? e.x : -e.x, (i & 2) ? e.y : -e.y, (i & 4) ? e.z : -e.z};
        Vec3 q = out.lightView.MultiplyPoint(p);
        lo = {std::min(lo.x, q.x), std::min(lo.y, q.y), std::min(lo.z, q.z)};
        hi = {std::max(hi.x, q.x), std::max(hi.y, q.y), std::max(hi.z, q.z)};
    }
    // A little room so that soft edges are not cut at the map border.
    float mx = (hi.x - lo.x) * 0.03f + 0.25f, my = (hi.y - lo.y) * 0.03f + 0.25f;
    out.lightProjection = Mat4::Ortho(lo.x - mx, hi.x + mx, lo.y - my, hi.y + my, -hi.z - 0.5f, -lo.z + 0.5f);
    out.lightViewProjection = out.lightProjection * out.lightView;
}

namespace {

// Narrows the camera's clip planes to the depth of what is in view, with a margin, so that the depth
// buffer's steps are spent on the board and not on the empty space in front of the camera: with the
// near plane at the camera's 0.3 a 16-bit step is about 3 cm at 25 m, enough for the ground fills just
// above the ground to fight with it. The near plane never moves past anything in view (tested on the
// part of each renderer's box inside the view), and never comes closer than the camera's own.
void FitDepthRange(const std::vector<Entry>& entries, const Camera& camera, SceneFrame& out) {
    out.depthNear = camera.nearClipPlane;
    out.depthFar = camera.farClipPlane;
    if (camera.orthographic || entries.empty()) return;
    constexpr float kDegToRad = 3.14159265358979f / 180.0f;
    // A little wider than the view, so that nothing just at its border is cut.
    const float ty = std::tan(camera.fieldOfView * 0.5f * kDegToRad) * 1.02f;
    const float tx = ty * camera.aspect();
    float lo = 0, hi = 0;
    bool any = false;
    for (const Entry& e : entries) {
        const Mat4 toView = out.view * e.instance.model;
        const Bounds vb = TransformBounds(e.mesh->bounds(), toView);
        // A box whose whole depth lies within the range found so far cannot widen it.
        if (any && -(vb.center.z + vb.extents.z) >= lo && -(vb.center.z - vb.extents.z) <= hi) continue;
        const DepthRange d = VisibleDepthRange(e.mesh->bounds(), toView, tx, ty);
        if (d.empty) continue;
        lo = any ? std::min(lo, d.nearest) : d.nearest;
        hi = any ? std::max(hi, d.farthest) : d.farthest;
        any = true;
    }
    if (!any) return;
    out.depthNear = std::max(camera.nearClipPlane, lo * 0.9f - 0.05f);
    out.depthFar = std::clamp(hi * 1.05f + 0.5f, out.depthNear + 0.5f,
                              std::max(camera.farClipPlane, out.depthNear + 0.5f));
    out.projection = Mat4::Perspective(camera.fieldOfView, camera.aspect(), out.depthNear, out.depthFar);
    out.viewProjection = out.projection * out.view;
}

}  // namespace

const SceneFrame& SceneBatcher::Build(Scene& scene, const Camera& camera) {
    out.Clear();
    ++frameNo;

    out.view = camera.worldToCameraMatrix();
    out.projection = camera.projectionMatrix();
    out.cameraProjection = out.projection;
    out.viewProjection = out.projection * out.view;
    out.viewMirrored = Det3(out.view) < 0;
    out.cameraPosition = camera.transform().position();
    out.cameraForward = camera.transform().forward();
    out.clearColor = camera.backgroundColor;
    out.settings = RenderSettings::Current();

    const Light* light = Light::Find(scene);
    if (light) {
        out.hasLight = true;
        out.lightDirection = light->transform().forward().Normalized();
        out.lightColor = light->color;
        out.lightIntensity = light->intensity;
        out.shadowStrength = Clamp01(light->shadowStrength);
        out.shadowSoftness = std::max(0.0f, light->shadowSoftness);
    }
    const bool wantShadows = light && light->shadows && out.shadowStrength > 0;

    Work& w = Scratch();
    w.Begin();
    std::vector<Entry>& entries = w.entries;
    for (GameObject* root : scene.RootsView())
        Collect(root->transform(), camera.cullingMask, opts.ambientTag, false, entries);
    out.renderers = static_cast<int>(entries.size());
    FitDepthRange(entries, camera, out);

    // Opaque groups in first-seen order; transparent entries aside.
    std::vector<size_t>& transparentEntries = w.transparentEntries;
    for (size_t i = 0; i < entries.size(); ++i) {
        const Entry& e = entries[i];
        if (e.material->transparent) {
            transparentEntries.push_back(i);
            continue;
        }
        size_t g = 0;
        if (Work::Slot(w.index, GroupKey{e.mesh->id(), e.material.get(), e.receive}, w.frame, w.groupCount,
                       g)) {
            if (w.opaqueGroups.size() <= g) w.opaqueGroups.emplace_back();
            Group& group = w.opaqueGroups[g];
            group.mesh = e.mesh;
            group.material = e.material;
            group.receive = e.receive;
            ++w.groupCount;
        }
        w.opaqueGroups[g].entries.push_back(i);
    }
    const auto opaqueGroups = std::span<Group>(w.opaqueGroups.data(), w.groupCount);

    // Merging: single small meshes per material that have been still for a while.
    std::vector<std::pair<MergeKey, Pending>>& merges = pendingMerges;
    for (auto& [key, pending] : merges) pending.entries.clear();
    size_t mergeCount = 0;
    std::vector<bool>& mergedEntry = w.mergedEntry;
    mergedEntry.assign(entries.size(), false);
    if (opts.mergeSmallMeshes) {
        for (Group& g : opaqueGroups) {
            for (size_t i : g.entries) {
                const Entry& e = entries[i];
                // A renderer of a mesh of its own, or a still pose of instances that ask for it.
                if (!(e.stillPose || (e.single && g.entries.size() == 1))) continue;
                if (e.mesh->vertexCount() > opts.mergeVertexLimit) continue;
                Member m{e.source, e.mesh->id(), e.mesh->version(), e.instance.model, e.instance.color};
                if (IsHot(m)) continue;
                MergeKey key{e.material.get(), e.receive, e.cast && wantShadows};
                auto it =
                    std::find_if(merges.begin(), merges.begin() + static_cast<std::ptrdiff_t>(mergeCount),
                                 [&](auto& p) { return p.first == key; });
                if (it == merges.begin() + static_cast<std::ptrdiff_t>(mergeCount)) {
                    if (merges.size() <= mergeCount) merges.emplace_back();
                    it = merges.begin() + static_cast<std::ptrdiff_t>(mergeCount++);
                    it->first = key;
                    it->second.material = e.material;
                    it->second.entries.clear();
                }
                it->second.entries.push_back(i);
            }
        }
        // A material with one candidate draws it as it is (its slot moves past the used ones).
        size_t kept = 0;
        for (size_t i = 0; i < mergeCount; ++i)
            if (merges[i].second.entries.size() >= 2) std::swap(merges[kept++], merges[i]);
        mergeCount = kept;
        for (size_t m = 0; m < mergeCount; ++m)
            for (size_t i : merges[m].second.entries) mergedEntry[i] = true;
    }
    const auto usedMerges = std::span(merges.data(), mergeCount);

    // Opaque batches.
    for (const Group& g : opaqueGroups) {
        // The group's entries not drawn through a merged mesh.
        DrawBatch b{g.mesh, g.material, out.instances.size(), 0, g.receive, false};
        for (size_t i : g.entries) {
            if (mergedEntry[i]) continue;
            out.instances.push_back(entries[i].instance);
            out.ambientInstances.push_back(entries[i].ambient);
            ++b.instanceCount;
        }
        if (b.instanceCount == 0) continue;
        out.triangles += g.mesh->triangleCount() * b.instanceCount;
        out.opaque.push_back(std::move(b));
    }
    for (auto& [key, pending] : usedMerges) {
        MergeGroup& mg = groups[key];
        mg.lastUsed = frameNo;
        std::vector<Member>& members = mergeMembers;
        std::vector<std::pair<const Mesh*, InstanceData>>& parts = mergeParts;
        members.clear();
        parts.clear();
        for (size_t i : pending.entries) {
            const Entry& e = entries[i];
            members.push_back(
                {e.source, e.mesh->id(), e.mesh->version(), e.instance.model, e.instance.color});
            parts.push_back({e.mesh.get(), e.instance});
        }
        if (members != mg.members) {
            Rebuild(mg, parts);
            mg.members = members;
        }
        DrawBatch b{mg.mesh, pending.material, out.instances.size(), 1, key.receive, true};
        out.instances.push_back({Mat4::Identity(), Color::White()});
        out.ambientInstances.push_back(false);
        out.triangles += mg.mesh->triangleCount();
        out.mergedMembers += static_cast<int>(pending.entries.size());
        out.opaque.push_back(std::move(b));
    }
    // Forget merge groups and heat records that have not been used for a while.
    for (auto it = groups.begin(); it != groups.end();)
        it = frameNo - it->second.lastUsed > 120 ? groups.erase(it) : std::next(it);
    if (frameNo % 60 == 0)
        for (auto it = heat.begin(); it != heat.end();)
            it = frameNo - it->second.seenFrame > 120 ? heat.erase(it) : std::next(it);

    // Transparent: back to front within each render queue; neighbours with the same look share a batch.
    std::vector<std::pair<float, size_t>>& order = w.order;
    for (size_t i : transparentEntries) {
        const Entry& e = entries[i];
        Vec3 c = TransformBounds(e.mesh->bounds(), e.instance.model).center;
        order.push_back({Dot(c - out.cameraPosition, out.cameraForward), i});
    }
    // Equal keys keep the scene order (the entry index breaks ties), without a sort buffer.
    std::sort(order.begin(), order.end(), [&](const auto& a, const auto& b) {
        int qa = entries[a.second].material->renderQueue, qb = entries[b.second].material->renderQueue;
        if (qa != qb) return qa < qb;
        if (a.first != b.first) return a.first > b.first;
        return a.second < b.second;
    });
    for (const auto& [depth, i] : order) {
        const Entry& e = entries[i];
        if (!out.transparent.empty()) {
            DrawBatch& last = out.transparent.back();
            if (last.mesh == e.mesh && last.material == e.material && last.receiveShadows == e.receive) {
                out.instances.push_back(e.instance);
                out.ambientInstances.push_back(e.ambient);
                ++last.instanceCount;
                out.triangles += e.mesh->triangleCount();
                continue;
            }
        }
        out.transparent.push_back({e.mesh, e.material, out.instances.size(), 1, e.receive, false});
        out.instances.push_back(e.instance);
        out.ambientInstances.push_back(e.ambient);
        out.triangles += e.mesh->triangleCount();
    }

    // Shadow casters by mesh; merged groups cast as one mesh.
    if (wantShadows) {
        Bounds casters;
        bool any = false;
        auto addBounds = [&](const Bounds& wb) {
            float dist = (wb.center - out.cameraPosition).Length() - wb.extents.Length();
            const float reach =
                out.settings.shadowDistance > 0 ? out.settings.shadowDistance : opts.shadowDistance;
            if (dist > reach) return false;
            if (!any) {
                casters = wb;
                any = true;
            } else {
                casters.Encapsulate(wb);
            }
            return true;
        };
        for (size_t i = 0; i < entries.size(); ++i) {
            const Entry& e = entries[i];
            if (!e.cast || mergedEntry[i]) continue;
            if (!addBounds(TransformBounds(e.mesh->bounds(), e.instance.model))) continue;
            size_t slot = 0;
            if (Work::Slot(w.meshIndex, e.mesh->id(), w.frame, w.byMeshCount, slot)) {
                if (w.byMesh.size() <= slot) w.byMesh.emplace_back();
                w.byMesh[slot].first = e.mesh;
                ++w.byMeshCount;
            }
            w.byMesh[slot].second.push_back(e.instance);
        }
        for (auto& [mesh, list] : std::span(w.byMesh.data(), w.byMeshCount)) {
            out.shadowCasters.push_back(
                {mesh, nullptr, out.shadowInstances.size(), list.size(), true, false});
            out.shadowInstances.insert(out.shadowInstances.end(), list.begin(), list.end());
        }
        for (auto& [key, pending] : usedMerges) {
            if (!key.cast) continue;
            MergeGroup& mg = groups[key];
            if (!addBounds(mg.mesh->bounds())) continue;
            out.shadowCasters.push_back({mg.mesh, nullptr, out.shadowInstances.size(), 1, true, true});
            out.shadowInstances.push_back({Mat4::Identity(), Color::White()});
        }
        if (any) {
            out.shadows = true;
            FitShadow(casters, camera);
        } else {
            out.shadowCasters.clear();
            out.shadowInstances.clear();
        }
    }

    CollectWorldTexts(scene, out.texts);
    return out;
}

}  // namespace rb
