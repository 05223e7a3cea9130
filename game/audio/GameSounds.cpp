/*
 * Maps each game event to a clip and a volume and hands them to the sound manager, looked up
 * afresh for every cue. Clips come either from rb::Synth or from the manager's own fields.
 */
#include "game/audio/GameSounds.h"

#include "audio/Synth.h"
#include "game/audio/SoundManager.h"

namespace GameSounds {
namespace {
void Play(const SoundManager::Clip& clip, float volume) {
    if (SoundManager* sm = SoundManager::Instance()) sm->PlayClip(clip, volume);
}
}  // namespace

void RopePicked() {
    Play(rb::Synth::RopePick(), 0.7f);
}
void RopePlaced() {
    Play(rb::Synth::RopePlace(), 0.8f);
}
// VibrateOnUIClick ignores its first call, which then gives the click without a vibration.
void ButtonPressed() {
    if (SoundManager* sm = SoundManager::Instance()) {
        sm->PlayClip(rb::Synth::Click(), 0.6f);
        sm->VibrateOnUIClick();
    }
}

// The opponent's cue bypasses PlayEnemyHitSound, so it neither joins a combo nor vibrates.
void AreaCaptured(bool byPlayer) {
    SoundManager* sm = SoundManager::Instance();
    if (!sm) return;
    // The player's captures in a row climb in pitch; the opponent's get a plain, lower cue.
    if (byPlayer)
        sm->PlayAllySound();
    else
        sm->PlayClip(sm->_EnemyHit, 0.7f);
}

void LevelWon() {
    if (SoundManager* sm = SoundManager::Instance()) sm->PlayClip(sm->_LevelCompletion, 1.0f);
}
void LevelLost() {
    if (SoundManager* sm = SoundManager::Instance()) sm->PlayClip(sm->_ClashHit, 0.9f);
}

}  // namespace GameSounds
