// game.json: parsed and checked against every component it tunes.
#include <cstddef>
#include <cstdint>
#include <string>

#include "FuzzCheck.h"
#include "core/Core.h"
#include "game/scene/GameConfig.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // The game's log would flood the fuzzer's output.
    static const rb::Log::Sink quiet = rb::Log::SetSink([](const rb::LogLine&) {});
    static rb::Engine engine;
    const std::string text(reinterpret_cast<const char*>(data), size);
    const GameConfigResult r = GameConfig::Parse("game.json", text);
    if (!r.Ok()) FuzzCheckNamesFile(r.error, "game.json");
    return 0;
}
