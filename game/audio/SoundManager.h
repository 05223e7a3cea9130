#pragma once
// SoundManager: the single owner of the game's audio and the gate for haptic feedback. A music source
// plays the background loop and an effects source plays short clips once. At start it applies the
// three saved switches (music, effects, vibration); the switches toggle them and show a mute icon for
// each one that is off. Effects played again quickly rise in pitch (a combo). Haptic requests pass
// only while vibration is on.
//
// The game's clips are made in code (rb::Synth) and given to the fields below by the scene builder.
#include <memory>

#include "audio/AudioClip.h"
#include "audio/AudioSource.h"
#include "core/Core.h"
#include "game/audio/HapticTypes.h"
#include "game/common/RangeTypes.h"
#include "routine/Behaviour.h"

struct VibrationValues;

class SoundManager : public rb::Script<SoundManager>, public rb::SingleInstance<SoundManager> {
  public:
    using Clip = std::shared_ptr<rb::AudioClip>;

    rb::Ref<rb::GameObject> _MusicMuteObj;
    rb::Ref<rb::GameObject> _SFXMuteObj;
    rb::Ref<rb::GameObject> _VibratibeMuteObj;
    rb::Ref<rb::AudioSource> _AudioSource;
    rb::Ref<rb::AudioSource> _AudioEffectsSource;
    float pitchStep = 0.1f;
    MinMaxFloat _PitchRange{1.0f, 1.3f};
    float comboTime = 0.2f;
    Clip _LevelCompletion, _Applause, _AllyCollect, _EnemyHit, _ClashHit, _HoopHitEnemy, _ItemCollect,
        _WallBreak, _WallHitSound;
    int allyCombo = 0, enemyCombo = 0, hoopHitCombo = 0, itemCollectCombo = 0, spikeHitCombo = 0,
        wallObstacleCombo = 0;
    float lastAllySound = 0, lastEnemySound = 0, lastHoopHitEnemySound = 0, lastItemCollectSound = 0,
          lastSpikeHitSound = 0, lastWallHitSound = 0;
    int _MusicVolume = 0;
    int _SFXVolume = 0;
    bool _Vibration = false;
    rb::Coroutine fadeOut;
    bool isFirstRun = true;
    float timeAtStartOfFade = 0;

    void Awake() override { RegisterInstance(this); }
    void Start() override;

    void SwitchMusicVolume();
    void SwitchSFXVolume();
    void SwitchVibration();
    void PlayMainMusic();
    void FadeOutMainMusic(float time);
    void ResetMusicVolume();
    void VibrateOnUIClick();
    // A haptic of the given kind, only while vibration is on.
    void PlayVibration(HapticTypes type);
    // A one-shot vibration of the scene's Vibrator, only while vibration is on.
    void PlayVibration(const VibrationValues& values);
    void PlayClip(const Clip& clip, float vol);
    void PlayAllySound();
    void PlayWallHitSound();
    void PlayEnemyHitSound();
    void PlayHoopHitEnemySound();
    void PlayHoopHitSpikeSound();
    void PlayItemCollectSound();

    void RemapReferences(const rb::CloneMap& map) override;

  private:
    void SetVolumeLevels();
    void SetVibration();
    rb::Routine FadeOut(float time);
    // The shared steps of the combo effects; `sourceVolume` < 0 leaves the source volume alone.
    void PlayCombo(float sourceVolume, float pitch, const Clip& clip, bool haptic);
    static void Show(const rb::Ref<rb::GameObject>& icon, bool visible) {
        if (icon) icon->SetActive(visible);
    }
};
