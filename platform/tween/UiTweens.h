#pragma once
// Tweens of UI values: fades, colours, fill amounts and anchored positions. Header-only templates
// that work on any type with the accessors below, so this library needs no UI library:
//   DOFade          T has `float alpha() const; void SetAlpha(float)` (a CanvasGroup, or a graphic),
//                   or else `Color color() const; void SetColor(Color)` (its alpha changes)
//   DOColor         `Color color() const; void SetColor(Color)` (Image, Text)
//   DOFillAmount    `float fillAmount() const; void SetFillAmount(float)` (Image)
//   DOAnchorPos(X/Y) `Vec2 anchoredPosition() const; void SetAnchoredPosition(Vec2)` (RectTransform)
// The tween's target is the object itself (DOKill(image) stops it). When the type is an rb::Object,
// for example a component, the tween stops silently once the object is destroyed and never
// touches it again.
#include <concepts>

#include "core/Math.h"
#include "tween/Tween.h"

namespace rb {

template <class T>
concept HasAlpha = requires(T& t, float a) {
    { t.alpha() } -> std::convertible_to<float>;
    t.SetAlpha(a);
};
template <class T>
concept HasColor = requires(T& t, Color c) {
    { t.color() } -> std::convertible_to<Color>;
    t.SetColor(c);
};
template <class T>
concept HasFillAmount = requires(T& t, float v) {
    { t.fillAmount() } -> std::convertible_to<float>;
    t.SetFillAmount(v);
};
template <class T>
concept HasAnchoredPosition = requires(T& t, Vec2 v) {
    { t.anchoredPosition() } -> std::convertible_to<Vec2>;
    t.SetAnchoredPosition(v);
};

template <class T>
requires HasAlpha<T> || HasColor<T> TweenRef DOFade(T& obj, float to, float duration) {
    T* p = &obj;
    if constexpr (HasAlpha<T>) {
        return DOTween::To<float>([p] { return p->alpha(); }, [p](float a) { p->SetAlpha(a); }, to, duration)
            .SetTarget(obj);
    } else {
        return DOTween::To<float>([p] { return Color(p->color()).a; },
                                  [p](float a) {
                                      Color c = p->color();
                                      c.a = a;
                                      p->SetColor(c);
                                  },
                                  to, duration)
            .SetTarget(obj);
    }
}

template <HasColor T>
TweenRef DOColor(T& obj, Color to, float duration) {
    T* p = &obj;
    return DOTween::To<Color>([p] { return Color(p->color()); }, [p](Color c) { p->SetColor(c); }, to,
                              duration)
        .SetTarget(obj);
}

template <HasFillAmount T>
TweenRef DOFillAmount(T& obj, float to, float duration) {
    T* p = &obj;
    return DOTween::To<float>([p] { return static_cast<float>(p->fillAmount()); },
                              [p](float v) { p->SetFillAmount(v); }, to, duration)
        .SetTarget(obj);
}

template <HasAnchoredPosition T>
TweenRef DOAnchorPos(T& obj, Vec2 to, float duration, bool snapping = false) {
    T* p = &obj;
    return DOTween::To<Vec2>([p] { return Vec2(p->anchoredPosition()); },
                             [p](Vec2 v) { p->SetAnchoredPosition(v); }, to, duration)
        .SetSnapping(snapping)
        .SetTarget(obj);
}

// Only the x of the anchored position moves; y stays whatever it is at each update.
template <HasAnchoredPosition T>
TweenRef DOAnchorPosX(T& obj, float to, float duration, bool snapping = false) {
    T* p = &obj;
    return DOTween::To<float>([p] { return Vec2(p->anchoredPosition()).x; },
                              [p](float x) {
                                  p->SetAnchoredPosition({x, Vec2(p->anchoredPosition()).y});
                              },
                              to, duration)
        .SetSnapping(snapping)
        .SetTarget(obj);
}

template <HasAnchoredPosition T>
TweenRef DOAnchorPosY(T& obj, float to, float duration, bool snapping = false) {
    T* p = &obj;
    return DOTween::To<float>([p] { return Vec2(p->anchoredPosition()).y; },
                              [p](float y) {
                                  p->SetAnchoredPosition({Vec2(p->anchoredPosition()).x, y});
                              },
                              to, duration)
        .SetSnapping(snapping)
        .SetTarget(obj);
}

}  // namespace rb
