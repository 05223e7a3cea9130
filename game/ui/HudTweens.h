#pragma once
// Tweens of HUD values that the transform tweens do not cover: an image's fill amount and an
// element's horizontal anchored position. Each tween is tied to its element, so it stops silently
// when the element is destroyed, and DOKill on the element stops it.
#include "tween/Tween.h"
#include "ui/Image.h"
#include "ui/RectTransform.h"

namespace HudTweens {

inline rb::TweenRef DOFillAmount(rb::Image& image, float to, float duration) {
    rb::Image* img = &image;
    return rb::DOTween::To<float>([img] { return img->fillAmount(); },
                                  [img](float v) { img->SetFillAmount(v); }, to, duration)
        .SetTarget(image);
}

inline rb::TweenRef DOAnchorPosX(rb::RectTransform& element, float to, float duration,
                                 bool snapping = false) {
    rb::RectTransform* rt = &element;
    return rb::DOTween::To<float>([rt] { return rt->anchoredPosition().x; },
                                  [rt](float x) {
                                      rt->SetAnchoredPosition({x, rt->anchoredPosition().y});
                                  },
                                  to, duration)
        .SetTarget(element)
        .SetSnapping(snapping);
}

}  // namespace HudTweens
