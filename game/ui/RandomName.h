#pragma once
// RandomName: builds invented player names from three pools (male first names, female first
// names, last names). Every draw of a name comes from `rand`, which NameGenerator replaces before
// each request, so the names of a list follow from the generator's seed. The pools come from the
// names file (FillFields, or Set from a list read once by the scene).
#include <filesystem>
#include <initializer_list>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/Core.h"
#include "core/SeededRandom.h"
#include "routine/Behaviour.h"

struct NameList;

enum class Sex { Male = 0, Female = 1 };

// A read-only pool of names, shared rather than copied: every match's name builder reads the
// pools of the one names file the scene read.
class NamePool {
  public:
    NamePool() = default;
    NamePool(std::initializer_list<std::string> names)
        : names_(std::make_shared<const std::vector<std::string>>(names)) {}
    NamePool(std::vector<std::string> names)
        : names_(std::make_shared<const std::vector<std::string>>(std::move(names))) {}
    explicit NamePool(std::shared_ptr<const std::vector<std::string>> names) : names_(std::move(names)) {}

    const std::vector<std::string>& All() const { return names_ ? *names_ : None(); }
    size_t size() const { return All().size(); }
    bool empty() const { return All().empty(); }
    const std::string& operator[](size_t i) const { return All()[i]; }
    auto begin() const { return All().begin(); }
    auto end() const { return All().end(); }
    void clear() { names_.reset(); }
    friend bool operator==(const NamePool& a, const NamePool& b) { return a.All() == b.All(); }
    friend bool operator==(const NamePool& a, const std::vector<std::string>& b) { return a.All() == b; }

  private:
    static const std::vector<std::string>& None() {
        static const std::vector<std::string> none;
        return none;
    }
    std::shared_ptr<const std::vector<std::string>> names_;
};

class RandomName : public rb::Script<RandomName> {
  public:
    std::shared_ptr<rb::SeededRandom> rand = std::make_shared<rb::SeededRandom>(0);
    NamePool Male;
    NamePool Female;
    NamePool Last;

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
    // The same pools, read from `list` in place (no copy) for as long as this builder holds them.
    void Share(const std::shared_ptr<const NameList>& list);
};
