/*
 * Keeps the list of playing voices and mirrors it to a backend. A source's request adds or removes
 * voices at once; the end-of-frame pass then moves the clocks, drops voices that have run out or
 * whose source is gone, and sends changed settings. Clocks are counted here rather than read from
 * the backend, so timing is the same with a silent one. A pending backend is opened by the first
 * voice with a gain above zero.
 */
#include "audio/AudioSystem.h"

#include <algorithm>
#include <cmath>

#include "audio/AudioSource.h"
#include "core/Time.h"

namespace rb {

AudioSystem::AudioSystem() : back(std::make_unique<NullAudioBackend>()) {}

AudioSystem::~AudioSystem() {
    for (Voice& v : voices)
        if (v.handle) back->Stop(v.handle);
}

AudioSystem& AudioSystem::current() {
    return Engine::Current().GetSystem<AudioSystem>();
}

void AudioSystem::SetBackend(std::unique_ptr<AudioBackend> b) {
    for (Voice& v : voices)
        if (v.handle) back->Stop(v.handle);
    back = b ? std::move(b) : std::make_unique<NullAudioBackend>();
    silent = dynamic_cast<NullAudioBackend*>(back.get()) != nullptr;
    back->SetMasterGain(master);
    // Voices keep playing on the new backend from the start of their clips' remaining part.
    for (Voice& v : voices) {
        v.handle = back->Play(v.clip, 0, 1, v.loop);
        // No real gain or pitch is negative, so the next Send sees a difference and replaces the
        // placeholder gain 0 and pitch 1.
        v.gain = v.pitch = -1;
    }
}

void AudioSystem::SetBackendWhenHeard(std::function<std::unique_ptr<AudioBackend>()> open) {
    pendingBackend = std::move(open);
}

void AudioSystem::OpenPendingBackend() {
    auto open = std::move(pendingBackend);
    // Cleared before SetBackend, since a moved-from function may still test as set.
    pendingBackend = nullptr;
    SetBackend(open());
}

void AudioSystem::SetMasterVolume(float v) {
    master = std::clamp(v, 0.0f, 1.0f);
    back->SetMasterGain(master);
}

void AudioSystem::Send(Voice& v) {
    if (const AudioSource* s = v.source.get()) Send(v, *s, s->ClampedPitch());
}

void AudioSystem::Send(Voice& v, const AudioSource& s, float pitch) {
    if (!v.handle) return;
    const float gain = s.EffectiveGain(v.volumeScale);
    if (pendingBackend && gain > 0) OpenPendingBackend();
    if (gain != v.gain || pitch != v.pitch || v.loop != v.sentLoop) {
        back->Update(v.handle, gain, pitch, v.loop);
        v.gain = gain;
        v.pitch = pitch;
        v.sentLoop = v.loop;
    }
}

void AudioSystem::Start(AudioSource& source, const std::shared_ptr<AudioClip>& clip, bool oneShot,
                        float volumeScale) {
    if (!clip || clip->samples() == 0) return;
    Voice v;
    v.source = Ref<AudioSource>(&source);
    v.owner = &source;
    v.clip = clip;
    v.length = clip->length();
    v.oneShot = oneShot;
    v.loop = !oneShot && source.loop;
    v.volumeScale = std::max(0.0f, volumeScale);
    v.gain = source.EffectiveGain(v.volumeScale);
    v.pitch = source.ClampedPitch();
    v.sentLoop = v.loop;
    // Opened before the voice joins the list; otherwise SetBackend would start it too and it would
    // play twice.
    if (pendingBackend && v.gain > 0) OpenPendingBackend();
    v.handle = back->Play(clip, v.gain, v.pitch, v.loop);
    voices.push_back(std::move(v));
}

void AudioSystem::End(size_t i) {
    if (voices[i].handle) back->Stop(voices[i].handle);
    voices.erase(voices.begin() + static_cast<std::ptrdiff_t>(i));
}

void AudioSystem::StopMain(const AudioSource& source) {
    // Backwards, because End erases the element and shifts the later ones down.
    for (size_t i = voices.size(); i-- > 0;)
        if (voices[i].owner == &source && !voices[i].oneShot) End(i);
}

void AudioSystem::StopAll(const AudioSource& source) {
    for (size_t i = voices.size(); i-- > 0;)
        if (voices[i].owner == &source) End(i);
}

bool AudioSystem::IsPlaying(const AudioSource& source) const {
    // The owner address alone could match a later source built at the same place, so the Ref must
    // still give this source.
    return std::any_of(voices.begin(), voices.end(),
                       [&](const Voice& v) { return v.owner == &source && v.source.get() == &source; });
}

float AudioSystem::MainTime(const AudioSource& source) const {
    for (const Voice& v : voices)
        if (v.owner == &source && !v.oneShot && v.source.get() == &source)
            return static_cast<float>(v.position);
    return 0;
}

void AudioSystem::Refresh(const AudioSource& source) {
    for (Voice& v : voices)
        if (v.owner == &source) Send(v);
}

void AudioSystem::OnEndOfFrame() {
    const double dt = Time::unscaledDeltaTime();
    // A silent backend still gets sends while another is pending, since Send is where a source
    // turned up from zero opens it.
    const bool send = !silent || pendingBackend;
    for (size_t i = voices.size(); i-- > 0;) {
        Voice& v = voices[i];
        const AudioSource* s = v.source.get();
        if (!s) {
            End(i);
            continue;
        }
        // Read every frame, so clearing loop on a playing source lets the clip run out at its next
        // end.
        if (!v.oneShot) v.loop = s->loop;
        const float pitch = s->ClampedPitch();
        if (v.fresh) {
            v.fresh = false;
        } else {
            v.position += dt * pitch;
        }
        const double len = v.length;
        if (v.position >= len) {
            if (!v.loop) {
                End(i);
                continue;
            }
            // Keeps the overshoot: a 2 s clip at 1.9 s with dt 0.1 and pitch 2 reaches 2.1 and
            // goes on from 0.1.
            v.position = len > 0 ? std::fmod(v.position, len) : 0;
        }
        if (send) Send(v, *s, pitch);
    }
    back->EndFrame();
}

void AudioSystem::OnSceneUnload(Scene& /*scene*/) {
    for (size_t i = voices.size(); i-- > 0;) End(i);
}

}  // namespace rb
