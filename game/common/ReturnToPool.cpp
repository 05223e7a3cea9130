/*
 * Leaves the countdown to rb::Pools and keeps no timer itself.
 */
#include "game/common/ReturnToPool.h"

#include "pool/PoolManager.h"

void ReturnToPool::OnEnable() {
    rb::Pools::DespawnAfter(_Pool, gameObject(), _Time);
}
