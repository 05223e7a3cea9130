/*
 * Picks a scene's sun by walking its lights until one is active and enabled, and holds the one
 * shared RenderSettings.
 */
#include "render/Light.h"

#include "core/Scene.h"

namespace rb {

Light* Light::Find(Scene& scene) {
    Light* found = nullptr;
    scene.ForEachObjectOfType<Light>([&](Light* l) {
        if (l->isActiveAndEnabled()) found = l;
        return found == nullptr;
    });
    return found;
}

RenderSettings& RenderSettings::Current() {
    static RenderSettings settings;
    return settings;
}

}  // namespace rb
