#pragma once
// Utilities: geometry helpers. RectTransformToScreenSpace gives the screen rectangle of a HUD
// element, in pixels; the centre of that rectangle is the target of every flight to the HUD.
#include "ui/Rect.h"
#include "ui/RectTransform.h"

class Utilities {
  public:
    // x and y are the lower-left corner; for a centred pivot the rectangle's centre is the
    // element's position.
    static rb::Rect RectTransformToScreenSpace(const rb::RectTransform& element);
};
