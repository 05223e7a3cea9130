// The frame of the desktop game on the GPU backend (OpenGL ES in a window; Mesa's software
// rasteriser here): the largest board and level 12 with a settled chain on every line, beside the
// same boards empty (and the largest with a twisted rope on every line). Each iteration runs one engine
// frame, draws it and presents it, with no frame cap. Times are the process's CPU time (the rasteriser's
// threads count) and the wall time, and game_thread_ms the game thread's own CPU time per frame; the target
// is a full chain board within 1.3 times the empty board. Needs a display:
//
//   xvfb-run -a -s "-screen 0 1280x1024x24" build/release/bench/bench_render_board
//
// allocs_per_frame counts the heap allocations of the game's own code and the driver's calls
// through operator new (the driver's own malloc calls are not seen); ROPEBOX_TRACE_ALLOCS=N prints
// where the first N of them come from. ROPEBOX_BENCH_SHOTS=DIR saves the last frame of each board as
// DIR/board-LEVEL-KIND.png (KIND 0 empty, 1 chains, 2 ropes), to look at what the timed frames drew.
// ROPEBOX_BENCH_AA=off leaves out the edge filter (a plain copy to the window), to time its share;
// ROPEBOX_BENCH_PARTS=0 draws every pass whole instead of in parts (GlesRenderer::kPartTriangles).
#include <benchmark/benchmark.h>

#include <dlfcn.h>
#include <time.h>

#include <atomic>
#include <cstdlib>
#include <new>
#include <string>

#if __has_include(<valgrind/callgrind.h>)
#include <valgrind/callgrind.h>
#else
#define CALLGRIND_START_INSTRUMENTATION
#define CALLGRIND_STOP_INSTRUMENTATION
#endif

#include "AllocationCount.h"
#include "ChainBoardBench.h"
#include "render/Png.h"
#include "render/RenderSystem.h"
#include "render/gles/GlesRenderer.h"
#include "window/Window.h"

namespace {

// The CPU time of the calling thread: the game's own thread, which also shades the vertices and sorts
// the triangles for the rasteriser's threads.
double ThreadSeconds() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

void BM_RenderFrame(benchmark::State& state) {
    const int level = static_cast<int>(state.range(0));
    // 0: the board empty; 1: a chain on every line; 2: a twisted rope on every line.
    const int kind = static_cast<int>(state.range(1));
    const bool ropes = kind != 0;
    std::string why;
    if (!rb::Window::DisplayNamed(why)) {
        state.SkipWithError(("no display: " + why).c_str());
        return;
    }
    rb::Window window;
    rb::WindowOptions wo;
    wo.vsync = false;
    wo.maxFps = 0;
    wo.samples = 0;
    wo.depthBits = 0;
    if (std::string err = window.Open(wo); !err.empty()) {
        state.SkipWithError(err.c_str());
        return;
    }
    {
        rb::GlesRenderer gles;
        // ROPEBOX_BENCH_AA=off draws the boards without the edge filter, to time its share.
        rb::GlesRenderer::Options options;
        if (const char* aa = std::getenv("ROPEBOX_BENCH_AA"); aa && std::string(aa) == "off")
            options.antiAliasing = rb::AntiAliasing::Off;
        // ROPEBOX_BENCH_PARTS=N draws the passes in parts of N triangles (0: whole), to time the parts.
        if (const char* parts = std::getenv("ROPEBOX_BENCH_PARTS")) options.partTriangles = std::atoi(parts);
        if (std::string err = gles.Init(options); !err.empty()) {
            state.SkipWithError(err.c_str());
            return;
        }
        bench::BoardScene board(level, ropes, kind == 2 ? RopeType::Rope : RopeType::Chain);
        rb::RenderSystem& rs = board.engine.GetSystem<rb::RenderSystem>();
        rs.SetRenderer(&gles);
        auto frame = [&](float) { board.engine.Frame(bench::kDt); };
        for (int i = 0; i < 30; ++i) window.PumpFrame(frame);
        // ROPEBOX_TRACE_ALLOCS=N prints the call stacks of the first N allocations of the timed frames.
        if (const char* trace = std::getenv("ROPEBOX_TRACE_ALLOCS")) gTraceAllocations = std::atoi(trace);
        // A preloaded malloc counter (see bench/malloc_count) also sees the driver's own allocations.
        auto* mallocs = static_cast<std::atomic<long>*>(dlsym(RTLD_DEFAULT, "ropebox_malloc_count"));
        auto* mallocTrace = static_cast<std::atomic<int>*>(dlsym(RTLD_DEFAULT, "ropebox_malloc_trace"));
        if (const char* trace = std::getenv("ROPEBOX_TRACE_MALLOCS"); trace && mallocTrace)
            *mallocTrace = std::atoi(trace);
        long allocations = 0, frames = 0, mallocCalls = 0;
        const double threadStart = ThreadSeconds();
        // Under `valgrind --tool=callgrind --instr-atstart=no` only the timed frames are counted
        // (instructions do not depend on the machine's load; LP_NUM_THREADS=0 keeps the rasteriser
        // on this thread).
        CALLGRIND_START_INSTRUMENTATION;
        for (auto _ : state) {
            const long before = gAllocations.load(std::memory_order_relaxed);
            const long mallocsBefore = mallocs ? mallocs->load(std::memory_order_relaxed) : 0;
            window.PumpFrame(frame);
            allocations += gAllocations.load(std::memory_order_relaxed) - before;
            if (mallocs) mallocCalls += mallocs->load(std::memory_order_relaxed) - mallocsBefore;
            ++frames;
        }
        CALLGRIND_STOP_INSTRUMENTATION;
        gTraceAllocations = 0;
        if (mallocTrace) *mallocTrace = 0;
        if (mallocs)
            state.counters["mallocs_per_frame"] =
                static_cast<double>(mallocCalls) / static_cast<double>(frames);
        state.counters["allocs_per_frame"] = static_cast<double>(allocations) / static_cast<double>(frames);
        state.counters["game_thread_ms"] =
            (ThreadSeconds() - threadStart) * 1e3 / static_cast<double>(frames);
        state.counters["draw_calls"] = rs.stats().drawCalls;
        state.counters["lines"] = board.lines;
        state.SetLabel("level " + std::to_string(level) +
                       (kind == 0   ? ", empty"
                        : kind == 1 ? ", a chain on every line"
                                    : ", a rope on every line") +
                       ", " + std::to_string(window.framebufferWidth()) + "x" +
                       std::to_string(window.framebufferHeight()));
        if (const char* dir = std::getenv("ROPEBOX_BENCH_SHOTS")) {
            rb::PixelImage shot;
            std::string error;
            const std::string path =
                std::string(dir) + "/board-" + std::to_string(level) + "-" + std::to_string(kind) + ".png";
            if (!gles.ReadPixels(shot) || !rb::WritePng(path, std::move(shot), error))
                state.SkipWithError(("cannot save " + path + ": " + error).c_str());
        }
        rs.SetRenderer(nullptr);
    }
    window.Close();
}
BENCHMARK(BM_RenderFrame)
    ->Args({30, 1})
    ->Args({30, 2})
    ->Args({30, 0})
    ->Args({12, 1})
    ->Args({12, 0})
    ->MeasureProcessCPUTime()
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);

}  // namespace
