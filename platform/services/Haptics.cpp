/*
 * Sends haptic feedback to a backend if one is set, and otherwise only to the log. Play looks a
 * kind up in a fixed table, and VibratePattern flattens its segments into on and off times for the
 * backend; OneShot sends a single time. Kinds, one shots and iOS haptics are recorded in separate
 * lists, so the order between the three is not kept. iOS haptics are recorded and logged but do
 * not go to the backend.
 */
#include "services/Haptics.h"

#include <algorithm>
#include <array>

#include "core/Log.h"
#include "services/RecentRecords.h"

namespace rb {
namespace {
constexpr const char* kLog = "haptics";

// The kind number is the index both here and in the names of KindName, so the two must keep the
// same order and length. An amplitude of 0 is a pause.
const std::array<std::vector<HapticSegment>, 7>& Table() {
    static const std::array<std::vector<HapticSegment>, 7> table = {{
        /* Selection */ {{20, 50}},
        /* Success */ {{0, 0}, {20, 50}, {20, 0}, {80, 255}, {80, 0}, {20, 50}, {20, 0}, {80, 255}},
        /* Warning */ {{0, 0}, {80, 255}, {20, 0}, {40, 120}},
        /* Failure */ {{0, 0}, {40, 120}, {20, 0}, {40, 120}, {20, 0}, {80, 255}, {20, 0}, {20, 50}},
        /* LightImpact */ {{20, 50}},
        /* MediumImpact */ {{40, 120}},
        /* HeavyImpact */ {{80, 255}},
    }};
    return table;
}

bool Known(int kind) {
    return kind >= 0 && kind < static_cast<int>(Table().size());
}

struct State {
    Haptics::Backend backend;
    RecentRecords<int> played;
    RecentRecords<HapticOneShot> oneShots;
    RecentRecords<IosHaptic> ios;
};
State& S() {
    static State s;
    return s;
}
}  // namespace

const char* Haptics::KindName(int kind) {
    static const char* const names[] = {"Selection",   "Success",      "Warning",    "Failure",
                                        "LightImpact", "MediumImpact", "HeavyImpact"};
    return Known(kind) ? names[kind] : "?";
}

const std::vector<HapticSegment>& Haptics::Waveform(int kind) {
    // Static, so that the returned reference outlives the call. For an unknown kind VibratePattern
    // then gives an empty pattern.
    static const std::vector<HapticSegment> none;
    return Known(kind) ? Table()[static_cast<size_t>(kind)] : none;
}

std::vector<int> Haptics::VibratePattern(int kind) {
    // Runs of "on" and "off", merged, starting with "on" (a leading pause becomes a 0 ms vibration).
    std::vector<int> out;
    bool lastOn = false;
    for (const HapticSegment& s : Waveform(kind)) {
        const bool on = s.amplitude > 0;
        // A segment of no length must not add an entry. Warning opens with {0, 0} and gives 80,
        // 20, 40; a 0 at the front would turn the 80 into a pause.
        if (s.ms <= 0) continue;
        if (out.empty() && !on) out.push_back(0);
        // The pattern carries no amplitudes, so neighbouring vibrations become one: 40 ms at 120
        // followed by 80 ms at 255 would give 120.
        if (!out.empty() && on == lastOn)
            out.back() += s.ms;
        else
            out.push_back(s.ms);
        lastOn = on;
    }
    return out;
}

void Haptics::Play(int kind) {
    if (!Known(kind)) {
        Log::Warning(kLog, "unknown haptic kind " + std::to_string(kind) + " ignored");
        return;
    }
    S().played.Add(kind);
    if (S().backend) {
        S().backend(VibratePattern(kind));
        return;
    }
    if (Log::MinLevel() > LogLevel::Info) return;
    std::string wave;
    for (const HapticSegment& s : Waveform(kind))
        wave += (wave.empty() ? "" : " ") + std::to_string(s.ms) + "/" + std::to_string(s.amplitude);
    Log::Debug(kLog, std::string(KindName(kind)) + " (ms/amplitude: " + wave + ")");
}

void Haptics::OneShot(long long ms, int amplitude) {
    // Clamped as long long before the cast, so a huge value cannot wrap and a negative one becomes
    // 0. The clamped length is also the one recorded.
    const int length = static_cast<int>(std::clamp<long long>(ms, 0, kMaxOneShotMs));
    S().oneShots.Add({length, amplitude});
    if (S().backend) {
        // A pattern of one entry, a single vibration. The amplitude goes only into the record and
        // the log.
        S().backend({length});
        return;
    }
    Log::Debug(kLog, "one shot " + std::to_string(length) + " ms at " +
                         (amplitude == kDefaultAmplitude ? std::string("the default amplitude")
                                                         : "amplitude " + std::to_string(amplitude)));
}

const char* Haptics::IosName(IosHaptic haptic) {
    switch (haptic) {
        case IosHaptic::Selection:
            return "selection";
        case IosHaptic::ImpactLight:
            return "impact light";
        case IosHaptic::ImpactMedium:
            return "impact medium";
        case IosHaptic::ImpactHeavy:
            return "impact heavy";
        case IosHaptic::NotificationSuccess:
            return "notification success";
        case IosHaptic::NotificationWarning:
            return "notification warning";
        case IosHaptic::NotificationError:
            return "notification error";
    }
    return "?";
}

void Haptics::PlayIos(IosHaptic haptic) {
    S().ios.Add(haptic);
    Log::Debug(kLog, std::string("iOS ") + IosName(haptic) + " feedback");
}

const std::vector<HapticOneShot>& Haptics::PlayedOneShots() {
    return S().oneShots.Items();
}

const std::vector<IosHaptic>& Haptics::PlayedIos() {
    return S().ios.Items();
}

void Haptics::SetBackend(Backend backend) {
    // Setting an empty backend brings back the logging.
    S().backend = std::move(backend);
}

const std::vector<int>& Haptics::Played() {
    return S().played.Items();
}

size_t Haptics::PlayedCount() {
    return S().played.Total();
}

void Haptics::ResetForTests() {
    // Drops the backend as well as the three lists.
    S() = State{};
}

}  // namespace rb
