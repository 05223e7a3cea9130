#include "game/ui/LevelTransition.h"

#include <string>

#include "core/Engine.h"
#include "game/common/Shortcuts.h"
#include "tween/Ease.h"
#include "ui/Image.h"
#include "ui/Text.h"

namespace {

// The request for a covered load, kept by the engine across the reload that drops every object.
class TransitionRequest final : public rb::EngineSystem {
  public:
    bool coverNextLoad = false;
};

}  // namespace

void LevelTransition::CoverNextLoad() {
    rb::Engine::Current().GetSystem<TransitionRequest>().coverNextLoad = true;
}

void LevelTransition::Start() {
    TransitionRequest& request = rb::Engine::Current().GetSystem<TransitionRequest>();
    const bool cover = request.coverNextLoad;
    request.coverNextLoad = false;
    if (cover) {
        StartCoroutine(Reveal());
    } else {
        if (_Cover) _Cover->gameObject().SetActive(false);
        SetEnabled(false);
    }
}

void LevelTransition::RemapReferences(const rb::CloneMap& map) {
    map.Remap(_Cover);
    map.Remap(_LevelText);
}

bool LevelTransition::Covering() const {
    return _Cover && _Cover->gameObject().activeInHierarchy();
}

float LevelTransition::CoverAlpha() const {
    return Covering() ? _Cover->color().a : 0.0f;
}

rb::Routine LevelTransition::Reveal() {
    if (!_Cover) co_return;
    rb::GameObject& cover = _Cover->gameObject();
    _Cover->SetRaycastTarget(false);
    cover.SetActive(true);
    // Time counts from this first frame of the new level, whose clock already holds the time the
    // build took, so that the build does not eat the fade.
    startTime = rb::Engine::Current().Clock().unscaledTime;
    SetAlpha(0);
    co_await rb::WaitForSecondsRealtime(_HoldSeconds + _FadeSeconds);
    // Gone, not merely clear: nothing of it is left in the picture, so a still board rests.
    cover.SetActive(false);
    SetEnabled(false);
}

void LevelTransition::LateUpdate() {
    if (!Covering()) return;
    // Named here, once every component has started: the level sequencer places the level in its
    // own Start, which may come after this one's.
    if (_LevelText) _LevelText->SetText("LEVEL " + std::to_string(Shortcuts::ExternalLevel()));
    SetAlpha(static_cast<float>(rb::Engine::Current().Clock().unscaledTime - startTime));
}

void LevelTransition::SetAlpha(float seconds) {
    const float fade = _FadeSeconds > 0 ? rb::Clamp01((seconds - _HoldSeconds) / _FadeSeconds) : 1.0f;
    rb::Color c = _Color;
    c.a = _Color.a * (1 - rb::EaseEvaluate(rb::Ease::InOutSine, fade));
    _Cover->SetColor(c);
    if (_LevelText) {
        rb::Color t = _LevelText->color();
        // The name leaves first, so that the board comes in clear.
        t.a = 1 - rb::EaseEvaluate(rb::Ease::InOutSine, rb::Clamp01(fade * 1.6f));
        _LevelText->SetColor(t);
    }
}
