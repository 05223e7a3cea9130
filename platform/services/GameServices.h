#pragma once
// Stand-in for the game-services side of the publisher's SDK: the game-started and game-finished
// reports and the SDK's settings screen (the data-protection consent choices). Each call is logged
// and recorded, so that tests and the headless runner can read what the game reported.
//
// The settings screen is open from ShowSettingsScreen() until CloseSettingsScreen(); the game puts a
// panel on screen for it while it is open (the player's choices are set with SetConsent). The
// choices last as long as the program: the real SDK keeps them in its own storage.
#include <string>
#include <vector>

namespace rb {

struct ConsentChoices {
    bool personalisedAds = true;
    bool analytics = true;
};

struct GameReport {
    enum class Kind { Started, Finished };
    Kind kind = Kind::Started;
    int level = 0;     // Started: the level number the game reported
    bool won = false;  // Finished
    int score = 0;     // Finished
    int frame = 0;     // engine frame of the report
};

class GameServices {
  public:
    static void ReportGameStarted(int level);
    static void ReportGameFinished(bool won, int score);
    // The SDK's own settings screen with the consent choices.
    static void ShowSettingsScreen();
    static bool IsSettingsScreenShowing();
    // The flag IsSettingsScreenShowing() reads, for a view that follows it every frame.
    static const bool& SettingsScreenShowingFlag();
    static void CloseSettingsScreen();
    static const ConsentChoices& Consent();
    static void SetConsent(const ConsentChoices& choices);

    // The latest reports, oldest first (at least the last 256).
    static const std::vector<GameReport>& Reports();
    // Every report, and every game-started report, since the start (or the last reset).
    static size_t ReportCount();
    static size_t StartedCount();
    static int SettingsScreenRequests();
    static void ResetForTests();
};

}  // namespace rb
