/*
 * Spawns a streak rung's effect from a pool and places it at random x and z.
 */
#include "game/board/UserAppreciation.h"

#include "pool/PoolManager.h"

rb::Vec3 UserAppreciation::GetRandomPos(float yPos) const {
    float x = _XRange.random();
    float z = _ZRange.random();
    return {x, yPos, z};
}

rb::GameObject* UserAppreciation::ShowFeedback(const AppreciationReq& req, const std::string& pool) const {
    rb::GameObject* templ = req._ParticleTemplate;
    if (!templ) return nullptr;
    rb::GameObject* fx = rb::Pools::Spawn(pool, *templ);
    if (!fx) return nullptr;
    // Moved before it is switched on, so an effect spawned inactive never shows elsewhere first.
    fx->transform().SetPosition(GetRandomPos(templ->transform().position().y));
    fx->SetActive(true);
    return fx;
}
