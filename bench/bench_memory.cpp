// Peak memory of the desktop game, measured as the operating system sees it: each case runs the
// game (or the driver floor, gles-floor) as a child process for 420 frames at 60 frames per second
// and reads its peak resident set size. Three runs a case; the median is reported.
//
//   xvfb-run -a -s "-screen 0 1280x1024x24" build/release/bench/bench_memory
//
// Counters: peak_MB (10^6 bytes), peak_MiB, and for the game above_floor_MB, what it needs beyond
// a program that only draws one triangle on the same driver. "sound" cases play through OpenAL
// (its null output where the machine has no sound device, so the mixer runs either way); the others
// run with --mute.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

extern char** environ;

namespace {

constexpr int kRuns = 3;
constexpr const char* kFrames = "420";

// Peak RSS in KiB of one run of `argv`, or -1 when it cannot be started or fails.
long PeakKiB(const std::vector<std::string>& argv, const std::vector<std::string>& extraEnv) {
    std::vector<std::string> env;
    for (char** e = environ; *e; ++e) env.emplace_back(*e);
    env.insert(env.end(), extraEnv.begin(), extraEnv.end());
    std::vector<char*> args, envp;
    for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    for (const std::string& e : env) envp.push_back(const_cast<char*>(e.c_str()));
    envp.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    const int spawned = posix_spawn(&pid, args[0], &actions, nullptr, args.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0) return -1;
    int status = 0;
    rusage usage{};
    if (wait4(pid, &status, 0, &usage) != pid) return -1;
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return -1;
    return usage.ru_maxrss;
}

long MedianKiB(const std::vector<std::string>& argv, const std::vector<std::string>& env,
               std::string& error) {
    std::vector<long> runs;
    for (int i = 0; i < kRuns; ++i) {
        long k = PeakKiB(argv, env);
        if (k < 0) {
            error = argv[0] + " failed or could not be started";
            return -1;
        }
        runs.push_back(k);
    }
    std::sort(runs.begin(), runs.end());
    return runs[runs.size() / 2];
}

bool HaveDisplay(benchmark::State& state) {
    const char* d = std::getenv("DISPLAY");
    if (d && *d) return true;
    state.SkipWithError("needs a display: run it under xvfb-run");
    return false;
}

void Report(benchmark::State& state, long kib) {
    state.counters["peak_MB"] = static_cast<double>(kib) * 1024 / 1e6;
    state.counters["peak_MiB"] = static_cast<double>(kib) / 1024;
}

long floorKiB = -1;

void BM_PeakMemoryDriverFloor(benchmark::State& state) {
    if (!HaveDisplay(state)) return;
    std::string error;
    for (auto _ : state) floorKiB = MedianKiB({ROPEBOX_GLES_FLOOR_EXE, kFrames}, {}, error);
    if (floorKiB < 0) return state.SkipWithError(error.c_str());
    Report(state, floorKiB);
}
BENCHMARK(BM_PeakMemoryDriverFloor)->Iterations(1)->Unit(benchmark::kSecond);

void PeakMemoryGame(benchmark::State& state, bool sound) {
    if (!HaveDisplay(state)) return;
    const std::string level = std::to_string(state.range(0));
    // A data folder of its own: the runs neither read nor change the player's saved progress.
    char folder[] = "/tmp/ropebox-bench-memory-XXXXXX";
    if (!mkdtemp(folder)) return state.SkipWithError("cannot make a temporary data folder");
    std::vector<std::string> argv = {ROPEBOX_GAME_EXE, "--data-dir", folder, "--level", level,
                                     "--frames",       kFrames};
    std::vector<std::string> env;
    if (!sound) argv.push_back("--mute");
    const char* drivers = std::getenv("ALSOFT_DRIVERS");
    if (sound && !(drivers && *drivers) && access("/dev/snd", F_OK) != 0)
        env.push_back("ALSOFT_DRIVERS=null");
    std::string error;
    long kib = -1;
    for (auto _ : state) kib = MedianKiB(argv, env, error);
    std::error_code ignored;
    std::filesystem::remove_all(folder, ignored);
    if (kib < 0) return state.SkipWithError(error.c_str());
    Report(state, kib);
    if (floorKiB > 0) state.counters["above_floor_MB"] = static_cast<double>(kib - floorKiB) * 1024 / 1e6;
}

void BM_PeakMemoryGame(benchmark::State& state) {
    PeakMemoryGame(state, false);
}
BENCHMARK(BM_PeakMemoryGame)->Arg(1)->Arg(12)->Arg(30)->Iterations(1)->Unit(benchmark::kSecond);

void BM_PeakMemoryGameWithSound(benchmark::State& state) {
    PeakMemoryGame(state, true);
}
BENCHMARK(BM_PeakMemoryGameWithSound)->Arg(12)->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace
