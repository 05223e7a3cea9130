#pragma once
// LevelTransition: the short fade between levels, so that a level change (the next level, a retry,
// a reset or a skip: every reload the match asks for with CoverNextLoad) is never a hard cut. The
// new scene opens under a full-screen cover in `_Color`; the cover stays for `_HoldSeconds`, then
// fades out over `_FadeSeconds` of real time (the whole transition is at most kLongestSeconds) and
// switches itself off, so that a still board rests again once it has gone. The first load of the
// game, which comes out of the loading screen, opens without it.
//
// The cover is only a picture: it takes no touches (a player who presses at once plays at once)
// and the match does not wait for it, so the game's timing is the same with and without it. The
// routine waits once, on real time, for the end; the fade itself is drawn frame by frame in
// LateUpdate, so a runner that skips ahead to the next wait (the simulator) is not held to 60
// steps a second by it.
#include "core/Core.h"
#include "routine/Behaviour.h"

namespace rb {
class Image;
class Text;
}  // namespace rb

class LevelTransition : public rb::Script<LevelTransition>, public rb::SingleInstance<LevelTransition> {
  public:
    static constexpr float kLongestSeconds = 0.5f;

    // The full-screen picture, on a canvas above every other, and the level's name on it
    // ("LEVEL 6"), which fades with it.
    rb::Image* _Cover = nullptr;
    rb::Text* _LevelText = nullptr;
    rb::Color _Color{0.12f, 0.16f, 0.25f, 1};
    float _HoldSeconds = 0.05f;
    float _FadeSeconds = 0.35f;

    // The next load of a scene on this engine opens under the cover.
    static void CoverNextLoad();

    void Awake() override { RegisterInstance(this); }
    void Start() override;
    void LateUpdate() override;

    // The cover is on screen.
    bool Covering() const;
    // The cover's opacity: 1 while it holds, down to 0 as it fades.
    float CoverAlpha() const;

    void RemapReferences(const rb::CloneMap& map) override;

  private:
    // Holds, fades and switches the cover off; LateUpdate draws the fade in between.
    rb::Routine Reveal();
    void SetAlpha(float seconds);

    double startTime = 0;
};
