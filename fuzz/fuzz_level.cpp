// A level file: parsed and checked field by field; a layout that passes is built into a scene as
// the game would build it, then removed.
#include <cstddef>
#include <cstdint>
#include <string>

#include "FuzzCheck.h"
#include "core/Core.h"
#include "game/levels/LevelData.h"
#include "game/levels/LevelLoader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // The game's log would flood the fuzzer's output.
    static const rb::Log::Sink quiet = rb::Log::SetSink([](const rb::LogLine&) {});
    static rb::Engine engine;
    const std::string text(reinterpret_cast<const char*>(data), size);
    const LevelParseResult parsed = ParseLevelData("level.json", text);
    if (!parsed.Ok()) {
        FuzzCheckNamesFile(parsed.error, "level.json");
        return 0;
    }
    rb::Scene& scene = engine.ActiveScene();
    const LevelLoadResult built = LevelLoader::Build(scene, "level.json", parsed.data);
    if (built.layout) scene.DestroyImmediate(built.layout);
    return 0;
}
