// The invented player names: the name builder's draws in their order, the four forms of the
// generator and its clock seeding, and the names file reader's errors.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "core/Core.h"
#include "core/SeededRandom.h"
#include "core/WallClock.h"
#include "game/ui/NameGenerator.h"
#include "game/ui/NameList.h"
#include "game/ui/RandomName.h"

namespace {

// "First " or "First X. " with First one of `firsts`, then `last` (empty: no last name).
bool IsName(const std::string& name, const std::vector<std::string>& firsts, int initials,
            const std::string& last = "") {
    // A pool entry that matches the start but not the rest does not end the search; the next
    // entries are still tried.
    for (const std::string& first : firsts) {
        if (name.rfind(first + " ", 0) != 0) continue;
        size_t at = first.size() + 1;
        bool ok = true;
        // An initial takes three characters: in "Tom Q. " it is read at 4, 5 and 6, which leaves
        // the position at 7, the end of the string. The bound lets at + 2 equal the size, because
        // indexing a std::string there yields its terminator, which then fails the comparison with
        // a space.
        for (int i = 0; i < initials && ok; ++i, at += 3)
            ok = at + 2 < name.size() + 1 && name[at] >= 'A' && name[at] <= 'Z' && name[at + 1] == '.' &&
                 name[at + 2] == ' ';
        // The flag has to be tested first: a failed loop still adds 3 to the position, which may
        // then lie past the end, where substr throws. The whole remainder must equal the last
        // name, so stray text after a name is refused.
        if (ok && name.substr(at) == last) return true;
    }
    return false;
}

// Wires a generator to a builder in a live scene, with the shared random source and the clock's
// second pinned so that a run can be repeated.
class NamesTest : public ::testing::Test {
  protected:
    void SetUp() override {
        rb::Random::InitState(7);
        rb::WallClock::FixSecond(0);
        rb::GameObject& go = engine.ActiveScene().CreateGameObject("Names");
        builder = &go.AddComponent<RandomName>();
        generator = &go.AddComponent<NameGenerator>();
        generator->nameGen = builder;
        // The pool sizes, 4 male, 3 female and 5 last, are the bounds passed to Next in the
        // replays below. Adding or removing a name here means changing those numbers too.
        builder->Male = {"Tom", "Ravi", "Jonas", "Kofi"};
        builder->Female = {"Ann", "Mei", "Ines"};
        builder->Last = {"Lee", "Okafor", "Silva", "Berg", "Tanaka"};
    }
    // The fixed second is set through a static call and outlives the fixture, so without this
    // later tests in the same process would still run on it.
    void TearDown() override { rb::WallClock::FixSecond(std::nullopt); }

    // The components belong to this engine's scene; the two pointers below do not own them and are
    // good only as long as it lives.
    rb::Engine engine;
    RandomName* builder = nullptr;
    NameGenerator* generator = nullptr;
};

// With one entry in each pool the only chance left is the letter of an initial, so names without
// initials are compared exactly and the others through IsName.
TEST_F(NamesTest, OneEntryPoolsShowTheShapeOfEachName) {
    builder->Male = {"Tom"};
    builder->Female = {"Ann"};
    builder->Last = {"Lee"};
    EXPECT_TRUE(IsName(builder->Generate(Sex::Male, 2, true, true), {"Tom"}, 2, "Lee"));
    EXPECT_EQ(builder->Generate(Sex::Female, 0, false, false), "Ann ");
    // Without initials the middle parts are further first names from the same pool: one first
    // name, two middle names, then the last name.
    EXPECT_EQ(builder->Generate(Sex::Female, 2, false, true), "Ann Ann Ann Lee");
    EXPECT_TRUE(IsName(builder->Generate(Sex::Male, 1, true, false), {"Tom"}, 1));
}

TEST_F(NamesTest, GenerateDrawsFirstThenLastThenEachMiddlePart) {
    // The same seed replayed by hand: first name, last name (drawn even when not used), then the
    // middle parts in order.
    for (const uint32_t seed : {1u, 2u, 3u, 99u}) {
        // Builder and replay each get their own generator on the same seed, so both start at the
        // first draw and neither advances the other.
        builder->rand = std::make_shared<rb::SeededRandom>(seed);
        rb::SeededRandom r(seed);
        std::string want = builder->Female[static_cast<size_t>(r.Next(3))] + " ";
        // The last name ends the text but is the second draw, so it is kept aside until the middle
        // parts have been drawn.
        const std::string last = builder->Last[static_cast<size_t>(r.Next(5))];
        want += builder->Female[static_cast<size_t>(r.Next(3))] + " ";
        want += builder->Female[static_cast<size_t>(r.Next(3))] + " ";
        EXPECT_EQ(builder->Generate(Sex::Female, 2, false, true), want + last) << seed;

        builder->rand = std::make_shared<rb::SeededRandom>(seed);
        rb::SeededRandom q(seed);
        want = builder->Male[static_cast<size_t>(q.Next(4))] + " ";
        // This draw is thrown away on purpose. Without it the initial would take the value meant
        // for the last name, and the replay would be one draw behind.
        q.Next(5);
        // Next(26) gives 0 to 25, which maps to A to Z.
        want += std::string(1, static_cast<char>('A' + q.Next(26))) + ". ";
        EXPECT_EQ(builder->Generate(Sex::Male, 1, true, false), want) << seed;
    }
}

TEST_F(NamesTest, RandomNamesDrawSexCoinAndMiddleCountBeforeEachName) {
    builder->rand = std::make_shared<rb::SeededRandom>(5);
    const std::vector<std::string> got = builder->RandomNames(6, 2);
    ASSERT_EQ(got.size(), 6u);
    // Replay: sex, initials coin, middle count, then Generate's own draws on the same generator.
    RandomName replay;
    replay.Male = builder->Male;
    replay.Female = builder->Female;
    replay.Last = builder->Last;
    replay.rand = std::make_shared<rb::SeededRandom>(5);
    for (const std::string& name : got) {
        // Sex, coin and count are drawn in separate statements because C++ leaves the evaluation
        // order of call arguments open, and the replay depends on that order.
        const Sex sex = replay.rand->Next(0, 2) == 0 ? Sex::Male : Sex::Female;
        const bool initials = replay.rand->Next(0, 2) != 0;
        // The upper bound is exclusive, so a limit of 2 middle parts means Next(0, 3), giving 0, 1
        // or 2.
        const int middle = replay.rand->Next(0, 3);
        EXPECT_EQ(name, replay.Generate(sex, middle, initials, false));
    }
    // Given sex and initials draw nothing for them.
    builder->rand = std::make_shared<rb::SeededRandom>(5);
    // Both generators go back to the start; the next loop then draws just the middle count, 0 or
    // 1, ahead of Generate's own draws.
    replay.rand = std::make_shared<rb::SeededRandom>(5);
    for (const std::string& name : builder->RandomNames(3, 1, Sex::Female, true))
        EXPECT_EQ(name, replay.Generate(Sex::Female, replay.rand->Next(0, 2), true, false));
    EXPECT_TRUE(builder->RandomNames(0, 2).empty());
    EXPECT_TRUE(builder->RandomNames(-4, 2).empty());
}

TEST_F(NamesTest, EmptyPoolsGiveEmptyNamesNotACrash) {
    builder->Female.clear();
    // An empty first-name pool empties the whole name: neither the initial nor a last name
    // appears, although the last-name pool is still full. The male pool is unaffected.
    EXPECT_EQ(builder->Generate(Sex::Female, 1, true, true), "");
    EXPECT_NE(builder->Generate(Sex::Male, 0, false, false), "");
}

TEST_F(NamesTest, TheGeneratorUsesFourFormsAndOneClockSeededGeneratorPerList) {
    EXPECT_TRUE(generator->GetRandomName(0).empty());
    EXPECT_TRUE(generator->GetRandomName(-1).empty());
    const std::vector<std::string> firsts = {"Tom", "Ravi", "Jonas", "Kofi", "Ann", "Mei", "Ines"};
    // The four forms are male or female, each with no initial or one, and without a last name.
    auto isForm = [&](const std::string& name) { return IsName(name, firsts, 0) || IsName(name, firsts, 1); };
    const std::vector<std::string> list = generator->GetRandomName(400);
    ASSERT_EQ(list.size(), 400u);
    int initials = 0, female = 0;
    for (const std::string& name : list) {
        ASSERT_TRUE(isForm(name)) << "\"" << name << "\"";
        // A name with an initial ends in a full stop and a space, so its last but one character
        // tells: "Tom Q. " has the stop at index 5 of 7, while "Tom " has an m there.
        initials += name.size() >= 3 && name[name.size() - 2] == '.';
        female += name.rfind("Ann", 0) == 0 || name.rfind("Mei", 0) == 0 || name.rfind("Ines", 0) == 0;
    }
    // Each of the four forms comes up about a quarter of the time.
    EXPECT_NEAR(initials, 200, 50);
    // Two of the four forms are expected to give 200 of 400 names. The standard deviation of such
    // a count is 10, so the margin of 50 is five deviations wide.
    EXPECT_NEAR(female, 200, 50);

    // One generator, seeded with the clock's second, draws the entries of the whole list: replayed
    // by hand, with the form (initial or not) read off each name. The pools are made equal so
    // that the sex of a form does not matter to the replay.
    builder->Female = builder->Male;
    for (const int second : {0, 31}) {
        rb::WallClock::FixSecond(second);
        // The replay's generator is made once per list, not per name, so its state carries over
        // from one entry to the next. The choice of form takes no draw from it.
        rb::SeededRandom r(static_cast<uint32_t>(second));
        for (const std::string& name : generator->GetRandomName(50)) {
            std::string want = builder->Male[static_cast<size_t>(r.Next(4))] + " ";
            r.Next(5);
            if (name.size() >= 3 && name[name.size() - 2] == '.')
                want += std::string(1, static_cast<char>('A' + r.Next(26))) + ". ";
            // Stops at the first mismatch, since one draw too many or too few would make the
            // following names differ as well.
            ASSERT_EQ(name, want) << "second " << second;
        }
    }
    // The single name is one of the forms too.
    EXPECT_TRUE(isForm(generator->GetRandomName()));
}

// The error is only the beginning of the expected message, so a case may leave out its tail.
struct BadNames {
    const char* text;
    const char* error;
};

TEST(NameListTest, BadFilesAreNamedWithTheirField) {
    // Positions in a field path count from 0, so girls.1 is the second girl's name. The overlong
    // example has 11 + 1 + 10 = 22 characters against the limit of 20.
    const BadNames cases[] = {
        {"", "names.json: not valid JSON"},
        {"{\"boys\": [\"A\"], \"girls\": [\"B\"], \"last\": [\"C\"]", "names.json: not valid JSON"},
        {"[]", "names.json: expected one JSON object with the arrays boys, girls and last, found an array"},
        {"\"Tom\"", "names.json: expected one JSON object"},
        {"{\"boys\": [\"A\"], \"girls\": [\"B\"]}", "names.json: last: missing"},
        {"{\"boys\": [], \"girls\": [\"B\"], \"last\": [\"C\"]}",
         "names.json: boys: needs at least one name"},
        {"{\"boys\": [\"A\"], \"girls\": [\"B\", 7], \"last\": [\"C\"]}",
         "names.json: girls.1: expected a text, found a number"},
        {"{\"boys\": [\"A\"], \"girls\": \"B\", \"last\": [\"C\"]}",
         "names.json: girls: expected an array of texts, found a text"},
        {"{\"boys\": [[\"A\"]], \"girls\": [\"B\"], \"last\": [\"C\"]}",
         "names.json: boys.0: expected a text, found an array"},
        {"{\"boys\": [\"A\"], \"girls\": [\"B\"], \"last\": [\"C\"], \"pets\": []}",
         "names.json: pets: not a member of a names file"},
        {"{\"boys\": [\"A\"], \"boys\": [\"B\"]}", "names.json: boys: given twice"},
        {"{\"boys\": [\"A\", \"\"], \"girls\": [\"B\"], \"last\": [\"C\"]}",
         "names.json: boys.1: a name must not be empty"},
        {"{\"boys\": [\"A\"], \"girls\": [\"B\"], \"last\": [\" C\"]}",
         "names.json: last.0: \" C\" starts or ends"},
        {"{\"boys\": [\"Zo\\u00eb\"], \"girls\": [\"B\"], \"last\": [\"C\"]}",
         "names.json: boys.0: a name may hold only printable ASCII"},
        {"{\"boys\": [\"A\"], \"girls\": [\"Bartholomew-Maximilian\"], \"last\": [\"C\"]}",
         "names.json: girls.0: \"Bartholomew-Maximilian\" is longer than 20"},
        {"{\"boys\": [\"\xff\xfe\"]}", "names.json: not valid JSON"},
        {"{\"boys\": [\"A\"], \"girls\": [\"B\"], \"last\": [\"C\"]} {}", "names.json: not valid JSON"},
    };
    for (const BadNames& c : cases) {
        const NameListResult r = NameList::Parse("names.json", c.text);
        EXPECT_FALSE(r.Ok()) << c.text;
        // Searching backwards from position 0 can match only at the start, which makes this a
        // prefix test.
        EXPECT_EQ(r.error.rfind(c.error, 0), 0u) << c.text << "\n  gave: " << r.error;
        // Nothing read before the error may leak out: in the girls.1 case the boys array was fine,
        // yet its pool must come back empty too.
        EXPECT_TRUE(r.list.boys.empty() && r.list.girls.empty() && r.list.last.empty()) << c.text;
    }
    // Deep nesting is an error, not a crash.
    const std::string deep = "{\"boys\": " + std::string(100000, '[') + std::string(100000, ']') + "}";
    // The brackets balance, and boys.0 would be refused as an array at any depth. What the depth
    // adds is the strain on a reader that recurses once per bracket.
    EXPECT_FALSE(NameList::Parse("names.json", deep).Ok());
}

TEST(NameListTest, TheShippedFileHasSeveralHundredNamesOfEachKind) {
    // The path starts from a directory set at build time, so the test does not depend on where it
    // is run.
    const std::filesystem::path file = NameList::FileIn(std::filesystem::path(ROPEBOX_SOURCE_DIR) / "data");
    const NameListResult r = NameList::Load(file);
    ASSERT_TRUE(r.Ok()) << r.error;
    EXPECT_GE(r.list.boys.size(), 300u);
    EXPECT_GE(r.list.girls.size(), 300u);
    EXPECT_GE(r.list.last.size(), 300u);
    // A file that cannot be read is named, and the pools of a builder stay as they were.
    rb::Engine engine;
    RandomName& builder = engine.ActiveScene().CreateGameObject("Names").AddComponent<RandomName>();
    builder.Male = {"Tom"};
    // FillFields reports through its return value: a message on failure, an empty text on success.
    const std::string error = builder.FillFields("/nonexistent/names.json");
    EXPECT_EQ(error.rfind("/nonexistent/names.json: cannot be read", 0), 0u) << error;
    EXPECT_EQ(builder.Male, std::vector<std::string>{"Tom"});
    EXPECT_EQ(builder.FillFields(file), "");
    EXPECT_EQ(builder.Male, r.list.boys);
    EXPECT_EQ(builder.Last, r.list.last);
}

TEST(NameListTest, BuildersSharingAListDrawWhatACopyDrawsAndOutliveIt) {
    rb::Engine engine;
    auto list = std::make_shared<NameList>();
    list->boys = {"Tom", "Ravi", "Jonas"};
    list->girls = {"Ann", "Mei"};
    list->last = {"Lee", "Okafor"};
    RandomName& copied = engine.ActiveScene().CreateGameObject("Copied").AddComponent<RandomName>();
    RandomName& shared = engine.ActiveScene().CreateGameObject("Shared").AddComponent<RandomName>();
    RandomName& other = engine.ActiveScene().CreateGameObject("Other").AddComponent<RandomName>();
    copied.Set(*list);
    shared.Share(list);
    other.Share(list);
    // One builder's own pool replaced leaves the list and the other builders as they were.
    other.Male = {"Kofi"};
    // Drops the test's own reference before any name is drawn, so the sharing builders must keep
    // the list alive themselves.
    list.reset();
    copied.rand = std::make_shared<rb::SeededRandom>(5);
    shared.rand = std::make_shared<rb::SeededRandom>(5);
    // The two calls may run in either order, because each builder draws from its own generator.
    EXPECT_EQ(shared.RandomNames(12, 2), copied.RandomNames(12, 2));
    EXPECT_EQ(shared.Male, (std::vector<std::string>{"Tom", "Ravi", "Jonas"}));
    EXPECT_EQ(other.Male, std::vector<std::string>{"Kofi"});
    // Replacing the male pool left this builder's female pool on the shared list, even after the
    // list was released above.
    EXPECT_EQ(other.Female, (std::vector<std::string>{"Ann", "Mei"}));
}

}  // namespace
