/*
 * Keeps one cell's claims and decides when it is captured. A claim marks the matching line and
 * raises _RopesDrawn; the completion check compares the marks with the number of lines, sets the
 * winner flag, pulses the corner poles and hands the cell's value to the match controller. Claims
 * must come before the check, which reads only the marks they leave. Undo clears marks and winner
 * flags, so the cell can be captured again.
 */
#include "game/board/CaptureArea.h"

#include <string>

#include "game/board/GameController.h"
#include "game/board/Multiplier.h"
#include "game/scene/DrawnLooks.h"
#include "pool/PoolManager.h"
#include "tween/Tween.h"
#include "ui/Text.h"

namespace {
constexpr float kPulseScale = 1.5f;
constexpr float kPulseHalfTime = 0.3f;
constexpr float kParticleRise = 0.25f;
}  // namespace

void CaptureArea::Start() {
    if (!_AdjacentPoles.empty() && _AdjacentPoles[0])
        normalPoleScale = _AdjacentPoles[0]->localScale();
    else
        rb::Log::Warning("board", "area " + gameObject().name + " has no corner poles");
    SetupMultiplier();
}

void CaptureArea::SetupMultiplier() {
    // A multiplier area is worth at least 2, with or without a display to show it.
    if (_HasMultiplier && _MultiVal <= 1) _MultiVal = 2;
    _Multiplier = gameObject().GetComponentInChildren<Multiplier>(true);
    if (!_Multiplier) return;
    if (_HasMultiplier) {
        // Set even when no number is shown: for an advert multiplier the match controller reads
        // the value back from the display.
        _Multiplier->value = _MultiVal;
        ShowMultiplierParent(true);
        if (_AdBasedMulti) {
            if (_Multiplier->_AdImg) _Multiplier->_AdImg->SetActive(true);
            if (_Multiplier->_MultiTxt) _Multiplier->_MultiTxt->SetText("");
        } else {
            if (_Multiplier->_AdImg) _Multiplier->_AdImg->SetActive(false);
            if (_Multiplier->_MultiTxt) _Multiplier->_MultiTxt->SetText("x" + std::to_string(_MultiVal));
        }
    } else {
        ShowMultiplierParent(false);
    }
}

void CaptureArea::ShowMultiplierParent(bool show) {
    if (_Multiplier && _Multiplier->_MultiParent) _Multiplier->_MultiParent->SetActive(show);
}

void CaptureArea::AddAdjacentLine(rb::Transform* a, rb::Transform* b) {
    for (const AdjacentLines& line : _AdjacentLines)
        if (line.Contains(a, b)) return;
    _AdjacentLines.emplace_back(a, b);
    LinesRevision::Bump();
}

bool CaptureArea::Claim(const rb::Transform* p1, const rb::Transform* p2, bool byUser) {
    bool found = false;
    for (AdjacentLines& line : _AdjacentLines) {
        if (!line.Contains(p1, p2)) continue;
        if (byUser)
            line.claimedByUser = true;
        else
            line.claimedByEnemy = true;
        // Counts claims without looking at earlier marks, so the caller must refuse a line that
        // already has a rope, as the match controller's ClaimLine does.
        _RopesDrawn += 1;
        found = true;
    }
    return found;
}

bool CaptureArea::ClaimPairByUser(const rb::Transform* p1, const rb::Transform* p2) {
    return Claim(p1, p2, true);
}

bool CaptureArea::ClaimPairByEnemy(const rb::Transform* p1, const rb::Transform* p2) {
    return Claim(p1, p2, false);
}

void CaptureArea::CheckForCompletion(bool lastRopeClaimedByUser) {
    // A captured area stays with its side until undo reopens it.
    if (Completed()) return;
    // A square with three lines held by the opponent and the last by the player gives 4 of 4 and
    // goes to the player. An area without lines gives 0 of 0 and is captured at its first check.
    size_t claimed = 0;
    for (const AdjacentLines& line : _AdjacentLines) {
        if (line.claimedByUser) ++claimed;
        if (line.claimedByEnemy) ++claimed;
    }
    if (claimed != _AdjacentLines.size()) return;

    // The flag must be set before the controller is called: AreaCaptured tests whether every area
    // is Completed, and the last capture could not end the match otherwise.
    if (lastRopeClaimedByUser)
        userWon = true;
    else
        enemyWon = true;
    AnimateAdjacentPoles();
    if (_HasMultiplier) ShowMultiplierParent(false);

    GameController* gc = GameController::Instance();
    if (!gc) {
        rb::Log::Warning("board",
                         "area " + gameObject().name + " captured with no match controller to score it");
        return;
    }
    rb::Transform* area = &transform();
    if (_AdBasedMulti) {
        // The opponent gets no advert offer and scores 1; for the player the controller keeps the
        // area pending until the full value or 1 is chosen.
        if (!lastRopeClaimedByUser) {
            gc->AreaCaptured(area, false, 1);
        } else if (_Multiplier) {
            gc->AreaCapturedWithAD(area, true, _Multiplier);
        } else {
            // No display to offer the advert value with: the area counts as a plain one.
            rb::Log::Error(
                "board", "area " + gameObject().name + " offers an advert multiplier but has no Multiplier");
            gc->AreaCaptured(area, true, 1);
        }
    } else if (!_HasMultiplier) {
        gc->AreaCaptured(area, lastRopeClaimedByUser, 1);
    } else {
        gc->AreaCaptured(area, lastRopeClaimedByUser, _MultiVal);
    }
}

void CaptureArea::AnimateAdjacentPoles() {
    GameController* gc = GameController::Instance();
    // The bursts at the corners are only looked at and nothing waits for them (their pool takes
    // them back on its own timer): without drawn looks (the match simulator) none is spawned. The
    // pulse is a tween, which the match's timing follows, so it always runs.
    const bool bursts = gc && gc->_PoleParticle && DrawnLooks::Built();
    for (rb::Transform* pole : _AdjacentPoles) {
        if (!pole) continue;
        // One rope can close two areas that share this pole, so a pulse may already be running. It
        // is stopped and the scale put back, so that the new pulse starts from normal size: up to
        // 1.5 times in 0.3 s, then back in 0.3 s.
        rb::DOKill(*pole, false);
        pole->SetLocalScale(normalPoleScale);
        rb::Sequence seq = rb::DOTween::Sequence();
        seq.Append(
            rb::DOScale(*pole, normalPoleScale * kPulseScale, kPulseHalfTime).SetEase(rb::Ease::OutSine));
        seq.Append(rb::DOScale(*pole, normalPoleScale, kPulseHalfTime).SetEase(rb::Ease::OutSine));
        seq.Play();
        if (bursts) {
            rb::GameObject* fx = rb::Pools::Spawn(gc->_3DPool, *gc->_PoleParticle);
            if (fx) {
                fx->transform().SetPosition(pole->position() + rb::Vec3{0, kParticleRise, 0});
                fx->SetActive(true);
            }
        }
    }
}

void CaptureArea::ResetLineInArea(AdjacentLines& al) {
    for (AdjacentLines& line : _AdjacentLines) {
        if (!line.IsSame(al)) continue;
        // Either flag alone keeps the area Completed, so both are cleared; otherwise the
        // completion check would return at once.
        userWon = false;
        enemyWon = false;
        _RopesDrawn -= 1;
        if (_RopesDrawn < 0) {
            SetupMultiplier();
            _RopesDrawn = 0;
        }
        line.ResetAdjacentLine();
        al.ResetAdjacentLine();
    }
}

void CaptureArea::ResetArea() {
    if (_HasMultiplier) ShowMultiplierParent(true);
}

void CaptureArea::RemapReferences(const rb::CloneMap& map) {
    LinesRevision::Bump();
    // Claims look lines up by their poles, so a cloned area's lines must point at the clone's own
    // poles, not the original's.
    map.Remap(_Multiplier);
    for (rb::Transform*& t : _AdjacentPoles) map.Remap(t);
    for (AdjacentLines& line : _AdjacentLines)
        for (rb::Transform*& t : line._Pair) map.Remap(t);
}
