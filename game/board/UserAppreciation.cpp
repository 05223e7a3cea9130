#include "game/board/UserAppreciation.h"

rb::Vec3 UserAppreciation::GetRandomPos(float yPos) const {
    float x = _XRange.random();
    float z = _ZRange.random();
    return {x, yPos, z};
}
