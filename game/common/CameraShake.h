#pragma once
// CameraShake: shakes the camera it sits on by CameraShakeSO settings: for shakeDuration seconds
// (counted down decreaseFactor times as fast as real time) the view moves by up to shakeAmount
// world units in any direction. The offset is put on in the render phase, just before the frame
// is drawn, and taken off at the end of that frame, so the camera every rule sees (ray casts of
// touches, screen positions of flights) stands where it always stands and a shake changes nothing
// but the picture. It waits on no routine either: a runner that skips ahead in time (the
// simulator) sees no event in it. A new shake while one runs takes the longer of the two and the
// larger amount.
#include "core/Core.h"
#include "core/SeededRandom.h"
#include "game/common/SmallBehaviours.h"
#include "routine/Behaviour.h"

class CameraShake : public rb::Script<CameraShake> {
  public:
    void Shake(const CameraShakeSO& settings);
    bool shaking() const { return remaining > 0; }
    // The offset the view has this frame (zero outside the render phase and between shakes).
    rb::Vec3 offset() const { return applied; }

    void OnDisable() override;

    // Called by the shake's engine hook around the drawing of a frame.
    void PutOn(float dt);
    void TakeOff();

  private:
    CameraShakeSO current;
    float remaining = 0;
    bool offsetApplied = false;
    rb::Vec3 applied;
    rb::Vec3 restPosition;
    // Its own sequence: a shake never draws from the shared random source.
    rb::SeededRandom random{0x5ca1ab1e};
};
