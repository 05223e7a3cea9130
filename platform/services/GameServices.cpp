/*
 * Keeps in memory what the game reports and the state of the settings screen. Both kinds of report
 * go into one list in call order, with the fields that do not apply left at their defaults. The
 * settings screen is only a flag here: drawing it is left to whoever reads the flag, and
 * SetConsent works whether it is open or not.
 */
#include "services/GameServices.h"

#include "core/Log.h"
#include "core/Time.h"
#include "services/RecentRecords.h"

namespace rb {
namespace {
constexpr const char* kLog = "game-services";

struct State {
    RecentRecords<GameReport> reports;
    // Counted apart because the list mixes both kinds and is only sure to hold the recent reports.
    size_t started = 0;
    int settingsRequests = 0;
    bool settingsShowing = false;
    ConsentChoices consent;
};
State& S() {
    static State s;
    return s;
}
}  // namespace

void GameServices::ReportGameStarted(int level) {
    GameReport r;
    r.kind = GameReport::Kind::Started;
    r.level = level;
    r.frame = Time::frameCount();
    S().reports.Add(r);
    ++S().started;
    Log::Info(kLog, "game started, level " + std::to_string(level));
}

void GameServices::ReportGameFinished(bool won, int score) {
    GameReport r;
    r.kind = GameReport::Kind::Finished;
    r.won = won;
    r.score = score;
    r.frame = Time::frameCount();
    S().reports.Add(r);
    Log::Info(kLog,
              std::string("game finished: ") + (won ? "won" : "lost") + ", score " + std::to_string(score));
}

void GameServices::ShowSettingsScreen() {
    // Counts every call, even with the screen already open; a single CloseSettingsScreen still
    // closes it.
    ++S().settingsRequests;
    S().settingsShowing = true;
    Log::Info(kLog, "settings screen shown");
}

bool GameServices::IsSettingsScreenShowing() {
    return S().settingsShowing;
}

const bool& GameServices::SettingsScreenShowingFlag() {
    // The reference stays valid through ResetForTests, which assigns over the same State object.
    return S().settingsShowing;
}

void GameServices::CloseSettingsScreen() {
    if (!S().settingsShowing) return;
    S().settingsShowing = false;
    Log::Info(kLog, std::string("settings screen closed: personalised adverts ") +
                        (S().consent.personalisedAds ? "on" : "off") + ", analytics " +
                        (S().consent.analytics ? "on" : "off"));
}

const ConsentChoices& GameServices::Consent() {
    return S().consent;
}

void GameServices::SetConsent(const ConsentChoices& choices) {
    // Takes effect at once, but the choices are logged only when the screen closes.
    S().consent = choices;
}

const std::vector<GameReport>& GameServices::Reports() {
    return S().reports.Items();
}

size_t GameServices::ReportCount() {
    return S().reports.Total();
}

size_t GameServices::StartedCount() {
    return S().started;
}

int GameServices::SettingsScreenRequests() {
    return S().settingsRequests;
}

void GameServices::ResetForTests() {
    S() = State{};
}

}  // namespace rb
