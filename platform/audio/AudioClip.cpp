/*
 * Holds a sound as float samples from -1 to 1, either given at creation or made by a function when
 * first needed. The factory functions refuse a sample rate below 1 with a null result. Every
 * sample reader here goes through LoadAudioData, which passes through the Loading state so that
 * one thread makes the samples while others wait. UnloadAudioData drops samples that can be made
 * again, and the next read makes them anew.
 */
#include "audio/AudioClip.h"

#include <algorithm>
#include <atomic>
#include <cmath>

#include "core/Log.h"

namespace rb {

namespace {

// Atomic, so clips created on different threads at once still get different ids.
std::atomic<uint64_t> nextClipId{1};

void Clamp(std::vector<float>& samples) {
    // NaN and infinity become silence; clamp alone would let NaN through.
    for (float& s : samples) s = std::isfinite(s) ? std::clamp(s, -1.0f, 1.0f) : 0.0f;
}

bool RateOk(const std::string& name, int frequency) {
    if (frequency >= 1) return true;
    Log::Error("audio",
               "clip \"" + name + "\": sample rate " + std::to_string(frequency) + " is not positive");
    return false;
}

}  // namespace

AudioClip::AudioClip(std::string name, std::vector<float> samples, int frequency)
    : clipName(std::move(name)),
      count(samples.size()),
      rate(frequency),
      clipId(nextClipId++),
      data(std::move(samples)),
      state(LoadState::Loaded) {
    Clamp(data);
}

AudioClip::AudioClip(std::string name, size_t sampleCount, int frequency,
                     std::function<std::vector<float>()> maker)
    : clipName(std::move(name)),
      count(sampleCount),
      rate(frequency),
      clipId(nextClipId++),
      make(std::move(maker)) {}

std::shared_ptr<AudioClip> AudioClip::Create(std::string name, std::vector<float> samples, int frequency) {
    if (!RateOk(name, frequency)) return nullptr;
    return std::make_shared<AudioClip>(std::move(name), std::move(samples), frequency);
}

std::shared_ptr<AudioClip> AudioClip::CreateDeferred(std::string name, size_t sampleCount, int frequency,
                                                     std::function<std::vector<float>()> maker) {
    if (!RateOk(name, frequency)) return nullptr;
    // Without a maker the clip is plain silence of the asked length, loaded from the start.
    if (!maker) return Create(std::move(name), std::vector<float>(sampleCount, 0.0f), frequency);
    return std::make_shared<AudioClip>(std::move(name), sampleCount, frequency, std::move(maker));
}

std::shared_ptr<AudioClip> AudioClip::FromPcm16(std::string name, const std::vector<int16_t>& pcm,
                                                int frequency) {
    std::vector<float> s(pcm.size());
    // Dividing by 32768 maps -32768 to exactly -1, while 32767 stays just below 1.
    for (size_t i = 0; i < pcm.size(); ++i) s[i] = static_cast<float>(pcm[i]) / 32768.0f;
    return Create(std::move(name), std::move(s), frequency);
}

AudioClip::LoadState AudioClip::loadState() const {
    std::lock_guard<std::mutex> g(lock);
    return state;
}

void AudioClip::LoadAudioData() const {
    std::unique_lock<std::mutex> g(lock);
    // After the wait the state is either Loaded, or Unloaded because the other thread's maker
    // threw; in that case this thread tries itself.
    loaded.wait(g, [&] { return state != LoadState::Loading; });
    if (state == LoadState::Loaded) return;
    state = LoadState::Loading;
    g.unlock();
    // Made outside the lock: asking for the state meanwhile does not wait for the making.
    std::vector<float> made;
    try {
        made = make();
    } catch (...) {
        // The state has to leave Loading before the exception goes on, or the waiting threads
        // would never wake.
        g.lock();
        state = LoadState::Unloaded;
        g.unlock();
        loaded.notify_all();
        throw;
    }
    // The length promised at creation wins: for a count of 100, 80 made samples get 20 zeros added
    // and 120 lose their last 20.
    if (made.size() != count) {
        Log::Warning("audio", "clip \"" + clipName + "\": made " + std::to_string(made.size()) +
                                  " samples instead of " + std::to_string(count));
        made.resize(count, 0.0f);
    }
    Clamp(made);
    g.lock();
    data = std::move(made);
    state = LoadState::Loaded;
    g.unlock();
    loaded.notify_all();
}

bool AudioClip::UnloadAudioData() const {
    // Samples given directly have no maker to bring them back, so they are kept.
    if (!make) return false;
    std::unique_lock<std::mutex> g(lock);
    loaded.wait(g, [&] { return state != LoadState::Loading; });
    if (state != LoadState::Loaded) return false;
    // Swapping with an empty vector releases the memory, which clear() need not do.
    std::vector<float>().swap(data);
    state = LoadState::Unloaded;
    return true;
}

// The reference points into the clip, so it shows no samples after UnloadAudioData until the next
// load.
const std::vector<float>& AudioClip::sampleData() const {
    LoadAudioData();
    return data;
}

std::vector<int16_t> AudioClip::ToPcm16() const {
    const std::vector<float>& s = sampleData();
    std::vector<int16_t> out(s.size());
    // Scaling by 32767 keeps 1.0 inside the 16-bit range. A -32768 read by FromPcm16 therefore
    // comes back as -32767.
    for (size_t i = 0; i < s.size(); ++i)
        out[i] = static_cast<int16_t>(std::lround(std::clamp(s[i], -1.0f, 1.0f) * 32767.0f));
    return out;
}

float AudioClip::Peak() const {
    float p = 0;
    // The sign is ignored, so -0.8 outweighs 0.5; a clip without samples gives 0.
    for (float s : sampleData()) p = std::max(p, std::fabs(s));
    return p;
}

}  // namespace rb
