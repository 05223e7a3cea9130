#pragma once
// Opening outside links (store pages, the privacy policy, a social page) in the system's browser.
// Only http:// and https:// addresses are opened; anything else (file:, javascript:, app deep
// links, text with spaces or control characters) is refused with a log line. On the desktop the
// link goes to `xdg-open` as its one argument, started directly (no shell ever sees the address);
// on the web the window glue installs an opener that calls window.open.
//
// Tests and headless runs switch to record-only: accepted links are recorded and nothing starts.
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace rb {

class Links {
  public:
    // True when the link was accepted and handed to the opener.
    static bool Open(const std::string& url);
    static bool IsAllowed(std::string_view url);

    // Every accepted link, in order (also in record-only mode).
    static const std::vector<std::string>& Opened();

    using Opener = std::function<bool(const std::string& url)>;
    // Replaces the platform's way of opening; an empty opener restores it.
    static void SetOpener(Opener opener);
    static void SetRecordOnly(bool recordOnly);

    // The desktop command for a link: the program and the link as its single argument.
    static std::vector<std::string> CommandLine(const std::string& url);
    // The program started on the desktop (default "xdg-open"; tests point it at a stand-in).
    static void SetLauncherProgram(std::string program);
    // Waits for every program started so far to end (tests); finished ones are reaped on each Open.
    static void WaitForLaunches();

    // Record-only, no opener, default program, nothing recorded.
    static void ResetForTests();
};

}  // namespace rb
