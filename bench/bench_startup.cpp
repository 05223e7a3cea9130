// The CPU work on the way to the desktop game's first frame that runs without a GPU: baking the UI
// font's atlas, its mipmap chain, and the music loop that a sound device waits for (made on
// another thread while the window opens). The time to the first presented frame itself is
// measured by the game (ROPEBOX_LOG=debug prints it); these keep its parts from creeping up.
#include <benchmark/benchmark.h>

#include <string>

#include "audio/Synth.h"
#include "render/Font.h"
#include "render/Mipmap.h"

namespace {

void BM_FontBake(benchmark::State& state) {
    std::string error;
    for (auto _ : state) {
        auto font = rb::Font::Load(rb::Font::DefaultPath(), error);
        if (!font) {
            state.SkipWithError(error.c_str());
            return;
        }
        benchmark::DoNotOptimize(font->atlas().data());
    }
}
BENCHMARK(BM_FontBake)->Unit(benchmark::kMillisecond);

void BM_AtlasMipChain(benchmark::State& state) {
    std::string error;
    auto font = rb::Font::Load(rb::Font::DefaultPath(), error);
    if (!font) {
        state.SkipWithError(error.c_str());
        return;
    }
    for (auto _ : state) {
        auto chain = rb::MipChainR8(font->atlas(), font->atlasWidth(), font->atlasHeight());
        benchmark::DoNotOptimize(chain.data());
    }
}
BENCHMARK(BM_AtlasMipChain)->Unit(benchmark::kMillisecond);

void BM_MusicLoop(benchmark::State& state) {
    for (auto _ : state) {
        auto clip = rb::Synth::Make(rb::Synth::Sound::MusicLoop);
        benchmark::DoNotOptimize(clip->sampleData().data());
    }
}
BENCHMARK(BM_MusicLoop)->Unit(benchmark::kMillisecond);

}  // namespace
