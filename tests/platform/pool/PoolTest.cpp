/*
 * Checks that spawning from a named pool reuses despawned copies of a template, and that the pool
 * stays right when objects, templates or whole scenes are destroyed around it. Tests go through
 * the static Pools calls, then read the result from PoolManager's counts, from object state and
 * from captured log lines. Probe components record lifecycle calls in a shared list, which shows
 * that an object is placed and parented before it is enabled. Timed despawns and deferred
 * destruction advance only when the engine runs a frame, so those tests step frames by hand.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "core/Core.h"
#include "pool/PoolManager.h"

namespace {

using Calls = std::vector<std::string>;

// Notes its lifecycle calls, with the world x position at OnEnable.
class Probe : public rb::Cloneable<Probe> {
  public:
    // Set once on the template; the copies spawned from it write to the same list. While it is
    // null, nothing is recorded.
    Calls* log = nullptr;
    void Awake() override { Note("Awake"); }
    void OnEnable() override {
        Note("OnEnable@" + std::to_string(static_cast<int>(transform().position().x)));
    }
    void OnDisable() override { Note("OnDisable"); }

  private:
    void Note(const std::string& s) {
        if (log) log->push_back(s);
    }
};

// Returns itself to its pool when it is disabled by anything, as a self-managing effect would.
class SelfReturn : public rb::Cloneable<SelfReturn> {
  public:
    std::string pool;
    // This also runs when Despawn itself switches the object off, so Despawn is then entered a
    // second time for the same object from within the first call.
    void OnDisable() override { rb::Pools::Despawn(pool, gameObject()); }
};

// Gives each test a fresh engine, a "UI" pool without a parent and a "Badge" template whose copies
// report to log.
class PoolTest : public ::testing::Test {
  protected:
    PoolTest() : scene(engine.ActiveScene()), templ(scene.CreateTemplate("Badge")) {
        // The template itself never wakes: the first Take() after a spawn holds the calls of the
        // copy alone.
        templ.AddComponent<Probe>().log = &log;
        // A place away from the origin, so that a copy which lost the template's position would
        // show up as 0 instead of 7.
        templ.transform().SetLocalPosition({7, 0, 0});
        rb::Pools::Register("UI");
    }
    // Hands over the calls noted so far and leaves the list empty, so the next expectation sees
    // only what came after this one.
    Calls Take() { return std::exchange(log, {}); }
    void Frame(float dt = 1.0f / 60.0f) { engine.Frame(dt); }

    Calls log;  // outlives the engine, whose teardown still disables the probes
    // Must stay declared before scene and templ: members are initialised in declaration order, and
    // both references are obtained through the engine.
    rb::Engine engine;
    rb::Scene& scene;
    rb::GameObject& templ;
};

TEST_F(PoolTest, DespawnedObjectIsReusedAndEnabledOnEverySpawn) {
    rb::GameObject* a = rb::Pools::Spawn("UI", templ);
    ASSERT_NE(a, nullptr);
    EXPECT_TRUE(a->activeInHierarchy());
    EXPECT_FALSE(a->isTemplate());
    EXPECT_EQ(Take(), (Calls{"Awake", "OnEnable@7"}));

    EXPECT_TRUE(rb::Pools::Despawn("UI", *a));
    EXPECT_FALSE(a->activeSelf());
    EXPECT_EQ(Take(), (Calls{"OnDisable"}));
    EXPECT_FALSE(rb::Pools::Despawn("UI", *a)) << "a second despawn is a no-op";
    EXPECT_TRUE(Take().empty());

    // Counted while a waits in the pool, so a spawn that made a new copy would raise the number.
    const size_t objects = scene.ObjectCount();
    EXPECT_EQ(rb::Pools::Spawn("UI", templ), a);
    EXPECT_EQ(scene.ObjectCount(), objects) << "reuse makes no new object";
    EXPECT_EQ(Take(), (Calls{"OnEnable@7"})) << "woken once, enabled on each spawn";

    // The only copy is out again, so the pool has to make a second one: two spawned, none waiting.
    rb::GameObject* b = rb::Pools::Spawn("UI", templ);
    EXPECT_NE(b, a) << "an object that is out is never handed out twice";
    auto& pm = rb::PoolManager::Get();
    EXPECT_EQ(pm.SpawnedCount("UI"), 2);
    EXPECT_EQ(pm.AvailableCount("UI"), 0);
}

TEST_F(PoolTest, ReusedObjectStartsFromTheTemplatePlaceUnderTheRequestedParent) {
    auto& group = scene.CreateGameObject("Group");
    group.transform().SetPosition({100, 0, 0});
    auto& panel = scene.CreateGameObject("Panel");
    panel.transform().SetPosition({200, 0, 0});
    rb::Pools::Register("FX", &group.transform());

    rb::GameObject* a = rb::Pools::Spawn("FX", templ);
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->transform().parent(), &group.transform()) << "no parent given: under the pool's group";
    // Spoils position and scale, so that the next spawn has to restore the template's values.
    a->transform().SetLocalPosition({-5, 3, 0});
    a->transform().SetLocalScale({0.1f, 0.1f, 0.1f});
    rb::Pools::Despawn("FX", *a);
    Take();

    ASSERT_EQ(rb::Pools::Spawn("FX", templ, &panel.transform()), a);
    EXPECT_EQ(a->transform().parent(), &panel.transform());
    EXPECT_EQ(a->transform().localPosition(), (rb::Vec3{7, 0, 0}));
    EXPECT_EQ(a->transform().localScale(), rb::Vec3::One());
    // 200 from the panel plus the template's local 7 gives 207. Enabling before the move to the
    // panel would note 107, and keeping the old local position would note 195.
    EXPECT_EQ(Take(), (Calls{"OnEnable@207"})) << "placed before OnEnable runs";
}

TEST_F(PoolTest, SpawnAtPositionIsInPlaceBeforeOnEnableForNewAndReusedObjects) {
    // The position given here replaces the template's own 7.
    rb::GameObject* a = rb::Pools::Spawn("UI", templ, rb::Vec3{40, 0, 0}, rb::Quat::Identity());
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(Take(), (Calls{"Awake", "OnEnable@40"}));
    rb::Pools::Despawn("UI", *a);
    Take();
    EXPECT_EQ(rb::Pools::Spawn("UI", templ, rb::Vec3{-3, 0, 0}, rb::Quat::Identity()), a);
    EXPECT_EQ(Take(), (Calls{"OnEnable@-3"}));
}

TEST_F(PoolTest, InactiveTemplateStillSpawnsActive) {
    templ.SetActive(false);
    rb::GameObject* a = rb::Pools::Spawn("UI", templ);
    ASSERT_NE(a, nullptr);
    EXPECT_TRUE(a->activeInHierarchy());
    EXPECT_EQ(Take(), (Calls{"Awake", "OnEnable@7"}));
}

TEST_F(PoolTest, EachTemplateHasItsOwnCopiesWithinOneNamedPool) {
    auto& other = scene.CreateTemplate("Coin");
    rb::GameObject* badge = rb::Pools::Spawn("UI", templ);
    rb::Pools::Despawn("UI", *badge);
    // A badge copy is waiting in the same pool. Were copies kept by pool name alone, this call
    // would hand out the badge.
    rb::GameObject* coin = rb::Pools::Spawn("UI", other);
    ASSERT_NE(coin, nullptr);
    EXPECT_NE(coin, badge);
    EXPECT_EQ(coin->name, "Coin");
    EXPECT_EQ(rb::Pools::Spawn("UI", templ), badge);
}

TEST_F(PoolTest, PreloadedCopiesWaitInactiveAndAreUsedFirst) {
    // Makes the pool as well as its copies; no Register call comes first.
    rb::Pools::CreatePool("Preloaded", templ, 3);
    EXPECT_TRUE(Take().empty()) << "preloaded copies wake on their first spawn";
    auto& pm = rb::PoolManager::Get();
    EXPECT_EQ(pm.AvailableCount("Preloaded"), 3);
    EXPECT_EQ(pm.SpawnedCount("Preloaded"), 0);
    // Taken after preloading, so an unchanged count proves that the spawn took one of the three
    // waiting copies.
    const size_t objects = scene.ObjectCount();
    rb::GameObject* a = rb::Pools::Spawn("Preloaded", templ);
    ASSERT_NE(a, nullptr);
    EXPECT_TRUE(a->activeInHierarchy());
    EXPECT_EQ(scene.ObjectCount(), objects);
    EXPECT_EQ(pm.AvailableCount("Preloaded"), 2);
    EXPECT_EQ(Take(), (Calls{"Awake", "OnEnable@7"}));
}

// Every operation on a name the scene did not register logs an error naming the pool, and the
// game carries on.
TEST_F(PoolTest, UnknownPoolNameIsALoggedErrorNotACrash) {
    // Spawned from a pool that exists, so the misspelt name is the only thing wrong in the despawn
    // cases.
    rb::GameObject* a = rb::Pools::Spawn("UI", templ);
    ASSERT_NE(a, nullptr);
    struct Case {
        const char* what;
        // Reduces spawns, which return a pointer, and despawns, which return a bool, to one kind
        // of result.
        std::function<bool()> call;  // true when the call reported success
    };
    const std::vector<Case> cases = {
        {"spawn", [&] { return rb::Pools::Spawn("UIPoool", templ) != nullptr; }},
        {"spawn at", [&] { return rb::Pools::Spawn("UIPoool", templ, rb::Vec3{}, rb::Quat{}) != nullptr; }},
        {"despawn", [&] { return rb::Pools::Despawn("UIPoool", *a); }},
        {"despawn transform", [&] { return rb::Pools::Despawn("UIPoool", a->transform()); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // A new capture for each case, so the count of one line covers that call alone.
        rb::LogCapture cap;
        EXPECT_FALSE(c.call());
        ASSERT_EQ(cap.Lines().size(), 1u);
        EXPECT_EQ(cap.Lines()[0].level, rb::LogLevel::Error);
        EXPECT_NE(cap.Lines()[0].message.find("\"UIPoool\""), std::string::npos) << cap.Lines()[0].message;
        EXPECT_TRUE(a->activeSelf()) << "the object is left as it was";
    }
}

TEST_F(PoolTest, DespawnToAPoolThatDidNotSpawnTheObjectIsRefused) {
    rb::Pools::Register("FX");
    rb::GameObject* a = rb::Pools::Spawn("UI", templ);
    auto& stranger = scene.CreateGameObject("Stranger");
    // One object belongs to another pool and one to no pool; "FX" is registered, so the refusal is
    // about the object and not the name.
    for (rb::GameObject* go : {a, &stranger}) {
        rb::LogCapture cap;
        EXPECT_FALSE(rb::Pools::Despawn("FX", *go));
        EXPECT_TRUE(cap.Contains("was not spawned from pool \"FX\""));
        EXPECT_TRUE(go->activeSelf());
    }
}

TEST_F(PoolTest, ObjectsDestroyedElsewhereAreDroppedFromThePool) {
    auto& pm = rb::PoolManager::Get();
    auto& holder = scene.CreateGameObject("Holder");
    rb::GameObject* pooled = rb::Pools::Spawn("UI", templ);
    rb::GameObject* underHolder = rb::Pools::Spawn("UI", templ, &holder.transform());
    rb::GameObject* out = rb::Pools::Spawn("UI", templ);
    rb::Pools::Despawn("UI", *pooled);
    // A despawned object stays under the parent it was spawned with, which is why destroying the
    // holder reaches this one.
    rb::Pools::Despawn("UI", *underHolder);
    // A raw pointer cannot tell that its object is gone, while a Ref turns false.
    rb::Ref<rb::GameObject> keepOut(out);

    rb::Destroy(pooled);   // while waiting in the pool
    rb::Destroy(&holder);  // takes the pooled child with it
    rb::Destroy(out);      // while spawned
    // Destroy takes effect at the end of the frame, so the counts are read after one has run.
    Frame();
    EXPECT_EQ(pm.AvailableCount("UI"), 0);
    EXPECT_EQ(pm.SpawnedCount("UI"), 0);

    rb::LogCapture cap;
    rb::GameObject* fresh = rb::Pools::Spawn("UI", templ);
    ASSERT_NE(fresh, nullptr);
    EXPECT_TRUE(fresh->activeInHierarchy());
    EXPECT_FALSE(keepOut);
    EXPECT_TRUE(cap.Lines().empty());
}

TEST_F(PoolTest, CopiesOfADestroyedTemplateCanStillBeReturned) {
    auto& shortLived = scene.CreateTemplate("ShortLived");
    rb::GameObject* out = rb::Pools::Spawn("UI", shortLived);
    rb::Destroy(&shortLived);
    Frame();
    rb::LogCapture cap;
    EXPECT_TRUE(rb::Pools::Despawn("UI", *out));
    auto& next = scene.CreateTemplate("Next");
    rb::GameObject* fresh = rb::Pools::Spawn("UI", next);
    ASSERT_NE(fresh, nullptr);
    // A new template may be given the memory of the destroyed one, so an address alone does not
    // show which template a waiting copy came from.
    EXPECT_NE(fresh, out) << "never a copy of another template";
    EXPECT_EQ(fresh->name, "Next");
    EXPECT_TRUE(cap.Lines().empty());
}

TEST_F(PoolTest, ObjectDestroyedThisFrameIsNotHandedOutAgain) {
    rb::GameObject* a = rb::Pools::Spawn("UI", templ);
    rb::Pools::Despawn("UI", *a);
    rb::Destroy(a);  // deferred to the end of the frame
    // The object still exists at this point and is still in the pool's past; only its pending
    // destruction rules it out.
    rb::GameObject* b = rb::Pools::Spawn("UI", templ);
    EXPECT_NE(b, a);
    Frame();
    EXPECT_EQ(rb::PoolManager::Get().SpawnedCount("UI"), 1);
}

TEST_F(PoolTest, DespawnAfterWaitsScaledGameTimeAndIgnoresAStaleTimer) {
    rb::GameObject* a = rb::Pools::Spawn("UI", templ);
    rb::Pools::DespawnAfter("UI", *a, 1.0f);
    // Steps of 0.25 add up exactly in binary floating point, so the fourth frame lands on 1 s with
    // no rounding error.
    for (int i = 0; i < 3; ++i) Frame(0.25f);
    EXPECT_TRUE(a->activeSelf()) << "0.75 s";
    Frame(0.25f);
    EXPECT_FALSE(a->activeSelf()) << "1 s";

    // Returned early and spawned again: the old timer must not take the new use back.
    ASSERT_EQ(rb::Pools::Spawn("UI", templ), a);
    rb::Pools::DespawnAfter("UI", *a, 1.0f);
    rb::Pools::Despawn("UI", *a);
    ASSERT_EQ(rb::Pools::Spawn("UI", templ), a);
    // 1.5 s in all, well past the 1 s at which the timer from the earlier use would have fired.
    for (int i = 0; i < 6; ++i) Frame(0.25f);
    EXPECT_TRUE(a->activeSelf());

    // The time scale slows the timer down.
    rb::Time::SetTimeScale(0.5f);
    rb::Pools::DespawnAfter("UI", *a, 1.0f);
    // Each frame counts for 0.125 game seconds at half speed, so seven are too few and the eighth
    // reaches 1.
    for (int i = 0; i < 7; ++i) Frame(0.25f);
    EXPECT_TRUE(a->activeSelf()) << "0.875 game seconds";
    Frame(0.25f);
    EXPECT_FALSE(a->activeSelf());
}

// Timers set in any order of their due times: each despawns in the frame its time is up, however
// many others wait longer, and those due in one frame despawn in the order they were set.
TEST_F(PoolTest, DespawnTimersFireAtTheirOwnTimesInTheOrderTheyWereSet) {
    auto& fx = scene.CreateTemplate("Fx");
    // A local that dies before the engine does. All four copies are despawned by the end of the
    // test, as one left active would write here during teardown.
    Calls order;
    struct Named : rb::Cloneable<Named> {
        Calls* order = nullptr;
        void OnDisable() override {
            if (order) order->push_back(gameObject().name);
        }
    };
    fx.AddComponent<Named>().order = &order;
    std::vector<rb::GameObject*> objs;
    for (const char* name : {"long", "short", "mid1", "mid2"}) {
        objs.push_back(rb::Pools::Spawn("UI", fx));
        // Copies start out with the template's name, so each gets its own to be told apart in the
        // list.
        objs.back()->name = name;
    }
    rb::Pools::DespawnAfter("UI", *objs[0], 2.0f);
    rb::Pools::DespawnAfter("UI", *objs[1], 0.25f);
    rb::Pools::DespawnAfter("UI", *objs[2], 1.0f);
    rb::Pools::DespawnAfter("UI", *objs[3], 0.9f);
    Frame(0.25f);
    EXPECT_EQ(order, (Calls{"short"}));
    Frame(0.5f);
    EXPECT_EQ(order, (Calls{"short"})) << "0.75 s";
    Frame(0.25f);
    // mid2 was due at 0.9 s and mid1 at 1.0 s, but both come up in this frame, so the order of
    // setting decides.
    EXPECT_EQ(order, (Calls{"short", "mid1", "mid2"})) << "1 s";
    // A timer set later for an earlier time than the one left is not held back by it.
    ASSERT_EQ(rb::Pools::Spawn("UI", fx), objs[1]);
    // Due at 1.25 s on the test's clock, while the timer of "long" still waits for 2 s.
    rb::Pools::DespawnAfter("UI", *objs[1], 0.25f);
    Frame(0.25f);
    EXPECT_EQ(order.back(), "short");
    EXPECT_TRUE(objs[0]->activeSelf());
    Frame(0.75f);
    EXPECT_FALSE(objs[0]->activeSelf());
    EXPECT_EQ(order.back(), "long");
}

TEST_F(PoolTest, DespawnAfterLooksThePoolNameUpWhenItsTimeIsUp) {
    rb::GameObject* a = rb::Pools::Spawn("UI", templ);
    rb::LogCapture cap;
    // A wrong name is accepted silently here; the error appears only when the timer runs out, and
    // the object stays active.
    rb::Pools::DespawnAfter("Typo", *a, 0.5f);
    EXPECT_TRUE(cap.Lines().empty());
    Frame(0.5f);
    EXPECT_TRUE(cap.Contains("no pool named \"Typo\""));
    EXPECT_TRUE(a->activeSelf());
}

TEST_F(PoolTest, SelfReturningObjectIsDespawnedOnceWithoutErrors) {
    auto& fx = scene.CreateTemplate("Fx");
    fx.AddComponent<SelfReturn>().pool = "UI";
    rb::GameObject* a = rb::Pools::Spawn("UI", fx);
    ASSERT_NE(a, nullptr);
    rb::LogCapture cap;
    a->SetActive(false);  // deactivated by someone else: its OnDisable returns it
    EXPECT_FALSE(rb::PoolManager::Get().IsSpawned("UI", *a));
    EXPECT_EQ(rb::Pools::Spawn("UI", fx), a);
    // The outer call disables the object, whose OnDisable calls Despawn again. The outer call must
    // still report success and the inner one must log nothing.
    EXPECT_TRUE(rb::Pools::Despawn("UI", *a));
    EXPECT_TRUE(cap.Lines().empty());
}

TEST(PoolSceneTest, PoolsDieWithTheSceneAndTheNextSceneRegistersItsOwn) {
    rb::Engine engine;
    rb::GameObject* templ = nullptr;
    // Runs on each load of "Game", the reload included, so templ then points to the new scene's
    // template.
    engine.RegisterScene("Game", [&](rb::Scene& s) {
        rb::Pools::Register("UI");
        templ = &s.CreateTemplate("Badge");
        auto& fx = s.CreateTemplate("Fx");
        fx.AddComponent<SelfReturn>().pool = "UI";
        // Left out when the scene unloads: its OnDisable despawns it while it is destroyed.
        rb::Pools::Spawn("UI", fx);
    });
    engine.RegisterScene("Menu", [](rb::Scene&) {});
    engine.LoadScene("Game");
    auto& pm = rb::PoolManager::Get();
    rb::GameObject* a = rb::Pools::Spawn("UI", *templ);
    ASSERT_NE(a, nullptr);
    rb::Pools::Despawn("UI", *a);
    engine.Frame(1 / 60.f);

    {
        rb::LogCapture cap;
        engine.ReloadScene();
        // The message is evaluated only when the check fails, so Lines()[0] is read only if there
        // is a line.
        EXPECT_TRUE(cap.Lines().empty()) << cap.Lines()[0].message;
    }
    EXPECT_TRUE(pm.IsRegistered("UI"));
    EXPECT_EQ(pm.AvailableCount("UI"), 0) << "nothing of the old scene is kept";
    EXPECT_EQ(pm.SpawnedCount("UI"), 1) << "the new scene's own spawn";
    rb::GameObject* b = rb::Pools::Spawn("UI", *templ);
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(&b->scene(), &engine.ActiveScene());

    engine.LoadScene("Menu");
    rb::LogCapture cap;
    EXPECT_FALSE(pm.IsRegistered("UI"));
    // The template is made in the current scene, so the null result comes from the missing pool
    // and not from a dead template.
    EXPECT_EQ(rb::Pools::Spawn("UI", engine.ActiveScene().CreateTemplate("t")), nullptr);
    EXPECT_TRUE(cap.Contains("no pool named \"UI\""));
}

}  // namespace
