#include "audio/AudioClip.h"

#include <algorithm>
#include <atomic>
#include <cmath>

#include "core/Log.h"

namespace rb {

namespace {
std::atomic<uint64_t> nextClipId{1};
}

AudioClip::AudioClip(std::string name, std::vector<float> samples, int frequency)
    : clipName(std::move(name)), data(std::move(samples)), rate(frequency), clipId(nextClipId++) {
    for (float& s : data) s = std::isfinite(s) ? std::clamp(s, -1.0f, 1.0f) : 0.0f;
}

std::shared_ptr<AudioClip> AudioClip::Create(std::string name, std::vector<float> samples, int frequency) {
    if (frequency < 1) {
        Log::Error("audio",
                   "clip \"" + name + "\": sample rate " + std::to_string(frequency) + " is not positive");
        return nullptr;
    }
    return std::make_shared<AudioClip>(std::move(name), std::move(samples), frequency);
}

std::shared_ptr<AudioClip> AudioClip::FromPcm16(std::string name, const std::vector<int16_t>& pcm,
                                                int frequency) {
    std::vector<float> s(pcm.size());
    for (size_t i = 0; i < pcm.size(); ++i) s[i] = static_cast<float>(pcm[i]) / 32768.0f;
    return Create(std::move(name), std::move(s), frequency);
}

std::vector<int16_t> AudioClip::ToPcm16() const {
    std::vector<int16_t> out(data.size());
    for (size_t i = 0; i < data.size(); ++i)
        out[i] = static_cast<int16_t>(std::lround(std::clamp(data[i], -1.0f, 1.0f) * 32767.0f));
    return out;
}

float AudioClip::Peak() const {
    float p = 0;
    for (float s : data) p = std::max(p, std::fabs(s));
    return p;
}

}  // namespace rb
