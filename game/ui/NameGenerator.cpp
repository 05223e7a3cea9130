/*
 * Turns a randomly drawn form into arguments for the name builder in nameGen, after giving that
 * builder a new clock-seeded generator. The form comes from the shared random source and the pool
 * entries from the builder's own generator.
 */
#include "game/ui/NameGenerator.h"

#include <memory>

#include "core/SeededRandom.h"
#include "core/WallClock.h"
#include "game/ui/RandomName.h"

namespace {

struct Form {
    Sex sex;
    int middle;
    bool isInital;
};

// The four forms, drawn 1 to 4 from the shared source.
Form DrawForm() {
    switch (rb::Random::Range(1, 5)) {
        case 1:
            return {Sex::Male, 1, true};
        case 2:
            return {Sex::Female, 1, true};
        case 3:
            return {Sex::Female, 0, false};
        default:
            return {Sex::Male, 0, false};
    }
}

std::shared_ptr<rb::SeededRandom> ClockSeeded() {
    return std::make_shared<rb::SeededRandom>(static_cast<uint32_t>(rb::WallClock::CurrentSecond()));
}

}  // namespace

std::string NameGenerator::GetRandomName() {
    // Drawn before the check below, so the shared source advances by one draw per request even
    // when there is no builder.
    const Form form = DrawForm();
    if (!nameGen) return "";
    nameGen->rand = ClockSeeded();
    return nameGen->Generate(form.sex, form.middle, form.isInital, false);
}

std::vector<std::string> NameGenerator::GetRandomName(int count) {
    std::vector<std::string> names;
    if (count <= 0) return names;
    const std::shared_ptr<rb::SeededRandom> generator = ClockSeeded();
    names.reserve(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i) {
        const Form form = DrawForm();
        if (!nameGen) {
            // Without a builder the list still has `count` entries, each an empty string.
            names.emplace_back();
            continue;
        }
        nameGen->rand = generator;
        names.push_back(nameGen->Generate(form.sex, form.middle, form.isInital, false));
    }
    return names;
}
