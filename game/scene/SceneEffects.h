#pragma once
// The looks of the game scene's effect templates: how a capture mark fills, how a pen moves while
// it paints, how a capture burst swells and fades. They only animate their own objects; the match
// decides when they appear.
#include "core/Core.h"
#include "routine/Behaviour.h"
#include "ui/Image.h"

namespace rb {
class Image;
class MeshRenderer;
}  // namespace rb

// A capture mark on the board: its flat tile grows with the fill amount of the image inside it
// (the match animates that fill from 0 to 1).
class SprayMark : public rb::Script<SprayMark> {
  public:
    // The tile's full size on the ground (a square tile, until the mark fits its area).
    float size = 2.6f;
    // The fitted fill: tiles of this size, kept this far inside the area's corner poles (the
    // ropes' half width), in shades of the mark's colour.
    float tileSize = 0.7f;
    float inset = 0.2f;

    void LateUpdate() override;
    // Fits the mark to the area under it: the fill covers exactly the outline its ropes draw.
    void Start() override;
    bool fitted() const { return fittedToArea; }
    // A copy looks its fill image up again in its own tree.
    void RemapReferences(const rb::CloneMap&) override { fill.Reset(); }

  private:
    // The fill image that sizes the tile, found once (a spray stays on the board for the level).
    rb::Ref<rb::Image> fill;
    bool fittedToArea = false;
};

// A pen painting a capture mark: its tip circles over the area, starting over each time the pen is
// switched on.
class PenMotion : public rb::Script<PenMotion> {
  public:
    float radius = 0.6f;
    // Turns per second.
    float speed = 1.5f;

    void OnEnable() override;
    void Update() override;

  private:
    void Place();
    float elapsed = 0;
};

// A burst at a pole when its area is captured: it swells and fades over `lifetime` seconds, from
// the start each time it is switched on.
class BurstEffect : public rb::Script<BurstEffect> {
  public:
    float lifetime = 0.5f;
    float startScale = 0.2f;
    float endScale = 1.0f;

    void OnEnable() override;
    void Update() override;
    // A copy looks its renderer up again on itself.
    void RemapReferences(const rb::CloneMap&) override { renderer.Reset(); }

  private:
    void Apply();
    float elapsed = 0;
    // The renderer whose colour fades, found once rather than every frame of the burst.
    rb::Ref<rb::MeshRenderer> renderer;
};
