#pragma once
// OpenAlBackend: plays the audio system's voices on the default OpenAL device, one OpenAL source per
// voice from a pool, one buffer per clip (uploaded on first use, freed when the clip is gone and
// nothing plays it; a deferred clip frees its own samples once they are uploaded). Open() always
// gives a backend: without a device it reports that once in the log and stays silent, so the game
// runs the same with or without sound. On Linux it first looks for a sound card or server and does
// not load OpenAL's sound-system libraries where there is neither (set ALSOFT_DRIVERS to make it
// try regardless).
//
//   engine.GetSystem<rb::AudioSystem>().SetBackend(rb::OpenAlBackend::Open());
#include <memory>

#include "audio/AudioSystem.h"

namespace rb {

class OpenAlBackend final : public AudioBackend {
  public:
    static std::unique_ptr<OpenAlBackend> Open();
    ~OpenAlBackend() override;

    const char* Name() const override { return "openal"; }
    bool hasDevice() const override;
    uint32_t Play(const std::shared_ptr<const AudioClip>& clip, float gain, float pitch, bool loop) override;
    void Update(uint32_t voice, float gain, float pitch, bool loop) override;
    void Stop(uint32_t voice) override;
    void SetMasterGain(float gain) override;
    void EndFrame() override;

    // The device's name, or "" without one.
    std::string deviceName() const;
    int sourcesInUse() const;
    int buffersLoaded() const;

  private:
    OpenAlBackend();
    struct Impl;
    std::unique_ptr<Impl> impl;
};

}  // namespace rb
