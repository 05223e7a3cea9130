#pragma once
// AudioSource: plays clips from a game object. Play() plays `clip` from the start (again, if it was
// playing); PlayOneShot(clip, scale) plays another clip on top without touching the main one, at
// volume x scale. Volume, pitch and mute apply at once to everything the source is playing, one-shots
// included. A source that is disabled, or on an inactive object, plays nothing and stops when it
// gets disabled. Sound runs on real time: pausing the game (a tiny time scale) does not slow it.
//
//   auto& music = go.AddComponent<rb::AudioSource>();
//   music.clip = rb::Synth::MusicLoop();
//   music.loop = true;
//   music.Play();
//
// Without a sound device everything works the same (isPlaying, time), only silently.
#include <algorithm>
#include <memory>

#include "audio/AudioClip.h"
#include "core/Component.h"

namespace rb {

class AudioSource final : public Cloneable<AudioSource> {
  public:
    std::shared_ptr<AudioClip> clip;
    float volume = 1;  // 0..1
    float pitch = 1;   // playback speed (and pitch); kept within 0.05..4
    bool loop = false;
    bool mute = false;
    bool playOnAwake = false;

    void Play();
    void PlayOneShot(const std::shared_ptr<AudioClip>& oneShot, float volumeScale = 1);
    // Stops the main clip and the one-shots.
    void Stop();
    // The main clip or a one-shot is playing.
    bool isPlaying() const;
    // Seconds into the main clip (0 when it is not playing).
    float time() const;

    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

    // The gain the device gets: volume x scale, 0 when muted.
    float EffectiveGain(float volumeScale) const {
        return mute ? 0 : std::clamp(volume * volumeScale, 0.0f, 1.0f);
    }
    float ClampedPitch() const { return std::clamp(pitch, 0.05f, 4.0f); }
};

}  // namespace rb
