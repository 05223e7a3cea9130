/*
 * Turns the calls and lifecycle events of a source into requests to its engine's AudioSystem,
 * which holds the voices; the source itself keeps no playback state. Starting needs an enabled,
 * active source, while stopping and the queries work in any state and treat an absent system as
 * silence.
 */
#include "audio/AudioSource.h"

#include <algorithm>

#include "audio/AudioSystem.h"
#include "core/GameObject.h"
#include "core/Log.h"
#include "core/Scene.h"

namespace rb {

namespace {
AudioSystem& SystemOf(const AudioSource& s) {
    return s.gameObject().scene().engine().GetSystem<AudioSystem>();
}
}  // namespace

void AudioSource::Play() {
    if (!isActiveAndEnabled()) {
        Log::Debug("audio", "Play on a disabled audio source of \"" + gameObject().name + "\" is ignored");
        return;
    }
    AudioSystem& sys = SystemOf(*this);
    // Runs before the clip test, so Play with no clip still ends the main voice; one-shots go on.
    sys.StopMain(*this);
    if (clip) sys.Start(*this, clip, false, 1);
}

void AudioSource::PlayOneShot(const std::shared_ptr<AudioClip>& oneShot, float volumeScale) {
    if (!oneShot) return;
    if (!isActiveAndEnabled()) {
        Log::Debug("audio",
                   "PlayOneShot on a disabled audio source of \"" + gameObject().name + "\" is ignored");
        return;
    }
    SystemOf(*this).Start(*this, oneShot, true, volumeScale);
}

void AudioSource::Stop() {
    if (auto* sys = gameObject().scene().engine().FindSystem<AudioSystem>()) sys->StopAll(*this);
}

bool AudioSource::isPlaying() const {
    auto* sys = gameObject().scene().engine().FindSystem<AudioSystem>();
    return sys && sys->IsPlaying(*this);
}

float AudioSource::time() const {
    auto* sys = gameObject().scene().engine().FindSystem<AudioSystem>();
    return sys ? sys->MainTime(*this) : 0.0f;
}

void AudioSource::OnEnable() {
    if (playOnAwake && clip) Play();
}

void AudioSource::OnDisable() {
    Stop();
}

void AudioSource::OnDestroy() {
    // If OnDisable has already stopped the voices, this finds none and does nothing.
    Stop();
}

}  // namespace rb
