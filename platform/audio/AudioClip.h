#pragma once
// AudioClip: a sound in memory, mono samples in [-1, 1] at a sample rate. The game has no sound
// files: clips are made in code (see Synth.h) and shared by the sources that play them.
//
//   auto clip = rb::AudioClip::Create("beep", samples, 44100);
//   source.PlayOneShot(clip, 0.5f);
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace rb {

class AudioClip {
  public:
    // Samples outside [-1, 1] are clamped; a rate below 1 is refused (nullptr, with a log line).
    static std::shared_ptr<AudioClip> Create(std::string name, std::vector<float> samples, int frequency);
    // From 16-bit PCM.
    static std::shared_ptr<AudioClip> FromPcm16(std::string name, const std::vector<int16_t>& pcm,
                                                int frequency);

    const std::string& name() const { return clipName; }
    int frequency() const { return rate; }
    int channels() const { return 1; }
    size_t samples() const { return data.size(); }
    // Seconds.
    float length() const { return rate > 0 ? static_cast<float>(data.size()) / static_cast<float>(rate) : 0; }
    const std::vector<float>& sampleData() const { return data; }
    std::vector<int16_t> ToPcm16() const;
    // The largest absolute sample.
    float Peak() const;
    uint64_t id() const { return clipId; }

    AudioClip(std::string name, std::vector<float> samples, int frequency);

  private:
    std::string clipName;
    std::vector<float> data;
    int rate;
    uint64_t clipId;
};

}  // namespace rb
