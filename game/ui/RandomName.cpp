/*
 * Builds names by using draws from `rand` as indices into the pools, so equal pools and an equal
 * generator state give equal names. RandomNames settles the options left open for each name and
 * passes them to Generate, which draws the parts. The pools are filled either by copying a list
 * (FillFields through Set) or by pointing into a shared one (Share).
 */
#include "game/ui/RandomName.h"

#include "game/ui/NameList.h"

std::string RandomName::Generate(Sex sex, int middle, bool isInital, bool getLast) {
    const NamePool& pool = sex == Sex::Female ? Female : Male;
    if (pool.empty() || Last.empty() || !rand) {
        rb::Log::Error("names", "no names to build a name from (the names file was not loaded)");
        return "";
    }
    rb::SeededRandom& r = *rand;
    std::string name = pool[static_cast<size_t>(r.Next(static_cast<int>(pool.size())))];
    // Drawn even when unused, so the initials and the following names do not change with
    // `getLast`.
    const std::string& last = Last[static_cast<size_t>(r.Next(static_cast<int>(Last.size())))];
    name += ' ';
    for (int i = 0; i < middle; ++i) {
        if (isInital) {
            // The draw is 0 to 25, so a 2 gives "C" and a 25 gives "Z".
            name += static_cast<char>('A' + r.Next(26));
            name += '.';
        } else {
            name += pool[static_cast<size_t>(r.Next(static_cast<int>(pool.size())))];
        }
        name += ' ';
    }
    if (getLast) name += last;
    return name;
}

std::vector<std::string> RandomName::RandomNames(int number, int maxMiddleNames, std::optional<Sex> sex,
                                                 std::optional<bool> initials) {
    std::vector<std::string> names;
    if (number <= 0 || !rand) return names;
    names.reserve(static_cast<size_t>(number));
    for (int i = 0; i < number; ++i) {
        const Sex s = sex ? *sex : (rand->Next(0, 2) == 0 ? Sex::Male : Sex::Female);
        const bool useInitials = initials ? *initials : rand->Next(0, 2) != 0;
        // The upper bound is exclusive, hence the + 1: with maxMiddleNames 2 the count is 0, 1 or
        // 2.
        const int middle = rand->Next(0, maxMiddleNames + 1);
        names.push_back(Generate(s, middle, useInitials, false));
    }
    return names;
}

std::string RandomName::FillFields(const std::filesystem::path& file) {
    NameListResult r = NameList::Load(file);
    if (!r.Ok()) return r.error;
    Set(r.list);
    return "";
}

void RandomName::Set(const NameList& list) {
    Male = list.boys;
    Female = list.girls;
    Last = list.last;
}

void RandomName::Share(const std::shared_ptr<const NameList>& list) {
    // A null list leaves the current pools in place.
    if (!list) return;
    // Each pool keeps the whole list alive and points into its own part of it.
    Male = NamePool(std::shared_ptr<const std::vector<std::string>>(list, &list->boys));
    Female = NamePool(std::shared_ptr<const std::vector<std::string>>(list, &list->girls));
    Last = NamePool(std::shared_ptr<const std::vector<std::string>>(list, &list->last));
}
