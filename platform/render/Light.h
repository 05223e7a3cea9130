#pragma once
// Light: the scene's sun. A directional light shines along its Transform's forward(); the first
// enabled light on an active object lights the scene and, with `shadows` on, casts the shadows of
// every renderer with castShadows onto the renderers with receiveShadows.
//
// RenderSettings: the light that comes from everywhere (a hemisphere: sky colour from above, ground
// colour from below) and the distance fog, for the current scene. Scene builders set them; they keep
// their values until changed (RenderSettings::Reset() goes back to the defaults).
#include <vector>

#include "core/Component.h"
#include "core/Math.h"

namespace rb {

class Scene;

class Light final : public Cloneable<Light> {
  public:
    enum class Type { Directional };
    Type type = Type::Directional;
    Color color{1.0f, 0.97f, 0.92f, 1};
    float intensity = 1.0f;
    bool shadows = true;
    // 0 = no darkening in the shadow, 1 = only the ambient light.
    float shadowStrength = 0.75f;
    // Blur of the shadow edge (soft shadows), in 2048ths of the width the shadow map covers: the
    // texels of a 2048 map, and the same blur on a map of any other resolution.
    float shadowSoftness = 1.5f;

    // The light that lights `scene`: the first enabled light on an active object, or nullptr.
    static Light* Find(Scene& scene);
};

struct RenderSettings {
    Color ambientSkyColor{0.74f, 0.80f, 0.92f, 1};
    Color ambientGroundColor{0.46f, 0.42f, 0.40f, 1};
    float ambientIntensity = 0.55f;
    bool fog = false;
    Color fogColor{0.82f, 0.88f, 0.95f, 1};
    float fogStartDistance = 30;
    float fogEndDistance = 80;
    // Objects darken a little towards the ground below this height above y = 0 (a cheap contact
    // cue that tells how tall things stand); 0 turns it off.
    float groundOcclusionHeight = 0.6f;
    float groundOcclusionStrength = 0.35f;
    // Casters farther than this from the camera cast no shadow; 0 keeps the batcher's own reach.
    // A scene whose camera stands far back (a narrow field of view) sets it to cover what it shows.
    float shadowDistance = 0;

    static RenderSettings& Current();
    static void Reset() { Current() = RenderSettings{}; }
};

}  // namespace rb
