/*
 * Waits in a coroutine, then despawns the object.
 */
#include "game/common/DespawnToPool.h"

#include "pool/PoolManager.h"

void DespawnToPool::Initialize() {
    // An older countdown left running would despawn too early.
    if (pending) StopCoroutine(pending);
    pending = StartCoroutine(ReturnLater());
}

rb::Routine DespawnToPool::ReturnLater() {
    co_await rb::WaitForSeconds(_Time);
    BackToPool();
}

void DespawnToPool::BackToPool() {
    rb::Pools::Despawn(_PoolName, gameObject());
}
