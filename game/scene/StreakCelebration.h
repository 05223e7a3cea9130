#pragma once
// StreakCelebration: the effect of one rung of the streak ladder. A word ("NICE!") pops up over
// the board facing the camera, rises a little and fades, while a burst of confetti flies out of it
// and falls, spinning and shrinking. It plays from the start each time its object is switched on
// (the match spawns it from the world pool; ReturnToPool on the same object puts it back), and
// may give the camera a gentle shake as it starts.
//
// The template it sits on holds, under the object:
//   "Word"        turned to face the camera; scaled for the pop, raised as it rises
//     "Shadow"    a soft dark copy of the word below it
//     "Outline0".."Outline7"  copies in the outline colour around it, so it reads on any ground
//     "Text"      the word
//   "Confetti"  one MeshInstances: every piece of the burst is an instance of one mesh, one draw
// The confetti's directions, spins and colours come from the effect's own sequence (never the
// shared random source, so a celebration changes no draw of the match). Without drawn looks (the
// match simulator) it only keeps its time: the word is not put up and no confetti is scattered; a
// scene built without them makes the template without "Word" and "Confetti".
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "core/Core.h"
#include "game/scene/CelebrationLook.h"
#include "routine/Behaviour.h"

namespace rb {
class Camera;
class MeshInstances;
class TextMesh3D;
}  // namespace rb

class StreakCelebration : public rb::Script<StreakCelebration> {
  public:
    // The longest word the effect shows, in characters.
    static constexpr size_t kMaxWordLength = 16;
    static constexpr int kMaxParticles = 64;
    // Copies of the word around it, in eight directions, that draw its outline.
    static constexpr size_t kOutlineCopies = 8;

    CelebrationLook look;

    void OnEnable() override;
    // A copy finds the parts of its own tree.
    void RemapReferences(const rb::CloneMap&) override;
    void Update() override;

    // The part of its life played, 0 to 1.
    float progress() const;
    // The word's opacity now.
    float wordAlpha() const;

  private:
    struct Piece {
        rb::Vec3 velocity;
        rb::Vec3 axis;
        float spin = 0;  // degrees per second
        float size = 1;
        rb::Color color;
    };
    void Find();
    // Puts the word up and scatters the confetti of burst number `burst`.
    void Show(uint32_t burst);
    void Apply();

    std::vector<Piece> pieces;
    float elapsed = 0;
    // Whether this showing is drawn (DrawnLooks::Built when it started).
    bool drawn = true;
    rb::Transform* wordPivot = nullptr;
    rb::TextMesh3D* text = nullptr;
    rb::TextMesh3D* shadow = nullptr;
    std::array<rb::TextMesh3D*, kOutlineCopies> outline{};
    rb::Ref<rb::Camera> camera;
    rb::MeshInstances* confetti = nullptr;
    // Counts bursts, so that each one scatters differently.
    static inline uint32_t bursts = 0;
};
