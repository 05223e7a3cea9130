#pragma once
// The buttons of the game's screens by the operation they are bound to. `press NAME` and the state's
// `buttons` key use this table: each operation names the button object the HUD builds for it. A name
// that is not an operation is looked up as a button object's own name, so buttons that are bound to
// no operation of their own (an "OK" that closes a panel) can be pressed too.
#include <string>
#include <vector>

namespace rb {
class Button;
}

namespace sim {

struct ButtonOperation {
    const char* operation;
    // The button object that carries it.
    const char* object;
};

// Every operation a button of the game's screens is bound to, in a fixed order.
const std::vector<ButtonOperation>& ButtonOperations();

// The button bound to `name` (an operation, or else a button object's name) in the active scene,
// active or not; nullptr when the scene has none. With several candidates, an active one wins.
rb::Button* FindButton(const std::string& name);

// The operations whose button is in the active scene, then the other known ones, for messages.
std::string KnownButtonNames();

}  // namespace sim
