#pragma once
// RandomName: builds invented player names from three pools (male first names, female first
// names, last names). Every draw of a name comes from `rand`, which NameGenerator replaces before
// each request, so the names of a list follow from the generator's seed. The pools come from the
// names file (FillFields, or Set from a list read once by the scene).
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/Core.h"
#include "core/SeededRandom.h"
#include "routine/Behaviour.h"

struct NameList;

enum class Sex { Male = 0, Female = 1 };

class RandomName : public rb::Script<RandomName> {
  public:
    std::shared_ptr<rb::SeededRandom> rand = std::make_shared<rb::SeededRandom>(0);
    std::vector<std::string> Male;
    std::vector<std::string> Female;
    std::vector<std::string> Last;

    // One name, drawing in this order: the first name (from the pool of `sex`), a last name (drawn
    // even when `getLast` is false), then `middle` middle parts: an initial "X." when `isInital`,
    // else another first name of the same pool. Each part is followed by a space; the last name,
    // when asked for, ends the name. Empty pools give "" (and a log line), never a crash.
    std::string Generate(Sex sex, int middle, bool isInital, bool getLast);
    // `number` names without last names. For each: the sex (when not given), whether the middle
    // parts are initials (when not given), the number of middle parts (0 to maxMiddleNames), then
    // the name.
    std::vector<std::string> RandomNames(int number, int maxMiddleNames,
                                         std::optional<Sex> sex = std::nullopt,
                                         std::optional<bool> initials = std::nullopt);

    // Replaces the three pools with the names file's boys, girls and last. Returns "" or the error
    // naming the file and the field; on an error the pools stay as they were.
    std::string FillFields(const std::filesystem::path& file);
    void Set(const NameList& list);
};
