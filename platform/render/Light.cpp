#include "render/Light.h"

#include "core/Scene.h"

namespace rb {

Light* Light::Find(Scene& scene) {
    for (Light* l : scene.FindObjectsOfType<Light>())
        if (l->isActiveAndEnabled()) return l;
    return nullptr;
}

RenderSettings& RenderSettings::Current() {
    static RenderSettings settings;
    return settings;
}

}  // namespace rb
