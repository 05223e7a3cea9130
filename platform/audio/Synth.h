#pragma once
// Synth: the game's sounds, made in code (the game has no audio files). Every clip is deterministic
// (the same samples on every run), starts and ends at silence, and peaks below 0.9. The shared clips
// are deferred (see AudioClip): their lengths are known at once, their samples are made only when
// something needs them (a sound device playing them, or Prepare), so a silent or headless run never
// spends the time or the memory.
//
//   music.clip = rb::Synth::MusicLoop();   // ~11.5 s, four bars of soft pads and plucks, loops seamlessly
//   sfx.PlayOneShot(rb::Synth::Get(rb::Synth::Sound::Capture));
//   sfx.pitch = rb::Synth::ComboPitch(combo);  // a rising combo: up the major scale
#include <memory>

#include "audio/AudioClip.h"

namespace rb {

class Synth {
  public:
    static constexpr int kSampleRate = 44100;

    enum class Sound {
        MusicLoop,  // gentle background loop
        RopePick,   // a rope is picked up from a pole: a bright pluck
        RopePlace,  // a rope lands on a pole: a soft wooden thunk
        Capture,    // an area is captured: a two-note chime
        Win,        // the level is won: a rising jingle
        Lose,       // the level is lost: a falling, soft tone
        Click,      // a button: a short tick
        Error,      // a move that is not allowed: a low double buzz
    };

    // The shared clip of `sound`; its samples are made when first needed.
    static std::shared_ptr<AudioClip> Get(Sound sound);
    // Starts making the samples of every shared clip on a background thread (where threads exist),
    // the music first, so that a sound device need not wait for them: call it as soon as a device
    // is known to play.
    static void Prepare();
    // A fresh clip, made now.
    static std::shared_ptr<AudioClip> Make(Sound sound);
    static const char* Name(Sound sound);
    // The length of `sound`, without making it.
    static double Seconds(Sound sound);
    static size_t SampleCount(Sound sound);

    static std::shared_ptr<AudioClip> MusicLoop() { return Get(Sound::MusicLoop); }
    static std::shared_ptr<AudioClip> RopePick() { return Get(Sound::RopePick); }
    static std::shared_ptr<AudioClip> RopePlace() { return Get(Sound::RopePlace); }
    static std::shared_ptr<AudioClip> Capture() { return Get(Sound::Capture); }
    static std::shared_ptr<AudioClip> Win() { return Get(Sound::Win); }
    static std::shared_ptr<AudioClip> Lose() { return Get(Sound::Lose); }
    static std::shared_ptr<AudioClip> Click() { return Get(Sound::Click); }
    static std::shared_ptr<AudioClip> Error() { return Get(Sound::Error); }

    // The pitch factor of step `n` of a combo: 1 at step 0, then up the major scale, an octave every
    // seven steps, at most two octaves.
    static float ComboPitch(int step);

    // The music's tempo and length.
    static constexpr double kBeatSeconds = 0.72;
    static constexpr int kMusicBeats = 16;
};

}  // namespace rb
