/*
 * Names each pole after its holder's place and passes presses to the match controller.
 */
#include "game/board/ConnectorTip.h"

#include <string>

#include "game/board/GameController.h"

void ConnectorTip::Awake() {
    int index = 0;
    // Without a parent the index stays 0, giving "Tip_1".
    if (rb::Transform* holder = transform().parent()) index = holder->GetSiblingIndex();
    gameObject().name = "Tip_" + std::to_string(index + 1);
}

void ConnectorTip::OnMouseDown() {
    if (GameController* gc = GameController::Instance()) gc->OnPoleClicked(*this);
}

void ConnectorTip::RemapReferences(const rb::CloneMap& map) {
    for (rb::Transform*& t : _ConnectedAreas) map.Remap(t);
}
