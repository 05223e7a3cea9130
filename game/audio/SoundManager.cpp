/*
 * Keeps each switch in three places that must change together: the saved setting, the field read
 * while playing, and the mute icon. Music is muted by stopping its source, effects by a zero scale
 * passed to PlayOneShot, and haptics by testing _Vibration. Each combo effect counts quick repeats
 * with Advance, turns the count into a pitch and plays through PlayCombo. All effects share one
 * source, so its volume and pitch carry over from one play to the next.
 */
#include "game/audio/SoundManager.h"

#include <algorithm>
#include <exception>

#include "game/audio/Vibrator.h"
#include "game/common/Util.h"
#include "game/levels/DataStrings.h"
#include "store/Settings.h"

namespace {
// A setting that was never saved reads as 1, so all three switches begin on.
int Saved(const char* key) {
    return rb::Settings::Current().GetInt(key, 1);
}
void Save(const char* key, int value) {
    rb::Settings::Current().SetInt(key, value);
}
}  // namespace

void SoundManager::Start() {
    try {
        SetVolumeLevels();
    } catch (const std::exception& e) {
        rb::Log::Debug("sound", std::string("volume set-up skipped: ") + e.what());
    }
    // Stays outside the try block, so a failed volume set-up still leaves vibration set.
    SetVibration();
}

void SoundManager::SetVolumeLevels() {
    if (Saved(DataStrings::_MusicVolume) != 0) {
        Show(_MusicMuteObj, false);
        _MusicVolume = 1;
        // The isPlaying test keeps a loop that is already running from being started again.
        if (_AudioSource && !_AudioSource->isPlaying()) _AudioSource->Play();
    } else {
        Show(_MusicMuteObj, true);
        _MusicVolume = 0;
        if (_AudioSource && _AudioSource->isPlaying()) _AudioSource->Stop();
    }
    if (Saved(DataStrings::_SFXVolume) != 0) {
        Show(_SFXMuteObj, false);
        _SFXVolume = 1;
    } else {
        Show(_SFXMuteObj, true);
        _SFXVolume = 0;
    }
}

void SoundManager::SetVibration() {
    const int saved = Saved(DataStrings::_Vibrations);
    Show(_VibratibeMuteObj, saved == 0);
    _Vibration = saved != 0;
}

void SoundManager::SwitchMusicVolume() {
    if (Saved(DataStrings::_MusicVolume) != 0) {
        Save(DataStrings::_MusicVolume, 0);
        Show(_MusicMuteObj, true);
        _MusicVolume = 0;
        if (_AudioSource && _AudioSource->isPlaying()) _AudioSource->Stop();
    } else {
        Save(DataStrings::_MusicVolume, 1);
        Show(_MusicMuteObj, false);
        _MusicVolume = 1;
        if (_AudioSource && !_AudioSource->isPlaying()) _AudioSource->Play();
    }
}

void SoundManager::SwitchSFXVolume() {
    // Read once before saving, because after Save the same lookup would return the new value.
    const int old = Saved(DataStrings::_SFXVolume);
    Save(DataStrings::_SFXVolume, old != 0 ? 0 : 1);
    Show(_SFXMuteObj, old != 0);
    _SFXVolume = old != 0 ? 0 : 1;
}

void SoundManager::SwitchVibration() {
    if (Saved(DataStrings::_Vibrations) != 0) {
        Save(DataStrings::_Vibrations, 0);
        Show(_VibratibeMuteObj, true);
        _Vibration = false;
    } else {
        Save(DataStrings::_Vibrations, 1);
        Show(_VibratibeMuteObj, false);
        _Vibration = true;
    }
}

// A finished fade leaves the source disabled at volume 0 or just below, so both are restored here
// before playing; with music switched off the source is enabled but stays silent.
void SoundManager::PlayMainMusic() {
    if (!_AudioSource) return;
    if (!_AudioSource->enabled()) {
        _AudioSource->SetEnabled(true);
        _AudioSource->volume = 1;
    }
    if (_MusicVolume == 1) _AudioSource->Play();
}

void SoundManager::FadeOutMainMusic(float time) {
    // Two fades running at once would both write the volume, so the earlier one is stopped first.
    if (fadeOut) StopCoroutine(fadeOut);
    fadeOut = StartCoroutine(FadeOut(time));
}

// The volume follows elapsed time, not frame count: with time = 2, it is 0.75 after 0.5 s. A time
// of zero or less drops it to 0 in the first pass. The source is tested again after every wait,
// since it may be gone by then.
rb::Routine SoundManager::FadeOut(float time) {
    timeAtStartOfFade = rb::Time::time();
    float v = _AudioSource ? _AudioSource->volume : 0;
    while (v > 0 && _AudioSource) {
        v = time > 0 ? 1 - (rb::Time::time() - timeAtStartOfFade) / time : 0;
        _AudioSource->volume = v;
        co_await rb::NextFrame();
    }
    if (_AudioSource) _AudioSource->SetEnabled(false);
}

// Restores the volume only; a source that a completed fade disabled stays disabled until
// PlayMainMusic.
void SoundManager::ResetMusicVolume() {
    if (fadeOut) StopCoroutine(fadeOut);
    if (_AudioSource) _AudioSource->volume = 1;
}

void SoundManager::VibrateOnUIClick() {
    // The first call is used up even when vibration is off.
    if (isFirstRun) {
        isFirstRun = false;
        return;
    }
    if (_Vibration) Util::Vibrate(HapticTypes::Selection);
}

void SoundManager::PlayVibration(HapticTypes type) {
    if (_Vibration) Util::Vibrate(type);
}

void SoundManager::PlayVibration(const VibrationValues& values) {
    if (!_Vibration) return;
    if (Vibrator* v = Vibrator::Instance()) v->Vibrate(values);
}

void SoundManager::PlayClip(const Clip& clip, float vol) {
    if (!_AudioEffectsSource) return;
    _AudioEffectsSource->volume = vol;
    // Undoes the raised pitch that a combo effect may have left on the shared source.
    _AudioEffectsSource->pitch = 1;
    if (clip) _AudioEffectsSource->PlayOneShot(clip, static_cast<float>(_SFXVolume));
}

void SoundManager::PlayCombo(float sourceVolume, float pitch, const Clip& clip, bool haptic) {
    if (_AudioEffectsSource) {
        if (sourceVolume >= 0) _AudioEffectsSource->volume = sourceVolume;
        _AudioEffectsSource->pitch = pitch;
        if (clip) _AudioEffectsSource->PlayOneShot(clip, static_cast<float>(_SFXVolume));
    }
    // Independent of the sound, so a combo still vibrates when effects are muted or the source is
    // missing.
    if (haptic && _Vibration) Util::Vibrate(HapticTypes::LightImpact);
}

namespace {
// Step 1 of every combo effect: continue the combo within comboTime of the last play, else restart.
int Advance(int& combo, float& last, float comboTime) {
    const float now = rb::Time::time();
    // The gap counts from the previous play, not from the start of the combo. With comboTime 0.2,
    // plays at 5.0, 5.15 and 5.3 s give 0, 1 and 2, and one at 5.6 s gives 0 again.
    combo = (now - last <= comboTime) ? combo + 1 : 0;
    last = now;
    return combo;
}
}  // namespace

void SoundManager::PlayAllySound() {
    const int c = Advance(allyCombo, lastAllySound, comboTime);
    // With the default fields the pitch runs 1.0, 1.1, 1.2, 1.3 and then holds. The inner max
    // keeps the upper bound from falling below the lower one, which std::clamp requires.
    const float p = std::clamp(_PitchRange.min + pitchStep * static_cast<float>(c), _PitchRange.min,
                               std::max(_PitchRange.min, _PitchRange.max));
    PlayCombo(1, p, _AllyCollect, false);
}

void SoundManager::PlayWallHitSound() {
    const int c = Advance(wallObstacleCombo, lastWallHitSound, comboTime);
    // A fifth of the usual step (0.02 by default) and no upper limit, so _PitchRange.max does not
    // apply.
    const float p = std::max(_PitchRange.min, _PitchRange.min + pitchStep * static_cast<float>(c) / 5);
    // The -1 keeps whatever volume the previous effect left on the source.
    PlayCombo(-1, p, _WallHitSound, false);
}

void SoundManager::PlayEnemyHitSound() {
    const int c = Advance(enemyCombo, lastEnemySound, comboTime);
    const float p = std::clamp(_PitchRange.min + pitchStep * static_cast<float>(c), _PitchRange.min,
                               std::max(_PitchRange.min, _PitchRange.max));
    PlayCombo(1, p, _EnemyHit, true);
}

void SoundManager::PlayHoopHitEnemySound() {
    const int c = Advance(hoopHitCombo, lastHoopHitEnemySound, comboTime);
    // One eighth of a step per hit: eight further hits in a combo raise the pitch by 0.1 by
    // default.
    const float p = std::max(_PitchRange.min, _PitchRange.min + pitchStep * static_cast<float>(c) * 0.125f);
    PlayCombo(0.2f, p, _HoopHitEnemy, false);
}

// Shares its clip with PlayHoopHitEnemySound but has its own counter and time, so neither combo
// advances the other.
void SoundManager::PlayHoopHitSpikeSound() {
    const int c = Advance(spikeHitCombo, lastSpikeHitSound, comboTime);
    const float p = std::max(_PitchRange.min, _PitchRange.min + pitchStep * static_cast<float>(c) / 7);
    PlayCombo(0.3f, p, _HoopHitEnemy, true);
}

void SoundManager::PlayItemCollectSound() {
    const int c = Advance(itemCollectCombo, lastItemCollectSound, comboTime);
    const float p = std::max(_PitchRange.min, _PitchRange.min + pitchStep * static_cast<float>(c) / 5);
    PlayCombo(0.02f, p, _ItemCollect, true);
}

void SoundManager::RemapReferences(const rb::CloneMap& map) {
    map.Remap(_MusicMuteObj);
    map.Remap(_SFXMuteObj);
    map.Remap(_VibratibeMuteObj);
    map.Remap(_AudioSource);
    map.Remap(_AudioEffectsSource);
}
