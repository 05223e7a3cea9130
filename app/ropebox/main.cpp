// Until the game scene exists, `ropebox` runs a headless frame-loop demo and says what it did.
#include <cstdio>

#include "core/Core.h"
#include "routine/Behaviour.h"

namespace {

class Pulse : public rb::Script<Pulse> {
  public:
    int beats = 0;
    void Start() override { StartCoroutine(Beat()); }
    rb::Routine Beat() {
        for (;;) {
            co_await rb::WaitForSeconds(0.5f);
            ++beats;
            std::printf("  t=%.2fs frame %d: beat %d\n", rb::Time::time(), rb::Time::frameCount(), beats);
        }
    }
};

}  // namespace

int main() {
    rb::Engine engine;
    engine.RegisterScene("Demo", [](rb::Scene& scene) {
        auto& go = scene.CreateGameObject("Pulse");
        go.AddComponent<Pulse>();
    });
    engine.LoadScene("Demo");
    std::printf("ropebox: the game scene is not built yet; running the headless frame loop for 2 s\n");
    for (int i = 0; i < 120; ++i) engine.Frame(1.0f / 60.0f);
    auto* pulse = engine.ActiveScene().FindObjectOfType<Pulse>();
    std::printf("ran %d frames, %.2f s of game time, %d beats\n", rb::Time::frameCount(), rb::Time::time(),
                pulse ? pulse->beats : 0);
    return pulse && pulse->beats == 3 ? 0 : 1;
}
