#include "audio/openal/OpenAlBackend.h"

#include <AL/al.h>
#include <AL/alc.h>
#if !defined(__EMSCRIPTEN__)
#include <AL/alext.h>
#endif

#include <algorithm>
#include <cstdlib>
#include <string>
#include <unordered_map>
#include <vector>

#if defined(__linux__) && !defined(__EMSCRIPTEN__)
#include <dlfcn.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

#include "core/Log.h"

namespace rb {

namespace {
constexpr int kMaxSources = 32;

#if defined(__linux__) && !defined(__EMSCRIPTEN__)
bool Exists(const std::string& path) {
    struct stat st {};
    return stat(path.c_str(), &st) == 0;
}
#endif

// Whether this machine may have something to play sound on. Opening OpenAL's default device loads
// the libraries of every sound system it knows (PulseAudio, ALSA, ...: about 3 MB) even where there
// is none, as on a server, in a container or under a virtual display; so look first. A driver
// chosen on purpose (ALSOFT_DRIVERS, e.g. "null" for tests) or a sound server named in the
// environment always gets its try.
bool SoundMayExist(std::string& why) {
#if defined(__linux__) && !defined(__EMSCRIPTEN__)
    for (const char* var :
         {"ALSOFT_DRIVERS", "ALSOFT_CONF", "PULSE_SERVER", "AUDIODEVICE", "JACK_DEFAULT_SERVER"}) {
        const char* v = std::getenv(var);
        if (v && *v) return true;
    }
    if (Exists("/dev/snd") || Exists("/dev/dsp")) return true;
    const char* run = std::getenv("XDG_RUNTIME_DIR");
    const std::string runDir = run && *run ? run : "/run/user/" + std::to_string(getuid());
    for (const std::string& socket :
         {runDir + "/pulse/native", runDir + "/pipewire-0", std::string("/run/pulse/native")})
        if (Exists(socket)) return true;
    why = "no sound card (/dev/snd) and no sound server";
    return false;
#else
    (void)why;
    return true;
#endif
}

#if defined(__linux__) && !defined(__EMSCRIPTEN__)
// OpenAL is loaded when a device is first opened, not linked: a muted game or one on a machine
// without sound never maps the library nor the sound-system libraries it pulls in (about half a
// megabyte of resident memory). These pointers stand in for the library's functions within rb, so
// the code below calls them by their usual names.
#define RB_OPENAL_FUNCTIONS(X) \
    X(alGenBuffers);           \
    X(alBufferData);           \
    X(alGetError);             \
    X(alDeleteBuffers);        \
    X(alGenSources);           \
    X(alDeleteSources);        \
    X(alGetSourcei);           \
    X(alSourceStop);           \
    X(alSourcePlay);           \
    X(alSourcei);              \
    X(alSourcef);              \
    X(alSource3f);             \
    X(alListenerf);            \
    X(alcOpenDevice);          \
    X(alcCloseDevice);         \
    X(alcCreateContext);       \
    X(alcDestroyContext);      \
    X(alcMakeContextCurrent);  \
    X(alcGetString);
#define RB_OPENAL_POINTER(name) decltype(&::name) name = nullptr
RB_OPENAL_FUNCTIONS(RB_OPENAL_POINTER)
#undef RB_OPENAL_POINTER

// Loads the library once; false (with the reason) when it or one of its functions is missing.
bool LoadOpenAl(std::string& why) {
    static void* library = nullptr;
    if (library) return true;
    void* handle = dlopen("libopenal.so.1", RTLD_NOW | RTLD_LOCAL);
    if (!handle) {
        const char* e = dlerror();
        why = e ? e : "libopenal.so.1 cannot be loaded";
        return false;
    }
    bool complete = true;
#define RB_OPENAL_LOAD(name)                                          \
    name = reinterpret_cast<decltype(&::name)>(dlsym(handle, #name)); \
    if (!name) {                                                      \
        complete = false;                                             \
        why = "libopenal.so.1 has no " #name;                         \
    }
    RB_OPENAL_FUNCTIONS(RB_OPENAL_LOAD)
#undef RB_OPENAL_LOAD
    if (!complete) {
        dlclose(handle);
        return false;
    }
    library = handle;
    return true;
}
#else
bool LoadOpenAl(std::string&) {
    return true;
}
#endif

}  // namespace

struct OpenAlBackend::Impl {
    struct Buffer {
        std::weak_ptr<const AudioClip> clip;
        ALuint id = 0;
        int users = 0;
    };
    struct Voice {
        ALuint source = 0;
        uint64_t clip = 0;
        uint64_t started = 0;
    };

    ALCdevice* device = nullptr;
    ALCcontext* context = nullptr;
    std::string name;
    std::vector<ALuint> freeSources;
    int sourceCount = 0;
    std::unordered_map<uint64_t, Buffer> buffers;
    std::unordered_map<uint32_t, Voice> voices;
    uint32_t nextVoice = 1;
    uint64_t startCounter = 0;
    uint64_t frames = 0;

    ALuint BufferFor(const std::shared_ptr<const AudioClip>& clip) {
        Buffer& b = buffers[clip->id()];
        if (!b.id) {
            alGenBuffers(1, &b.id);
            std::vector<int16_t> pcm = clip->ToPcm16();
            alBufferData(b.id, AL_FORMAT_MONO16, pcm.data(),
                         static_cast<ALsizei>(pcm.size() * sizeof(int16_t)), clip->frequency());
            b.clip = clip;
            if (alGetError() != AL_NO_ERROR) {
                Log::Warning("audio", "cannot load the clip \"" + clip->name() + "\" into OpenAL");
                alDeleteBuffers(1, &b.id);
                buffers.erase(clip->id());
                return 0;
            }
            // The device has its own copy: a clip that can make its samples again frees them.
            clip->UnloadAudioData();
        }
        ++b.users;
        return b.id;
    }

    ALuint TakeSource() {
        if (!freeSources.empty()) {
            ALuint s = freeSources.back();
            freeSources.pop_back();
            return s;
        }
        if (sourceCount < kMaxSources) {
            ALuint s = 0;
            alGenSources(1, &s);
            if (alGetError() == AL_NO_ERROR && s) {
                ++sourceCount;
                return s;
            }
        }
        // Every channel busy: the oldest non-looping voice gives its channel up.
        uint32_t oldest = 0;
        uint64_t when = ~uint64_t{0};
        for (auto& [id, v] : voices) {
            ALint looping = AL_FALSE;
            alGetSourcei(v.source, AL_LOOPING, &looping);
            if (!looping && v.started < when) {
                when = v.started;
                oldest = id;
            }
        }
        if (!oldest) return 0;
        Release(oldest);
        ALuint s = freeSources.back();
        freeSources.pop_back();
        return s;
    }

    void Release(uint32_t voice) {
        auto it = voices.find(voice);
        if (it == voices.end()) return;
        alSourceStop(it->second.source);
        alSourcei(it->second.source, AL_BUFFER, 0);
        freeSources.push_back(it->second.source);
        auto b = buffers.find(it->second.clip);
        if (b != buffers.end()) --b->second.users;
        voices.erase(it);
    }
};

OpenAlBackend::OpenAlBackend() : impl(std::make_unique<Impl>()) {}

std::unique_ptr<OpenAlBackend> OpenAlBackend::Open() {
    std::unique_ptr<OpenAlBackend> b(new OpenAlBackend());
    Impl& m = *b->impl;
    if (std::string why; !SoundMayExist(why)) {
        Log::Info("audio", "no sound device (" + why + "): the game plays silently");
        return b;
    }
    if (std::string why; !LoadOpenAl(why)) {
        Log::Info("audio", "no OpenAL (" + why + "): the game plays silently");
        return b;
    }
    m.device = alcOpenDevice(nullptr);
    if (!m.device) {
        Log::Info("audio", "no sound device: the game plays silently");
        return b;
    }
    // As many sources as the pool uses, and no effect sends (the game uses none): OpenAL Soft sets
    // mixing state aside for each.
    std::vector<ALCint> attributes = {ALC_MONO_SOURCES, kMaxSources, ALC_STEREO_SOURCES, 1};
#if defined(ALC_MAX_AUXILIARY_SENDS)
    attributes.insert(attributes.end(), {ALC_MAX_AUXILIARY_SENDS, 0});
#endif
    attributes.push_back(0);
    m.context = alcCreateContext(m.device, attributes.data());
    if (!m.context || !alcMakeContextCurrent(m.context)) {
        Log::Info("audio", "the sound device cannot be used: the game plays silently");
        if (m.context) alcDestroyContext(m.context);
        alcCloseDevice(m.device);
        m.context = nullptr;
        m.device = nullptr;
        return b;
    }
    const ALCchar* n = alcGetString(m.device, ALC_DEVICE_SPECIFIER);
    m.name = n ? n : "";
    alListenerf(AL_GAIN, 1.0f);
    Log::Debug("audio", "sound device: " + m.name);
    return b;
}

OpenAlBackend::~OpenAlBackend() {
    Impl& m = *impl;
    if (!m.device) return;
    for (auto& [id, v] : m.voices) {
        alSourceStop(v.source);
        alSourcei(v.source, AL_BUFFER, 0);
        m.freeSources.push_back(v.source);
    }
    m.voices.clear();
    for (ALuint s : m.freeSources) alDeleteSources(1, &s);
    for (auto& [id, b] : m.buffers) alDeleteBuffers(1, &b.id);
    alcMakeContextCurrent(nullptr);
    alcDestroyContext(m.context);
    alcCloseDevice(m.device);
}

bool OpenAlBackend::hasDevice() const {
    return impl->device != nullptr;
}

std::string OpenAlBackend::deviceName() const {
    return impl->name;
}

int OpenAlBackend::sourcesInUse() const {
    return static_cast<int>(impl->voices.size());
}

int OpenAlBackend::buffersLoaded() const {
    return static_cast<int>(impl->buffers.size());
}

uint32_t OpenAlBackend::Play(const std::shared_ptr<const AudioClip>& clip, float gain, float pitch,
                             bool loop) {
    Impl& m = *impl;
    if (!m.device || !clip || clip->samples() == 0) return 0;
    ALuint src = m.TakeSource();
    if (!src) return 0;
    ALuint buf = m.BufferFor(clip);
    if (!buf) {
        m.freeSources.push_back(src);
        return 0;
    }
    alSourcei(src, AL_BUFFER, static_cast<ALint>(buf));
    alSourcef(src, AL_GAIN, std::clamp(gain, 0.0f, 1.0f));
    alSourcef(src, AL_PITCH, std::max(0.01f, pitch));
    alSourcei(src, AL_LOOPING, loop ? AL_TRUE : AL_FALSE);
    alSourcei(src, AL_SOURCE_RELATIVE, AL_TRUE);
    alSource3f(src, AL_POSITION, 0, 0, 0);
    alSourcePlay(src);
    const uint32_t id = m.nextVoice++;
    if (m.nextVoice == 0) m.nextVoice = 1;
    m.voices[id] = {src, clip->id(), ++m.startCounter};
    return id;
}

void OpenAlBackend::Update(uint32_t voice, float gain, float pitch, bool loop) {
    auto it = impl->voices.find(voice);
    if (it == impl->voices.end()) return;
    alSourcef(it->second.source, AL_GAIN, std::clamp(gain, 0.0f, 1.0f));
    alSourcef(it->second.source, AL_PITCH, std::max(0.01f, pitch));
    alSourcei(it->second.source, AL_LOOPING, loop ? AL_TRUE : AL_FALSE);
}

void OpenAlBackend::Stop(uint32_t voice) {
    impl->Release(voice);
}

void OpenAlBackend::SetMasterGain(float gain) {
    if (impl->device) alListenerf(AL_GAIN, std::clamp(gain, 0.0f, 1.0f));
}

void OpenAlBackend::EndFrame() {
    Impl& m = *impl;
    if (!m.device || ++m.frames % 120 != 0) return;
    // Buffers whose clip is gone and that nothing plays any more.
    for (auto it = m.buffers.begin(); it != m.buffers.end();) {
        if (it->second.clip.expired() && it->second.users <= 0) {
            alDeleteBuffers(1, &it->second.id);
            it = m.buffers.erase(it);
        } else {
            ++it;
        }
    }
}

}  // namespace rb
