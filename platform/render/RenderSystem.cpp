/*
 * Draws a scene through a backend and decides, when drawing on demand, whether a frame needs
 * drawing at all. Each such frame is first built into draw lists, which are reduced to two
 * digests: one of the whole picture and one that leaves out ambient scenery. OnRender compares
 * them with those of the last picture drawn, then either draws from the lists already built or
 * counts the frame as skipped. The remembered digests and times change only when a frame is drawn.
 */
#include "render/RenderSystem.h"

#include <cstring>
#include <string_view>

#include "physics/Camera.h"
#include "physics/Screen.h"

namespace rb {

namespace {

// FNV-1a over the fields, one by one (never over padded structs).
struct Digest {
    uint64_t h = 1469598103934665603ull;
    void Bytes(const void* p, size_t n) {
        const auto* b = static_cast<const unsigned char*>(p);
        for (size_t i = 0; i < n; ++i) {
            h ^= b[i];
            h *= 1099511628211ull;
        }
    }
    template <class T>
    void Add(const T& v) {
        static_assert(std::is_trivially_copyable_v<T>);
        Bytes(&v, sizeof v);
    }
    void Add(float v) { Bytes(&v, sizeof v); }
    void Add(bool v) { Add(static_cast<unsigned char>(v ? 1 : 0)); }
    // The length goes in first, so that "ab" followed by "c" differs from "a" followed by "bc".
    void Add(std::string_view s) {
        Add(s.size());
        Bytes(s.data(), s.size());
    }
    void Add(const Color& c) {
        Add(c.r);
        Add(c.g);
        Add(c.b);
        Add(c.a);
    }
    void Add(const Vec2& v) {
        Add(v.x);
        Add(v.y);
    }
    void Add(const Vec3& v) {
        Add(v.x);
        Add(v.y);
        Add(v.z);
    }
    void Add(const Mat4& m) { Bytes(m.Data(), sizeof(float) * 16); }
    void Add(const Rect& r) {
        Add(r.x);
        Add(r.y);
        Add(r.width);
        Add(r.height);
    }
    // Hashes the fields as well as the address, because a material edited in place keeps its
    // address.
    void Add(const Material* m) {
        Add(static_cast<const void*>(m));
        if (!m) return;
        Add(m->color);
        Add(m->emission);
        Add(m->roughness);
        Add(m->transparent);
        Add(m->unlit);
        Add(m->doubleSided);
        Add(m->renderQueue);
        Add(m->strands);
        Add(m->strandLay);
    }
    // The mesh's id alone would miss geometry edited in place; the version changes with each such
    // edit.
    void Add(const DrawBatch& b) {
        Add(b.mesh ? b.mesh->id() : 0);
        Add(b.mesh ? b.mesh->version() : 0);
        Add(b.material.get());
        Add(b.firstInstance);
        Add(b.instanceCount);
        Add(b.receiveShadows);
        Add(b.merged);
    }
    void Add(const InstanceData& i) {
        Add(i.model);
        Add(i.color);
    }
};

}  // namespace

// Fields are hashed in a fixed order, so reordering them changes the digest but not its use within
// a run. Addresses are part of it, so a value means nothing outside the running program. Anything
// new that affects the picture must be added here, or on-demand drawing will miss its changes.
uint64_t PictureDigest(int width, int height, const SceneFrame* f, const UiDrawList& ui, bool withAmbient) {
    Digest d;
    d.Add(width);
    d.Add(height);
    d.Add(f != nullptr);
    if (f) {
        d.Add(f->view);
        d.Add(f->cameraProjection);
        d.Add(f->clearColor);
        d.Add(f->viewMirrored);
        d.Add(f->hasLight);
        d.Add(f->lightDirection);
        d.Add(f->lightColor);
        d.Add(f->lightIntensity);
        d.Add(f->shadows);
        d.Add(f->shadowStrength);
        d.Add(f->shadowSoftness);
        // The shadow map's fit follows every caster, swaying scenery too.
        // So does the depth range, fitted to everything in view; without ambient scenery the camera's
        // own projection and the drawn instances tell every other change.
        if (withAmbient) {
            d.Add(f->lightViewProjection);
            d.Add(f->projection);
        }
        const RenderSettings& s = f->settings;
        d.Add(s.ambientSkyColor);
        d.Add(s.ambientGroundColor);
        d.Add(s.ambientIntensity);
        d.Add(s.fog);
        d.Add(s.fogColor);
        d.Add(s.fogStartDistance);
        d.Add(s.fogEndDistance);
        d.Add(s.groundOcclusionHeight);
        d.Add(s.groundOcclusionStrength);
        d.Add(s.shadowDistance);
        // An instance beyond the end of ambientInstances counts as not ambient. The batches below
        // are hashed in both modes, so scenery that changes a batch's instance count still counts
        // as a change of the game's picture.
        for (size_t k = 0; k < f->instances.size(); ++k)
            if (withAmbient || k >= f->ambientInstances.size() || !f->ambientInstances[k])
                d.Add(f->instances[k]);
        // The sizes mark where each list ends, so a batch moving from opaque to transparent alters
        // the digest.
        d.Add(f->opaque.size());
        for (const DrawBatch& b : f->opaque) d.Add(b);
        d.Add(f->transparent.size());
        for (const DrawBatch& b : f->transparent) d.Add(b);
        // A caster that moves also moves in the main pass: without ambient scenery, that is enough.
        if (withAmbient) {
            for (const InstanceData& i : f->shadowInstances) d.Add(i);
            d.Add(f->shadowCasters.size());
            for (const DrawBatch& b : f->shadowCasters) d.Add(b);
        }
        d.Add(f->texts.size());
        for (const WorldTextItem& t : f->texts) {
            d.Add(t.localToWorld);
            d.Add(std::string_view(t.text));
            d.Add(t.color);
            d.Add(t.fontSize);
            d.Add(t.alignment);
            d.Add(t.bold);
        }
    }
    d.Add(ui.items.size());
    for (const UiDrawItem& i : ui.items) {
        d.Add(i.kind);
        d.Add(static_cast<const void*>(i.graphic));
        d.Add(i.rect);
        d.Add(i.rotation);
        for (const Vec2& c : i.corners) d.Add(c);
        d.Add(i.clipped);
        d.Add(i.clipRect);
        d.Add(i.color);
        d.Add(i.canvasSortingOrder);
        d.Add(std::string_view(i.sprite));
        d.Add(i.imageType);
        d.Add(i.fillMethod);
        d.Add(i.fillAmount);
        d.Add(i.fillOrigin);
        d.Add(i.fillClockwise);
        d.Add(i.preserveAspect);
        d.Add(std::string_view(i.text));
        d.Add(i.fontSizePixels);
        d.Add(i.alignment);
        d.Add(i.bold);
        d.Add(i.isButton);
        d.Add(i.buttonState);
    }
    return d.h;
}

// Draws unconditionally and touches none of the on-demand state. Without a main camera the
// background is black and the UI is still drawn over it.
void RenderSystem::DrawFrame(Renderer& r, Scene& scene) {
    r.BeginFrame(Screen::width(), Screen::height());
    if (Camera* cam = Camera::main())
        r.DrawScene(scene, *cam);
    else
        r.DrawBackground(Color::Black());
    thread_local UiDrawList list;
    UiDrawList::Collect(scene, list);
    r.DrawUi(list);
    r.EndFrame();
}

void RenderSystem::OnRender() {
    // Cleared before any return, so a disabled or skipped frame does not report a new picture.
    // While drawing is off, a pending redraw request is kept.
    drawn = false;
    if (!drawing) return;
    Renderer& r = renderer();
    Scene& scene = Engine::Current().ActiveScene();
    if (!onDemand) {
        DrawFrame(r, scene);
        drawn = true;
        ++drawnCount;
        if (afterDraw) afterDraw(r);
        return;
    }

    // Build what this frame would draw, and draw it only when it differs from the last picture.
    Camera* cam = Camera::main();
    SceneBatcher* batcher = r.frameBatcher();
    const SceneFrame* frame = nullptr;
    // The tag has to be in place before Build, which prepares the frame the digests are taken
    // from.
    if (batcher && batcher->options().ambientTag != ambient) batcher->options().ambientTag = ambient;
    if (cam && batcher) {
        // This frame is announced to the backend so that DrawScene can use it instead of building
        // again; it must be built before UseBuiltScene is called.
        frame = &batcher->Build(scene, *cam);
        r.UseBuiltScene(true);
    }
    UiDrawList::Collect(scene, ui);
    const int w = Screen::width(), h = Screen::height();
    const uint64_t picture = PictureDigest(w, h, frame, ui, true);
    // Without an ambient tag both digests are equal, so the second pass over the lists is saved.
    const uint64_t game = ambient.empty() ? picture : PictureDigest(w, h, frame, ui, false);
    const double now = Engine::Current().Clock().unscaledTime;
    // A backend without a batcher cannot say what it would draw: it draws every frame.
    const bool unknown = cam && !frame;
    bool draw = redraw || unknown || game != lastGamePicture;
    // A forced or unknown frame also restarts the ambient period. With 10 fps and 3 seconds, after
    // a game change drawn at t = 5.0, moving scenery is skipped at 5.05, drawn from 5.1 on, and
    // left undrawn from 8.0. An ambientFps of 0 or less leaves out ambient-only frames.
    if (draw) {
        lastGameChange = now;
    } else if (picture != lastPicture) {
        // Only ambient scenery moved: drawn at a lower rate, and not at all once the rest of the
        // picture has been still for a while.
        draw =
            ambientFps > 0 && now - lastGameChange < ambientSeconds && now - lastDrawTime >= 1.0 / ambientFps;
    }
    if (!draw) {
        // DrawScene will not run for this frame, so the announcement is withdrawn; a later draw
        // must not mistake the old lists for its own.
        r.UseBuiltScene(false);
        ++skippedCount;
        return;
    }
    redraw = false;
    // Stored only on a draw, so comparisons are with the picture on show, not with the previous
    // frame. An ambient change held back by the rate limit therefore stays pending until it may be
    // drawn.
    lastPicture = picture;
    lastGamePicture = game;
    lastDrawTime = now;
    r.BeginFrame(w, h);
    if (cam)
        r.DrawScene(scene, *cam);
    else
        r.DrawBackground(Color::Black());
    r.DrawUi(ui);
    r.EndFrame();
    drawn = true;
    ++drawnCount;
    if (afterDraw) afterDraw(r);
}

}  // namespace rb
