#pragma once
// The board's own look, made by the game: wooden poles with grain, multiplier badges on coloured
// plates, the opponent's glove and the tutorial's pointing hand. The level loader calls these as
// it builds each layout; the game scene makes the shared meshes and materials once.
#include <memory>

#include "core/Core.h"
#include "render/Material.h"
#include "render/Mesh.h"
#include "routine/Behaviour.h"
#include "ui/Text.h"

class LevelDetailScript;
class Multiplier;

struct BoardArt {
    // The pole as it looks on a small board, a middle one and a large one: the more poles a board
    // has, the further away the camera shows it and the smaller each pole is on screen, where
    // fewer sides look as round (and a software rasteriser keeps memory for every triangle it
    // draws, in the shadow map and in the view).
    static constexpr int kPoleDetails = 3;
    std::shared_ptr<const rb::Mesh> poleMeshes[kPoleDetails];
    std::shared_ptr<rb::Material> wood;
    std::shared_ptr<const rb::Mesh> plate;
    std::shared_ptr<rb::Material> plateMaterial, advertPlateMaterial;
    std::shared_ptr<const rb::Mesh> pointingHand, glove;
    std::shared_ptr<rb::Material> handMaterial;

    // `poleColor` is the wood's colour; the plates take `badgeColor` and `advertColor`.
    static BoardArt Make(rb::Color poleColor, float poleRadius, float poleHeight, rb::Color badgeColor,
                         rb::Color advertColor, rb::Color enemyColor);

    // The pole mesh for a board of `boardPoles` poles.
    static int PoleDetail(size_t boardPoles);
    void DecoratePole(rb::GameObject& tip, size_t boardPoles) const;
    // A plate under the "x2" text and a labelled advert badge.
    void DecorateMultiplier(Multiplier& m, float fontSize) const;
    // The tutorial's hand: points down at the pole and taps while it moves.
    void DecorateTutorialHand(rb::GameObject& hand) const;
    // The opponent's glove, holding the end of its rope and turned the way it pulls.
    rb::GameObject& MakeOpponentHand(rb::Scene& scene) const;
};

// Turns its object about y towards the way it moves, so a hand leads the rope it pulls.
class FaceTravel : public rb::Script<FaceTravel> {
  public:
    // Degrees per second at most.
    float turnSpeed = 720;
    void OnEnable() override;
    void LateUpdate() override;

  private:
    rb::Vec3 last{};
};

// Sizes a hand to the board: bigger boards are shown from further away. The opponent's hand is
// switched on for every move, so the board's extent is measured once per layout (its poles never
// move) and measured again only when another layout, or a layout with another set of poles, plays.
class HandSizer : public rb::Script<HandSizer> {
  public:
    float perBoardWidth = 0.09f;
    float minScale = 1.2f, maxScale = 2.4f;
    void OnEnable() override;

  private:
    rb::Ref<LevelDetailScript> measuredLayout;
    size_t measuredPoles = 0;
    float boardWidth = 0;
};

// The advert badge's label: the value the area's multiplier is worth, kept up to date.
class AdBadgeLabel : public rb::Script<AdBadgeLabel> {
  public:
    Multiplier* multiplier = nullptr;
    rb::TextMesh3D* label = nullptr;
    void LateUpdate() override;
    void RemapReferences(const rb::CloneMap& map) override;

  private:
    int shown = -1;
};
