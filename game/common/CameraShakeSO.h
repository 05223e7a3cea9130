#pragma once
// Camera-shake settings, a data asset: how long a shake lasts, how far it moves the view and how
// fast its time runs out (CameraShake plays them).
struct CameraShakeSO {
    float shakeDuration = 0;
    float shakeAmount = 0.7f;
    float decreaseFactor = 1;
};
