/*
 * Builds one game object that holds two audio sources and the sound manager that plays through
 * them. Both sources are added before the manager, which is then given their addresses and the
 * synthesised clips.
 */
#include "game/scene/SoundSetup.h"

#include "audio/AudioSource.h"
#include "audio/Synth.h"
#include "game/audio/SoundManager.h"

SoundManager& BuildSoundManager(rb::Scene& scene) {
    rb::GameObject& go = scene.CreateGameObject("SoundManager");
    auto& music = go.AddComponent<rb::AudioSource>();
    music.clip = rb::Synth::MusicLoop();
    music.loop = true;
    music.volume = 0.6f;
    // Unlike the music source, this one gets no clip and no loop flag here; the clips go to the
    // manager's own fields.
    auto& effects = go.AddComponent<rb::AudioSource>();
    auto& sm = go.AddComponent<SoundManager>();
    sm._AudioSource = &music;
    sm._AudioEffectsSource = &effects;
    sm._PitchRange = {1.0f, 1.5f};
    sm.comboTime = 1.5f;  // captures in one streak come a second or so apart
    sm._LevelCompletion = rb::Synth::Win();
    sm._Applause = rb::Synth::Win();
    sm._AllyCollect = rb::Synth::Capture();
    sm._EnemyHit = rb::Synth::RopePlace();
    sm._ClashHit = rb::Synth::Lose();
    sm._HoopHitEnemy = rb::Synth::RopePlace();
    sm._ItemCollect = rb::Synth::Click();
    sm._WallBreak = rb::Synth::Error();
    sm._WallHitSound = rb::Synth::RopePlace();
    return sm;
}
