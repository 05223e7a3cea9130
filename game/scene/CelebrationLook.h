#pragma once
// CelebrationLook: what a streak celebration shows, as its template in game.json's "Templates"
// sets it under "StreakCelebration" (and "CameraShakeSO"): the word, its colours and size, how long
// it plays, and its confetti.
#include <string>
#include <vector>

#include "core/Math.h"
#include "game/common/CameraShakeSO.h"

struct CelebrationLook {
    std::string word = "NICE!";
    rb::Color wordColor{1, 0.85f, 0.25f, 1};
    rb::Color outlineColor{0.3f, 0.1f, 0, 1};
    // The height of the word's line as a part of the screen's height, the same on every board.
    float wordHeight = 0.07f;
    // Seconds from the pop to the last of the fade.
    float lifetime = 1.1f;
    // How far the word rises over its life, in world units.
    float rise = 0.6f;
    int particles = 20;
    std::vector<rb::Color> particleColors{{1, 0.85f, 0.25f, 1}};
    // The length of one confetti piece; its width and thickness follow. Sizes and speeds are world
    // units on a board the camera sees 30 units high, and grow with the view on bigger boards.
    float particleSize = 0.3f;
    // The speed pieces leave the word at, in world units per second.
    float speed = 5;
    // shakeDuration 0: no shake.
    CameraShakeSO shake;
};
