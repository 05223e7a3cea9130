/*
 * Keeps a request count, a showing flag and a headless switch in one static state. A request
 * raises the flag only when not headless; closing, switching to headless or a reset lowers it.
 */
#include "services/RatePrompt.h"

#include "core/Log.h"

namespace rb {
namespace {
struct State {
    int requests = 0;
    bool showing = false;
    bool headless = true;
};
State& S() {
    static State s;
    return s;
}
}  // namespace

void RatePrompt::Request() {
    ++S().requests;
    Log::Info("rate-prompt", "rate prompt requested");
    if (!S().headless) S().showing = true;
}

int RatePrompt::RequestCount() {
    return S().requests;
}

bool RatePrompt::IsShowing() {
    return S().showing;
}

const bool& RatePrompt::ShowingFlag() {
    return S().showing;
}

void RatePrompt::Close() {
    S().showing = false;
}

void RatePrompt::SetHeadless(bool headless) {
    S().headless = headless;
    if (headless) S().showing = false;
}

bool RatePrompt::Headless() {
    return S().headless;
}

void RatePrompt::ResetForTests() {
    // Assigned in place, so a reference from ShowingFlag() stays valid.
    S() = State{};
}

}  // namespace rb
