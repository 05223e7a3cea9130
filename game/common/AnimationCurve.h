#pragma once
// AnimationCurve: a function of one float made of keys (time, value), linear between keys and flat
// beyond the first and the last. A curve with no keys follows an ease of the tweening library from
// 0 to 1 instead, so that a data file can say "OutBack" where a hand-made curve is not needed.
//
//   AnimationCurve c = AnimationCurve::FromEase(rb::Ease::OutBack);
//   AnimationCurve k{{{0, 0}, {0.5f, 1.2f}, {1, 1}}};
//   float v = k.Evaluate(0.75f);   // 1.1
#include <vector>

#include "core/Math.h"
#include "tween/Ease.h"

struct AnimationCurve {
    // (time, value), in increasing time.
    std::vector<rb::Vec2> keys;
    rb::Ease ease = rb::Ease::Linear;

    static AnimationCurve FromEase(rb::Ease e) {
        AnimationCurve c;
        c.ease = e;
        return c;
    }

    float Evaluate(float t) const {
        if (keys.empty()) return rb::EaseEvaluate(ease, t);
        if (t <= keys.front().x) return keys.front().y;
        for (size_t i = 1; i < keys.size(); ++i) {
            if (t <= keys[i].x) {
                const rb::Vec2 a = keys[i - 1], b = keys[i];
                const float span = b.x - a.x;
                return span > 0 ? rb::Lerp(a.y, b.y, (t - a.x) / span) : b.y;
            }
        }
        return keys.back().y;
    }
};
