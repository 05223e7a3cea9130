/*
 * Points a cloned multiplier's display references at the clone's own objects.
 */
#include "game/board/Multiplier.h"

#include "ui/Text.h"

void Multiplier::RemapReferences(const rb::CloneMap& map) {
    map.Remap(_MultiParent);
    map.Remap(_MultiTxt);
    map.Remap(_AdImg);
}
