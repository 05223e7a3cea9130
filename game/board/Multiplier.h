#pragma once
// Multiplier: the score multiplier display inside an area. The area shows it from its start until it
// is captured: the text "x<value>" for a plain multiplier, or an advert badge (and no text) when the
// extra value is offered for a rewarded advert. `value` is the area's worth while it has a
// multiplier.
#include "core/Core.h"
#include "routine/Behaviour.h"

namespace rb {
class TextMesh3D;
}

// Kinds of multiplier an area could apply; the game's multipliers always stand for the area's value.
enum class MultiplierType { Add = 0, Subtract = 1, Multiply = 2, Divide = 3 };

class Multiplier : public rb::Script<Multiplier> {
  public:
    // Shown while the multiplier applies.
    rb::GameObject* _MultiParent = nullptr;
    // The "x<value>" text.
    rb::TextMesh3D* _MultiTxt = nullptr;
    // The advert badge shown instead of the text for an advert-based multiplier.
    rb::GameObject* _AdImg = nullptr;
    int value = 2;

    void RemapReferences(const rb::CloneMap& map) override;
};
