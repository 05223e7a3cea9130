#pragma once
// AudioSystem: the sound of one engine. It keeps every playing voice (a clip started by an
// AudioSource), advances their clocks on real time at the end of each frame, ends the voices that
// have run out, applies the sources' volume, pitch and mute, and hands all of it to a backend: the
// OpenAL device on the desktop and the web, or the silent NullAudioBackend (the default, and the
// fallback when there is no device).
//
//   engine.GetSystem<rb::AudioSystem>().SetBackend(rb::OpenAlBackend::Open());
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "audio/AudioClip.h"
#include "core/Engine.h"
#include "core/Object.h"

namespace rb {

class AudioSource;

class AudioBackend {
  public:
    virtual ~AudioBackend() = default;
    virtual const char* Name() const = 0;
    // A real device makes sound.
    virtual bool hasDevice() const = 0;
    // Starts a voice; returns its handle, 0 when it cannot play (no device, no free channel).
    virtual uint32_t Play(const std::shared_ptr<const AudioClip>& clip, float gain, float pitch,
                          bool loop) = 0;
    virtual void Update(uint32_t voice, float gain, float pitch, bool loop) = 0;
    virtual void Stop(uint32_t voice) = 0;
    // The master gain of everything.
    virtual void SetMasterGain(float gain) = 0;
    // Once per frame, after the voices were updated.
    virtual void EndFrame() {}
};

// Makes no sound; counts what it was asked to do.
class NullAudioBackend final : public AudioBackend {
  public:
    const char* Name() const override { return "null"; }
    bool hasDevice() const override { return false; }
    uint32_t Play(const std::shared_ptr<const AudioClip>&, float, float, bool) override { return ++plays; }
    void Update(uint32_t, float, float, bool) override {}
    void Stop(uint32_t) override { ++stops; }
    void SetMasterGain(float) override {}
    uint32_t plays = 0, stops = 0;
};

class AudioSystem final : public EngineSystem {
  public:
    AudioSystem();
    ~AudioSystem() override;

    // The audio system of the current engine.
    static AudioSystem& current();

    void SetBackend(std::unique_ptr<AudioBackend> b);
    AudioBackend& backend() { return *back; }
    // Opens the backend later: until a voice that can be heard starts (or a playing one is turned
    // up) the current backend stays, so a game started with its sound off never opens the device,
    // and turning the sound on opens it at once.
    void SetBackendWhenHeard(std::function<std::unique_ptr<AudioBackend>()> open);
    bool backendPending() const { return static_cast<bool>(pendingBackend); }

    // Everything the engine plays, 0..1 (the listener's volume).
    void SetMasterVolume(float v);
    float masterVolume() const { return master; }

    void OnEndOfFrame() override;
    void OnSceneUnload(Scene& scene) override;

    // Used by AudioSource.
    void Start(AudioSource& source, const std::shared_ptr<AudioClip>& clip, bool oneShot, float volumeScale);
    void StopMain(const AudioSource& source);
    void StopAll(const AudioSource& source);
    bool IsPlaying(const AudioSource& source) const;
    float MainTime(const AudioSource& source) const;
    // Applies a source's current volume, pitch and mute to its voices now.
    void Refresh(const AudioSource& source);

    int voiceCount() const { return static_cast<int>(voices.size()); }

  private:
    struct Voice {
        Ref<AudioSource> source;
        const AudioSource* owner = nullptr;
        std::shared_ptr<AudioClip> clip;
        bool oneShot = false;
        bool loop = false;
        float volumeScale = 1;
        double position = 0;  // seconds into the clip
        double length = 0;    // the clip's, which never changes
        bool fresh = true;    // started this frame: its clock starts next frame
        uint32_t handle = 0;
        float gain = -1, pitch = -1;  // last sent to the backend
        bool sentLoop = false;
    };
    void End(size_t index);
    void Send(Voice& v);
    // Sends the source's gain and `pitch` (its clamped pitch) when they changed.
    void Send(Voice& v, const AudioSource& s, float pitch);

    void OpenPendingBackend();

    std::unique_ptr<AudioBackend> back;
    // The backend is the silent one, which ignores what it is sent: with no device waiting to be
    // opened, a frame sends the voices nothing.
    bool silent = true;
    std::function<std::unique_ptr<AudioBackend>()> pendingBackend;
    std::vector<Voice> voices;
    float master = 1;
};

}  // namespace rb
