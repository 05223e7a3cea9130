#include "game/ui/Utilities.h"

#include "core/Transform.h"

rb::Rect Utilities::RectTransformToScreenSpace(const rb::RectTransform& element) {
    const rb::Vec2 size = element.rect().size();
    const rb::Transform& t = element.transform();
    const rb::Vec3 scale = t.lossyScale();
    const float w = size.x * scale.x;
    const float h = size.y * scale.y;
    const rb::Vec3 position = t.position();
    const rb::Vec2 pivot = element.pivot();
    // Screen y grows upwards, so the pivot's share of the height lies below the position.
    return {position.x - w * pivot.x, position.y - h * pivot.y, w, h};
}
