#include "audio/Synth.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <future>
#include <memory>
#include <mutex>
#include <vector>

namespace rb {

namespace {

constexpr double kRate = Synth::kSampleRate;
constexpr double kTwoPi = 6.283185307179586;

// A sine table with linear interpolation: the music has many oscillators and is made at start-up.
struct SineTable {
    static constexpr int kSize = 4096;
    std::array<float, kSize + 1> t{};
    SineTable() {
        for (int i = 0; i <= kSize; ++i)
            t[static_cast<size_t>(i)] = static_cast<float>(std::sin(kTwoPi * i / kSize));
    }
    // `phase` in turns.
    float operator()(double phase) const {
        double p = phase - std::floor(phase);
        double x = p * kSize;
        int i = static_cast<int>(x);
        float f = static_cast<float>(x - i);
        return t[static_cast<size_t>(i)] + (t[static_cast<size_t>(i) + 1] - t[static_cast<size_t>(i)]) * f;
    }
};
const SineTable& Sine() {
    static const SineTable table;
    return table;
}

// A small deterministic noise source (the shared game random source is not for sound design).
struct Noise {
    uint32_t state;
    explicit Noise(uint32_t seed) : state(seed * 747796405u + 2891336453u) {}
    float Next() {
        state = state * 1664525u + 1013904223u;
        return static_cast<float>((state >> 8) & 0xFFFFFF) / 8388608.0f - 1.0f;
    }
};

double MidiHz(double note) {
    return 440.0 * std::pow(2.0, (note - 69.0) / 12.0);
}

// Samples to mix into; a looping buffer wraps writes past its end around to its start, so notes
// that ring over the loop point continue at the beginning and the loop has no seam.
struct Mix {
    std::vector<float> s;
    bool wrap = false;
    explicit Mix(double seconds, bool looping = false)
        : s(static_cast<size_t>(std::lround(seconds * kRate)), 0.0f), wrap(looping) {}
    void Add(long i, float v) {
        const long n = static_cast<long>(s.size());
        if (wrap) {
            i %= n;
            if (i < 0) i += n;
        } else if (i < 0 || i >= n) {
            return;
        }
        s[static_cast<size_t>(i)] += v;
    }
    long At(double seconds) const { return std::lround(seconds * kRate); }
};

// Karplus-Strong plucked string: a burst of soft noise circulating through a delay line one period
// long, averaged each pass so the high partials die first.
void Pluck(Mix& m, double start, double hz, double seconds, float amp, float brightness, float decay,
           uint32_t seed) {
    const long n = std::lround(seconds * kRate);
    const double period = kRate / hz - 0.5;  // the averaging adds half a sample
    std::vector<float> y(static_cast<size_t>(n), 0.0f);
    Noise noise(seed);
    const long burst = static_cast<long>(std::ceil(period)) + 1;
    float lp = 0;
    for (long i = 0; i < n; ++i) {
        float v;
        if (i < burst) {
            lp += (noise.Next() - lp) * brightness;
            v = lp;
        } else {
            double d = static_cast<double>(i) - period;
            long k = static_cast<long>(std::floor(d));
            float f = static_cast<float>(d - static_cast<double>(k));
            auto h = [&](long j) { return j >= 0 && j < i ? y[static_cast<size_t>(j)] : 0.0f; };
            float a = h(k) + (h(k + 1) - h(k)) * f;
            float b = h(k - 1) + (h(k) - h(k - 1)) * f;
            v = decay * 0.5f * (a + b);
        }
        y[static_cast<size_t>(i)] = v;
    }
    const long s0 = m.At(start);
    const long fade = std::min<long>(n, static_cast<long>(0.03 * kRate));
    const long attack = static_cast<long>(0.0015 * kRate);  // no click at the start
    for (long i = 0; i < n; ++i) {
        float env = i >= n - fade ? static_cast<float>(n - i) / static_cast<float>(fade) : 1.0f;
        if (i < attack) env *= static_cast<float>(i) / static_cast<float>(attack);
        m.Add(s0 + i, y[static_cast<size_t>(i)] * amp * env);
    }
}

// A bell from frequency modulation: a bright strike that mellows as it rings.
void Bell(Mix& m, double start, double hz, double seconds, float amp, double ratio, double index,
          double tau) {
    const long n = std::lround(seconds * kRate);
    const long s0 = m.At(start);
    const SineTable& sine = Sine();
    for (long i = 0; i < n; ++i) {
        const double t = static_cast<double>(i) / kRate;
        const double env =
            std::exp(-t / tau) * std::min(1.0, t / 0.002) * std::min(1.0, (seconds - t) / 0.02);
        const double idx = index * std::exp(-t / (tau * 0.5));
        const double mod = sine(hz * ratio * t) * idx;
        m.Add(s0 + i, static_cast<float>(sine(hz * t + mod / kTwoPi) * env) * amp);
    }
}

// A soft pad voice: two slightly detuned sines and a quiet octave, slow attack and release.
void Pad(Mix& m, double start, double hz, double hold, float amp, double attack, double release) {
    const double seconds = hold + release;
    const long n = std::lround(seconds * kRate);
    const long s0 = m.At(start);
    const SineTable& sine = Sine();
    for (long i = 0; i < n; ++i) {
        const double t = static_cast<double>(i) / kRate;
        double env = std::min(1.0, t / attack);
        if (t > hold) env *= std::max(0.0, 1.0 - (t - hold) / release);
        env = env * env * (3 - 2 * env);  // smooth ends
        const float v =
            sine(hz * 0.9965 * t) + sine(hz * 1.0035 * t + 0.25) + 0.18f * sine(hz * 2.0 * t + 0.1);
        m.Add(s0 + i, v * static_cast<float>(env) * amp);
    }
}

// A round sine with a gentle attack and an exponential tail (bass notes).
void Tone(Mix& m, double start, double hz, double seconds, float amp, double tau, double attack = 0.01) {
    const long n = std::lround(seconds * kRate);
    const long s0 = m.At(start);
    const SineTable& sine = Sine();
    for (long i = 0; i < n; ++i) {
        const double t = static_cast<double>(i) / kRate;
        const double env =
            std::min(1.0, t / attack) * std::exp(-t / tau) * std::min(1.0, (seconds - t) / 0.03);
        m.Add(s0 + i, static_cast<float>(sine(hz * t) * env) * amp);
    }
}

// A kick-like thump: a sine that falls in pitch.
void Thump(Mix& m, double start, double hz0, double hz1, double seconds, float amp, double tau) {
    const long n = std::lround(seconds * kRate);
    const long s0 = m.At(start);
    const SineTable& sine = Sine();
    double phase = 0;
    for (long i = 0; i < n; ++i) {
        const double t = static_cast<double>(i) / kRate;
        const double hz = hz1 + (hz0 - hz1) * std::exp(-t / 0.03);
        phase += hz / kRate;
        const double env =
            std::min(1.0, t / 0.002) * std::exp(-t / tau) * std::min(1.0, (seconds - t) / 0.02);
        m.Add(s0 + i, static_cast<float>(sine(phase) * env) * amp);
    }
}

// Filtered noise: a tick (bright) or a brush (soft).
void NoiseBurst(Mix& m, double start, double seconds, float amp, float lowpass, bool highpass,
                uint32_t seed) {
    const long n = std::lround(seconds * kRate);
    const long s0 = m.At(start);
    Noise noise(seed);
    float lp = 0, prev = 0;
    for (long i = 0; i < n; ++i) {
        const double t = static_cast<double>(i) / kRate;
        lp += (noise.Next() - lp) * lowpass;
        float v = highpass ? lp - prev : lp;
        prev = lp;
        const double env = std::min(1.0, t / 0.001) * std::pow(1.0 - t / seconds, 3.0);
        m.Add(s0 + i, v * static_cast<float>(env) * amp);
    }
}

// A band-limited square wave (odd partials) with a flat envelope: buzzers.
void Buzz(Mix& m, double start, double hz, double seconds, float amp) {
    const long n = std::lround(seconds * kRate);
    const long s0 = m.At(start);
    const SineTable& sine = Sine();
    for (long i = 0; i < n; ++i) {
        const double t = static_cast<double>(i) / kRate;
        float v = 0;
        for (int k = 1; k <= 9; k += 2) v += sine(hz * k * t) / static_cast<float>(k);
        const double env = std::min(1.0, t / 0.008) * std::min(1.0, (seconds - t) / 0.015);
        m.Add(s0 + i, std::tanh(v * 1.4f) * static_cast<float>(env) * amp);
    }
}

// A voice-like falling note: a sine with a little third harmonic and vibrato, gliding down.
void Sigh(Mix& m, double start, double hz, double seconds, float amp, double glide) {
    const long n = std::lround(seconds * kRate);
    const long s0 = m.At(start);
    const SineTable& sine = Sine();
    double phase = 0;
    for (long i = 0; i < n; ++i) {
        const double t = static_cast<double>(i) / kRate;
        const double f = hz * (1.0 - glide * t / seconds) * (1.0 + 0.004 * sine(5.0 * t));
        phase += f / kRate;
        const double env = std::min(1.0, t / 0.04) * std::min(1.0, (seconds - t) / 0.12);
        m.Add(s0 + i, (sine(phase) + 0.25f * sine(phase * 3.0)) * static_cast<float>(env) * amp);
    }
}

// Scales to `peak` and forces the first and last samples of a one-shot to silence.
std::vector<float> Finish(Mix& m, float peak, bool oneShot) {
    float p = 0;
    for (float v : m.s) p = std::max(p, std::fabs(v));
    const float g = p > 0 ? peak / p : 0;
    for (float& v : m.s) v *= g;
    if (oneShot && !m.s.empty()) {
        const size_t fade = std::min<size_t>(m.s.size(), static_cast<size_t>(0.004 * kRate));
        for (size_t i = 0; i < fade; ++i) {
            const float f = static_cast<float>(i) / static_cast<float>(fade);
            m.s[i] *= f;
            m.s[m.s.size() - 1 - i] *= f;
        }
    }
    return std::move(m.s);
}

std::vector<float> MakeMusic() {
    const double beat = Synth::kBeatSeconds;
    const double bar = beat * 4;
    Mix m(Synth::Seconds(Synth::Sound::MusicLoop), true);
    // Cmaj7 - Am7 - Fmaj7 - G6: pads, a plucked arpeggio, a round bass, a soft beat.
    const int pads[4][4] = {{48, 55, 59, 64}, {45, 52, 55, 60}, {53, 57, 60, 64}, {50, 55, 59, 64}};
    const int arps[4][4] = {{72, 76, 79, 83}, {69, 72, 76, 79}, {65, 69, 72, 76}, {67, 71, 74, 76}};
    const int bass[4] = {36, 33, 41, 43};
    const int pattern[8] = {0, 1, 2, 3, 2, 1, 3, 2};
    uint32_t seed = 11;
    for (int b = 0; b < 4; ++b) {
        const double t0 = b * bar;
        for (int note : pads[b]) Pad(m, t0 - 0.15, MidiHz(note), bar, 0.055f, 0.6, 0.9);
        for (int e = 0; e < 8; ++e) {
            const double t = t0 + e * beat * 0.5;
            const float accent = (e % 2 == 0) ? 1.0f : 0.7f;
            Pluck(m, t, MidiHz(arps[b][pattern[e]]), 1.4, 0.20f * accent, 0.45f, 0.9965f, seed++);
        }
        // A quiet bell an octave over the chord's top note on the first beat.
        Bell(m, t0, MidiHz(arps[b][3] + 12), 2.2, 0.035f, 2.0, 1.2, 0.7);
        Tone(m, t0, MidiHz(bass[b]), beat * 1.8, 0.30f, 0.9, 0.02);
        Tone(m, t0 + beat * 2, MidiHz(bass[b]), beat * 1.8, 0.22f, 0.8, 0.02);
        for (int k = 0; k < 4; ++k) {
            const double t = t0 + k * beat;
            if (k % 2 == 0) Thump(m, t, 110, 48, 0.35, 0.22f, 0.12);
            NoiseBurst(m, t + beat * 0.5, 0.05, 0.035f, 0.9f, true, seed++);
        }
    }
    return Finish(m, 0.75f, false);
}

std::vector<float> MakeSound(Synth::Sound s) {
    switch (s) {
        case Synth::Sound::MusicLoop:
            return MakeMusic();
        case Synth::Sound::RopePick: {
            Mix m(Synth::Seconds(s));
            Pluck(m, 0, MidiHz(69), 0.5, 0.8f, 0.7f, 0.994f, 3);
            Bell(m, 0, MidiHz(81), 0.4, 0.12f, 3.0, 1.5, 0.12);
            return Finish(m, 0.8f, true);
        }
        case Synth::Sound::RopePlace: {
            Mix m(Synth::Seconds(s));
            Thump(m, 0, 170, 70, 0.35, 0.9f, 0.07);
            Pluck(m, 0, MidiHz(50), 0.35, 0.35f, 0.35f, 0.985f, 5);
            NoiseBurst(m, 0, 0.012, 0.25f, 0.5f, false, 7);
            return Finish(m, 0.8f, true);
        }
        case Synth::Sound::Capture: {
            Mix m(Synth::Seconds(s));
            Bell(m, 0, MidiHz(84), 1.0, 0.5f, 3.5, 1.8, 0.35);
            Bell(m, 0.08, MidiHz(91), 1.0, 0.45f, 3.5, 1.8, 0.35);
            Pluck(m, 0, MidiHz(72), 0.8, 0.3f, 0.5f, 0.996f, 9);
            return Finish(m, 0.8f, true);
        }
        case Synth::Sound::Win: {
            Mix m(Synth::Seconds(s));
            const int notes[4] = {72, 76, 79, 84};
            for (int i = 0; i < 4; ++i) {
                Pluck(m, i * 0.11, MidiHz(notes[i]), 0.9, 0.45f, 0.55f, 0.996f,
                      20u + static_cast<uint32_t>(i));
                Bell(m, i * 0.11, MidiHz(notes[i] + 12), 0.6, 0.12f, 2.0, 1.0, 0.2);
            }
            for (int n : notes) Bell(m, 0.5, MidiHz(n), 1.4, 0.22f, 2.0, 0.8, 0.5);
            Tone(m, 0.5, MidiHz(48), 1.3, 0.3f, 0.5, 0.02);
            return Finish(m, 0.8f, true);
        }
        case Synth::Sound::Lose: {
            Mix m(Synth::Seconds(s));
            Sigh(m, 0.0, MidiHz(67), 0.34, 0.5f, 0.01);
            Sigh(m, 0.32, MidiHz(63), 0.34, 0.5f, 0.01);
            Sigh(m, 0.64, MidiHz(60), 0.8, 0.55f, 0.05);
            Tone(m, 0.64, MidiHz(48), 0.8, 0.25f, 0.4, 0.03);
            return Finish(m, 0.7f, true);
        }
        case Synth::Sound::Click: {
            Mix m(Synth::Seconds(s));
            Tone(m, 0, 1500, 0.045, 0.8f, 0.006, 0.0008);
            Tone(m, 0, 3000, 0.045, 0.25f, 0.003, 0.0008);
            return Finish(m, 0.6f, true);
        }
        case Synth::Sound::Error: {
            Mix m(Synth::Seconds(s));
            Buzz(m, 0.0, 150, 0.11, 0.5f);
            Buzz(m, 0.16, 150, 0.11, 0.5f);
            return Finish(m, 0.6f, true);
        }
    }
    return {};
}

}  // namespace

double Synth::Seconds(Sound s) {
    switch (s) {
        case Sound::MusicLoop:
            return kBeatSeconds * kMusicBeats;
        case Sound::RopePick:
            return 0.5;
        case Sound::RopePlace:
            return 0.35;
        case Sound::Capture:
            return 1.1;
        case Sound::Win:
            return 1.9;
        case Sound::Lose:
            return 1.45;
        case Sound::Click:
            return 0.045;
        case Sound::Error:
            return 0.3;
    }
    return 0;
}

size_t Synth::SampleCount(Sound s) {
    return static_cast<size_t>(std::lround(Seconds(s) * kRate));
}

const char* Synth::Name(Sound s) {
    switch (s) {
        case Sound::MusicLoop:
            return "MusicLoop";
        case Sound::RopePick:
            return "RopePick";
        case Sound::RopePlace:
            return "RopePlace";
        case Sound::Capture:
            return "Capture";
        case Sound::Win:
            return "Win";
        case Sound::Lose:
            return "Lose";
        case Sound::Click:
            return "Click";
        case Sound::Error:
            return "Error";
    }
    return "?";
}

std::shared_ptr<AudioClip> Synth::Make(Sound s) {
    return AudioClip::Create(Name(s), MakeSound(s), kSampleRate);
}

namespace {

constexpr size_t kSounds = 8;

// The shared clips (made deferred: no samples until something needs them) and the background
// job that Prepare started.
struct ClipCache {
    std::mutex lock;
    std::array<std::shared_ptr<AudioClip>, kSounds> clips;
    std::future<void> job;
    ~ClipCache() {
        if (job.valid()) job.wait();
    }
};
ClipCache& Cache() {
    static ClipCache cache;
    return cache;
}

std::shared_ptr<AudioClip>& Slot(ClipCache& c, Synth::Sound s) {
    auto& slot = c.clips[static_cast<size_t>(s)];
    if (!slot)
        slot = AudioClip::CreateDeferred(Synth::Name(s), Synth::SampleCount(s), Synth::kSampleRate,
                                         [s] { return MakeSound(s); });
    return slot;
}

}  // namespace

void Synth::Prepare() {
#if defined(__EMSCRIPTEN__) && !defined(__EMSCRIPTEN_PTHREADS__)
    // No threads: the clips are made when first needed.
#else
    // One thread for all of them, the music first (it is wanted at once): each thread that
    // allocates keeps a malloc arena of its own for the rest of the run.
    ClipCache& c = Cache();
    std::lock_guard<std::mutex> g(c.lock);
    if (c.job.valid()) return;
    std::vector<std::shared_ptr<AudioClip> > clips;
    for (size_t i = 0; i < kSounds; ++i) clips.push_back(Slot(c, static_cast<Sound>(i)));
    c.job = std::async(std::launch::async, [clips] {
        for (const auto& clip : clips) clip->LoadAudioData();
    });
#endif
}

std::shared_ptr<AudioClip> Synth::Get(Sound s) {
    ClipCache& c = Cache();
    std::lock_guard<std::mutex> g(c.lock);
    return Slot(c, s);
}

float Synth::ComboPitch(int step) {
    static const int scale[7] = {0, 2, 4, 5, 7, 9, 11};
    step = std::max(0, step);
    int semis = std::min(24, 12 * (step / 7) + scale[step % 7]);
    return static_cast<float>(std::pow(2.0, semis / 12.0));
}

}  // namespace rb
