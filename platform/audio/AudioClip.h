#pragma once
// AudioClip: a sound, mono samples in [-1, 1] at a sample rate. The game has no sound files: clips
// are made in code (see Synth.h) and shared by the sources that play them.
//
//   auto clip = rb::AudioClip::Create("beep", samples, 44100);
//   source.PlayOneShot(clip, 0.5f);
//
// A deferred clip knows its length at once and makes its samples only when something needs them
// (LoadAudioData, sampleData, ToPcm16): a silent backend never does, so a run without a sound device
// makes no samples at all. A sound device takes its own copy and then lets the clip free its
// samples again (UnloadAudioData); they are made again if they are ever needed.
//
//   auto music = rb::AudioClip::CreateDeferred("music", 44100 * 10, 44100, [] { return MakeMusic(); });
//   music->length();         // 10 s, nothing made yet
//   music->LoadAudioData();  // makes them now (or waits for another thread that is making them)
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace rb {

class AudioClip {
  public:
    enum class LoadState { Unloaded, Loading, Loaded };

    // Samples outside [-1, 1] are clamped; a rate below 1 is refused (nullptr, with a log line).
    static std::shared_ptr<AudioClip> Create(std::string name, std::vector<float> samples, int frequency);
    // From 16-bit PCM.
    static std::shared_ptr<AudioClip> FromPcm16(std::string name, const std::vector<int16_t>& pcm,
                                                int frequency);
    // A clip of `sampleCount` samples that `make` makes when they are first needed (on whichever
    // thread needs them first). What `make` returns is cut or padded with silence to that count.
    static std::shared_ptr<AudioClip> CreateDeferred(std::string name, size_t sampleCount, int frequency,
                                                     std::function<std::vector<float>()> make);

    const std::string& name() const { return clipName; }
    int frequency() const { return rate; }
    int channels() const { return 1; }
    // The number of samples, known whether or not they are in memory.
    size_t samples() const { return count; }
    // Seconds.
    float length() const { return rate > 0 ? static_cast<float>(count) / static_cast<float>(rate) : 0; }
    uint64_t id() const { return clipId; }

    LoadState loadState() const;
    // Makes the samples now unless they are in memory; waits when another thread is making them.
    void LoadAudioData() const;
    // Frees the samples of a deferred clip; true when it did. A clip made from given samples keeps
    // them, since nothing could make them again.
    bool UnloadAudioData() const;
    bool deferred() const { return static_cast<bool>(make); }

    // The samples (made first if needed). The reference holds until UnloadAudioData.
    const std::vector<float>& sampleData() const;
    std::vector<int16_t> ToPcm16() const;
    // The largest absolute sample.
    float Peak() const;

    AudioClip(std::string name, std::vector<float> samples, int frequency);
    AudioClip(std::string name, size_t sampleCount, int frequency, std::function<std::vector<float>()> make);

  private:
    std::string clipName;
    size_t count = 0;
    int rate;
    uint64_t clipId;
    std::function<std::vector<float>()> make;
    mutable std::mutex lock;
    mutable std::condition_variable loaded;
    mutable std::vector<float> data;
    mutable LoadState state = LoadState::Unloaded;
};

}  // namespace rb
