/*
 * Filters links, records the accepted ones and passes them to the installed opener or, without
 * one, to a program spawned on the desktop. The switches, the record and the pids of started
 * programs share one process-wide state, created on first use. A started child stays in the pid
 * list until a later launch, wait or reset collects it.
 */
#include "services/Links.h"

#include <cctype>
#include <cerrno>
#include <cstring>

#include "core/Log.h"

#if !defined(__EMSCRIPTEN__)
#include <spawn.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>
extern char** environ;
#endif

namespace rb {
namespace {
constexpr const char* kLog = "links";
constexpr size_t kMaxUrl = 4096;

struct State {
    Links::Opener opener;
    bool recordOnly = false;
    std::string program = "xdg-open";
    std::vector<std::string> opened;
#if !defined(__EMSCRIPTEN__)
    std::vector<pid_t> children;
#endif
};
State& S() {
    static State s;
    return s;
}

bool StartsWithNoCase(std::string_view s, std::string_view prefix) {
    if (s.size() < prefix.size()) return false;
    for (size_t i = 0; i < prefix.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(s[i])) != prefix[i]) return false;
    return true;
}

// The link as it may appear in a log line: control characters shown as '?', long ones cut.
std::string Printable(std::string_view url) {
    std::string out;
    for (char c : url.substr(0, 200)) out += (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) ? '?' : c;
    if (url.size() > 200) out += "...";
    return out;
}

#if !defined(__EMSCRIPTEN__)
void ReapFinished() {
    auto& kids = S().children;
    for (size_t i = 0; i < kids.size();) {
        int status = 0;
        // WNOHANG gives 0 while the child still runs, so it stays listed. Its pid means that it
        // has ended and is now collected, and -1 that the wait failed; both are dropped. The index
        // stays put after an erase because the next pid moves into its place.
        pid_t r = ::waitpid(kids[i], &status, WNOHANG);
        if (r == 0) {
            ++i;
        } else {
            kids.erase(kids.begin() + static_cast<long>(i));
        }
    }
}

bool Launch(const std::string& url) {
    ReapFinished();
    std::vector<std::string> args = Links::CommandLine(url);
    std::vector<char*> argv;
    // The pointers lead into the strings of `args`, which must outlive the spawn call and not be
    // resized before it.
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    pid_t pid = 0;
    int err = ::posix_spawnp(&pid, argv[0], nullptr, nullptr, argv.data(), environ);
    if (err != 0) {
        Log::Error(kLog, "cannot start " + args[0] + " for " + Printable(url) + ": " + std::strerror(err));
        return false;
    }
    S().children.push_back(pid);
    return true;
}
#endif

bool PlatformOpen(const std::string& url) {
#if defined(__EMSCRIPTEN__)
    Log::Warning(kLog, "no link opener installed: " + Printable(url) + " not opened");
    return false;
#else
    return Launch(url);
#endif
}
}  // namespace

bool Links::IsAllowed(std::string_view url) {
    size_t rest;
    if (StartsWithNoCase(url, "https://"))
        rest = 8;
    else if (StartsWithNoCase(url, "http://"))
        rest = 7;
    else
        return false;
    if (url.size() > kMaxUrl || url.size() == rest || url[rest] == '/') return false;  // no host
    for (char c : url) {
        const auto u = static_cast<unsigned char>(c);
        if (u <= 0x20 || u == 0x7f) return false;
    }
    return true;
}

bool Links::Open(const std::string& url) {
    if (!IsAllowed(url)) {
        Log::Warning(kLog,
                     "refused to open \"" + Printable(url) + "\": only http and https links are opened");
        return false;
    }
    State& s = S();
    // Recorded before the launch, so a link whose opener then fails is in Opened() too.
    s.opened.push_back(url);
    if (s.recordOnly) {
        Log::Info(kLog, "link recorded: " + url);
        return true;
    }
    Log::Info(kLog, "opening " + url);
    return s.opener ? s.opener(url) : PlatformOpen(url);
}

const std::vector<std::string>& Links::Opened() {
    return S().opened;
}

void Links::SetOpener(Opener opener) {
    S().opener = std::move(opener);
}

void Links::SetRecordOnly(bool recordOnly) {
    S().recordOnly = recordOnly;
}

std::vector<std::string> Links::CommandLine(const std::string& url) {
    return {S().program, url};
}

void Links::SetLauncherProgram(std::string program) {
    S().program = program.empty() ? "xdg-open" : std::move(program);
}

void Links::WaitForLaunches() {
#if !defined(__EMSCRIPTEN__)
    for (pid_t pid : S().children) {
        int status = 0;
        // A signal can interrupt the wait with EINTR; the loop then waits again for the same pid.
        while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
        }
    }
    S().children.clear();
#endif
}

void Links::ResetForTests() {
#if !defined(__EMSCRIPTEN__)
    ReapFinished();
    // Taken out before the state is replaced; otherwise children still running would be forgotten
    // and remain zombies once they end.
    auto children = std::move(S().children);
#endif
    S() = State{};
    S().recordOnly = true;
#if !defined(__EMSCRIPTEN__)
    S().children = std::move(children);  // still reaped later
#endif
}

}  // namespace rb
