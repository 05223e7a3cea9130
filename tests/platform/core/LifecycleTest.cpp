#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/Core.h"

namespace {

std::vector<std::string>* gLog = nullptr;

// Records every lifecycle call as "<tag>.<Hook>".
class Recorder : public rb::Cloneable<Recorder> {
  public:
    std::string tag = "?";
    void Awake() override { Note("Awake"); }
    void OnEnable() override { Note("OnEnable"); }
    void Start() override { Note("Start"); }
    void Update() override { Note("Update"); }
    void LateUpdate() override { Note("LateUpdate"); }
    void OnDisable() override { Note("OnDisable"); }
    void OnDestroy() override { Note("OnDestroy"); }

  private:
    void Note(const char* hook) {
        if (gLog) gLog->push_back(tag + "." + hook);
    }
};

class LifecycleTest : public ::testing::Test {
  protected:
    void SetUp() override { gLog = &log; }
    void TearDown() override { gLog = nullptr; }
    std::vector<std::string> Take() { return std::exchange(log, {}); }
    rb::Engine engine;
    std::vector<std::string> log;
};

using Calls = std::vector<std::string>;

TEST_F(LifecycleTest, SceneBuildWakesInHierarchyOrderThenStartsBeforeFirstUpdate) {
    engine.RegisterScene("S", [](rb::Scene& s) {
        auto& a = s.CreateGameObject("a");
        a.AddComponent<Recorder>().tag = "a";
        auto& b = s.CreateGameObject("b", &a.transform());
        b.AddComponent<Recorder>().tag = "b";
        // Fields set after AddComponent are in place before Awake while a scene builds.
        EXPECT_TRUE(gLog->empty());
    });
    engine.LoadScene("S");
    EXPECT_EQ(Take(), (Calls{"a.Awake", "a.OnEnable", "b.Awake", "b.OnEnable"}));
    engine.Frame(0.016f);
    EXPECT_EQ(Take(), (Calls{"a.Start", "b.Start", "a.Update", "b.Update", "a.LateUpdate", "b.LateUpdate"}));
}

TEST_F(LifecycleTest, InstantiatedCopyWakesAndEnablesBeforeReturning) {
    rb::Scene& s = engine.ActiveScene();
    auto& templ = s.CreateTemplate("t");
    templ.AddComponent<Recorder>().tag = "t";
    engine.Frame(0.016f);
    EXPECT_TRUE(Take().empty()) << "templates never wake";

    auto& copy = s.Instantiate(templ);
    EXPECT_EQ(Take(), (Calls{"t.Awake", "t.OnEnable"}));
    EXPECT_EQ(copy.GetComponent<Recorder>()->tag, "t") << "fields are copied";
    engine.Frame(0.016f);
    EXPECT_EQ(Take(), (Calls{"t.Start", "t.Update", "t.LateUpdate"}));
}

TEST_F(LifecycleTest, InactiveObjectWakesOnlyWhenActivatedLater) {
    rb::Scene& s = engine.ActiveScene();
    auto& parent = s.CreateGameObject("p");
    parent.SetActive(false);
    auto& child = s.CreateGameObject("c", &parent.transform());
    child.AddComponent<Recorder>([](Recorder& r) { r.tag = "c"; });
    engine.Frame(0.016f);
    EXPECT_TRUE(Take().empty());
    EXPECT_TRUE(child.activeSelf());
    EXPECT_FALSE(child.activeInHierarchy());

    parent.SetActive(true);
    EXPECT_EQ(Take(), (Calls{"c.Awake", "c.OnEnable"}));
    engine.Frame(0.016f);
    EXPECT_EQ(Take(), (Calls{"c.Start", "c.Update", "c.LateUpdate"}));

    parent.SetActive(false);
    EXPECT_EQ(Take(), (Calls{"c.OnDisable"}));
    engine.Frame(0.016f);
    EXPECT_TRUE(Take().empty());
    parent.SetActive(true);
    EXPECT_EQ(Take(), (Calls{"c.OnEnable"})) << "Awake and Start run once";
}

TEST_F(LifecycleTest, DestroyIsDeferredAndHandlesReadEmptyAfterwards) {
    rb::Scene& s = engine.ActiveScene();
    auto& go = s.CreateGameObject("x");
    auto& child = s.CreateGameObject("y", &go.transform());
    auto& r = go.AddComponent<Recorder>([](Recorder& c) { c.tag = "x"; });
    rb::Ref<rb::GameObject> goRef(go);
    rb::Ref<Recorder> compRef(r);
    rb::Ref<rb::GameObject> childRef(child);
    engine.Frame(0.016f);
    Take();

    s.Destroy(&go);
    s.Destroy(&go);  // twice is harmless
    EXPECT_TRUE(goRef) << "still there until the end of the frame";
    EXPECT_TRUE(Take().empty());
    engine.Frame(0.016f);
    EXPECT_EQ(Take(), (Calls{"x.OnDisable", "x.OnDestroy"})) << "no Update once destruction is pending";
    EXPECT_FALSE(goRef);
    EXPECT_FALSE(compRef);
    EXPECT_FALSE(childRef) << "children go with their parent";
    EXPECT_EQ(s.ObjectCount(), 0u);
}

TEST_F(LifecycleTest, DestroyingAComponentKeepsTheObject) {
    rb::Scene& s = engine.ActiveScene();
    auto& go = s.CreateGameObject("x");
    rb::Ref<Recorder> r(go.AddComponent<Recorder>());
    engine.Frame(0.016f);
    rb::Destroy(r.get());
    engine.Frame(0.016f);
    EXPECT_FALSE(r);
    EXPECT_EQ(go.GetComponent<Recorder>(), nullptr);
    EXPECT_NE(s.Find("x"), nullptr);
}

TEST_F(LifecycleTest, DisablingAComponentStopsItsUpdatesOnly) {
    auto& go = engine.ActiveScene().CreateGameObject("x");
    auto& r = go.AddComponent<Recorder>([](Recorder& c) { c.tag = "x"; });
    engine.Frame(0.016f);
    Take();
    r.SetEnabled(false);
    engine.Frame(0.016f);
    EXPECT_EQ(Take(), (Calls{"x.OnDisable"}));
    r.SetEnabled(true);
    EXPECT_EQ(Take(), (Calls{"x.OnEnable"}));
}

class Manager : public rb::Cloneable<Manager>, public rb::SingleInstance<Manager> {
  public:
    int id = 0;
    void Awake() override { RegisterInstance(this); }
};

TEST_F(LifecycleTest, FirstInstanceWinsAndTheSlotClearsOnReload) {
    int built = 0;
    engine.RegisterScene("S", [&](rb::Scene& s) {
        ++built;
        s.CreateGameObject("m1").AddComponent<Manager>().id = built * 10 + 1;
        s.CreateGameObject("m2").AddComponent<Manager>().id = built * 10 + 2;
    });
    engine.LoadScene("S");
    ASSERT_NE(Manager::Instance(), nullptr);
    EXPECT_EQ(Manager::Instance()->id, 11);
    engine.Frame(0.016f);
    engine.ReloadScene();
    EXPECT_EQ(Manager::Instance()->id, 21) << "the reloaded scene registers its own manager";
    engine.RegisterScene("Empty", [](rb::Scene&) {});
    engine.LoadScene("Empty");
    EXPECT_EQ(Manager::Instance(), nullptr);
}

// Makes an object with a recorder in its own scene while it is destroyed.
class LeavesOneBehind : public rb::Cloneable<LeavesOneBehind> {
  public:
    void OnDestroy() override {
        gameObject().scene().CreateGameObject("late").AddComponent<Recorder>(
            [](Recorder& r) { r.tag = "late"; });
    }
};

TEST_F(LifecycleTest, ReloadsRunOnlyTheNewScenesCallsAndWhatUnloadingMadeGoesWithTheOldScene) {
    int built = 0;
    engine.RegisterScene("S", [&](rb::Scene& s) {
        ++built;
        rb::GameObject& a = s.CreateGameObject("a");
        a.AddComponent<Recorder>().tag = "a" + std::to_string(built);
        if (built == 1) a.AddComponent<LeavesOneBehind>();
    });
    engine.LoadScene("S");
    engine.Frame(0.016f);
    Take();
    // The first unload leaves an object behind; the second leaves nothing and the new scene reuses
    // the old one's lists.
    engine.ReloadScene();
    EXPECT_EQ(Take(), (Calls{"a1.OnDisable", "a1.OnDestroy", "late.Awake", "late.OnEnable", "late.OnDisable",
                             "late.OnDestroy", "a2.Awake", "a2.OnEnable"}));
    EXPECT_EQ(engine.ActiveScene().ObjectCount(), 1u);
    EXPECT_EQ(engine.ActiveScene().Find("late"), nullptr);
    engine.Frame(0.016f);
    EXPECT_EQ(Take(), (Calls{"a2.Start", "a2.Update", "a2.LateUpdate"}));
    for (int i = 3; i <= 4; ++i) {
        engine.ReloadScene();
        engine.Frame(0.016f);
        const std::string was = "a" + std::to_string(i - 1), now = "a" + std::to_string(i);
        EXPECT_EQ(Take(), (Calls{was + ".OnDisable", was + ".OnDestroy", now + ".Awake", now + ".OnEnable",
                                 now + ".Start", now + ".Update", now + ".LateUpdate"}));
        EXPECT_EQ(engine.ActiveScene().ObjectCount(), 1u);
    }
}

TEST_F(LifecycleTest, LoadRequestedDuringAFrameHappensAtItsEnd) {
    engine.RegisterScene("A", [](rb::Scene& s) { s.CreateGameObject("inA"); });
    engine.RegisterScene("B", [](rb::Scene& s) { s.CreateGameObject("inB"); });
    engine.LoadScene("A");

    class Loader : public rb::Cloneable<Loader> {
      public:
        void Update() override {
            rb::Engine::Current().LoadScene("B");
            sawA = rb::ActiveScene().Find("inA") != nullptr;
        }
        bool sawA = false;
    };
    auto& l = engine.ActiveScene().CreateGameObject("loader").AddComponent<Loader>();
    rb::Ref<Loader> ref(l);
    engine.Frame(0.016f);
    EXPECT_FALSE(ref);
    EXPECT_EQ(engine.ActiveScene().name(), "B");
    EXPECT_NE(engine.ActiveScene().Find("inB"), nullptr);
}

TEST_F(LifecycleTest, BackgroundLoadReportsProgressThenSwitches) {
    engine.RegisterScene("Big", [](rb::Scene& s) { s.CreateGameObject("big"); });
    auto op = engine.LoadSceneAsync("Big", 4);
    std::vector<float> progress;
    while (!op->isDone) {
        engine.Frame(0.016f);
        progress.push_back(op->progress);
    }
    ASSERT_EQ(progress.size(), 4u);
    for (size_t i = 1; i < progress.size(); ++i) EXPECT_GT(progress[i], progress[i - 1]);
    EXPECT_FLOAT_EQ(progress.back(), 1.0f);
    EXPECT_EQ(engine.ActiveScene().name(), "Big");
}

TEST_F(LifecycleTest, UnknownSceneIsAnErrorAndKeepsTheCurrentOne) {
    rb::LogCapture cap;
    engine.ActiveScene().CreateGameObject("keep");
    engine.LoadScene("Nope");
    EXPECT_TRUE(cap.Contains("Nope"));
    EXPECT_NE(engine.ActiveScene().Find("keep"), nullptr);
}

}  // namespace

namespace {

// Destroys another object at once from its Update (a destruction in the middle of the Update pass).
class Killer : public rb::Cloneable<Killer> {
  public:
    rb::GameObject* victim = nullptr;
    void Update() override {
        if (gLog) gLog->push_back("killer.Update");
        if (victim) gameObject().scene().DestroyImmediate(std::exchange(victim, nullptr));
    }
};

// Has no per-frame work of its own.
class Quiet : public rb::Cloneable<Quiet> {};

}  // namespace

TEST_F(LifecycleTest, FramePassesSurviveDestructionAndKeepCreationOrder) {
    rb::Scene& s = engine.ActiveScene();
    auto& a = s.CreateGameObject("a");
    a.AddComponent<Recorder>().tag = "a";
    a.AddComponent<Quiet>();
    auto& k = s.CreateGameObject("k");
    auto& killer = k.AddComponent<Killer>();
    auto& b = s.CreateGameObject("b");
    b.AddComponent<Recorder>().tag = "b";
    auto& c = s.CreateGameObject("c");
    c.AddComponent<Recorder>().tag = "c";
    engine.Frame(0.016f);
    Take();
    // The killer takes b out while the pass is between a and c: b runs no more, c still runs once,
    // in the same order as before.
    killer.victim = &b;
    engine.Frame(0.016f);
    EXPECT_EQ(Take(), (Calls{"a.Update", "killer.Update", "b.OnDisable", "b.OnDestroy", "c.Update",
                             "a.LateUpdate", "c.LateUpdate"}));
    engine.Frame(0.016f);
    EXPECT_EQ(Take(), (Calls{"a.Update", "killer.Update", "c.Update", "a.LateUpdate", "c.LateUpdate"}));
}

TEST_F(LifecycleTest, ADisabledComponentComesBackToEveryPassWhenEnabledAgain) {
    rb::Scene& s = engine.ActiveScene();
    auto& a = s.CreateGameObject("a");
    auto& ra = a.AddComponent<Recorder>();
    ra.tag = "a";
    auto& b = s.CreateGameObject("b");
    b.AddComponent<Recorder>().tag = "b";
    engine.Frame(0.016f);
    Take();
    ra.SetEnabled(false);
    for (int i = 0; i < 3; ++i) engine.Frame(0.016f);
    Take();
    ra.SetEnabled(true);
    engine.Frame(0.016f);
    EXPECT_EQ(Take(), (Calls{"a.OnEnable", "a.Update", "b.Update", "a.LateUpdate", "b.LateUpdate"}));
}

namespace {

// Switches components on or off from its Update.
class Switcher : public rb::Cloneable<Switcher> {
  public:
    std::vector<rb::Component*> enable, disable;
    void Update() override {
        if (gLog) gLog->push_back("switcher.Update");
        for (rb::Component* c : std::exchange(enable, {})) c->SetEnabled(true);
        for (rb::Component* c : std::exchange(disable, {})) c->SetEnabled(false);
    }
};

}  // namespace

// Disabled components leave the passes and come back at their place: switched back on during a pass,
// one older than the running component waits for the next frame and a newer one runs in this pass,
// and the order of creation holds afterwards.
TEST_F(LifecycleTest, ComponentsSwitchedDuringAPassKeepTheirTurnAndTheirPlace) {
    rb::Scene& s = engine.ActiveScene();
    auto make = [&](const char* tag) -> Recorder& {
        return s.CreateGameObject(tag).AddComponent<Recorder>([&](Recorder& r) { r.tag = tag; });
    };
    Recorder& a = make("a");
    make("b");
    auto& switcher = s.CreateGameObject("s").AddComponent<Switcher>();
    Recorder& c = make("c");
    Recorder& d = make("d");
    engine.Frame(0.016f);
    a.SetEnabled(false);
    c.SetEnabled(false);
    engine.Frame(0.016f);  // a and c leave the passes
    Take();
    switcher.enable = {&c, &a};
    switcher.disable = {&d};
    engine.Frame(0.016f);
    EXPECT_EQ(Take(), (Calls{"b.Update", "switcher.Update", "c.OnEnable", "a.OnEnable", "d.OnDisable",
                             "c.Update", "a.LateUpdate", "b.LateUpdate", "c.LateUpdate"}));
    d.SetEnabled(true);
    Take();
    engine.Frame(0.016f);
    EXPECT_EQ(Take(), (Calls{"a.Update", "b.Update", "switcher.Update", "c.Update", "d.Update",
                             "a.LateUpdate", "b.LateUpdate", "c.LateUpdate", "d.LateUpdate"}));
}

// Components that were never enabled leave the passes too; enabled from inside a pass, older and
// newer than the running one, they run nothing in that pass, start together in the next frame in
// creation order and then take their places.
TEST_F(LifecycleTest, NeverStartedComponentsEnabledDuringAPassStartNextFrameAtTheirPlaces) {
    rb::Scene& s = engine.ActiveScene();
    auto make = [&](const char* tag, bool enabled) -> Recorder& {
        return s.CreateGameObject(tag).AddComponent<Recorder>([&](Recorder& r) {
            r.tag = tag;
            r.SetEnabled(enabled);
        });
    };
    Recorder& a = make("a", false);
    make("b", true);
    auto& switcher = s.CreateGameObject("s").AddComponent<Switcher>();
    Recorder& c = make("c", false);
    for (int i = 0; i < 2; ++i) engine.Frame(0.016f);
    Take();
    switcher.enable = {&c, &a};
    engine.Frame(0.016f);
    EXPECT_EQ(Take(), (Calls{"b.Update", "switcher.Update", "c.OnEnable", "a.OnEnable", "b.LateUpdate"}));
    engine.Frame(0.016f);
    EXPECT_EQ(Take(), (Calls{"a.Start", "c.Start", "a.Update", "b.Update", "switcher.Update", "c.Update",
                             "a.LateUpdate", "b.LateUpdate", "c.LateUpdate"}));
}

namespace {

// Its frame calls come from its base class: the scene must still call them, on copies too.
class LoudRecorder : public rb::Cloneable<LoudRecorder, Recorder> {};
// No Start and no frame call of its own: it takes no part in the frame.
class Inert : public rb::Cloneable<Inert> {
  public:
    void OnEnable() override {
        if (gLog) gLog->push_back("inert.OnEnable");
    }
};

}  // namespace

// The scene leaves out of its passes the calls a type does not override, known from the type: an
// inherited override still runs, in creation order, and a component that sat inactive joins in
// once its object is activated.
TEST_F(LifecycleTest, InheritedFrameCallsRunAndInertComponentsCountAsStarted) {
    rb::Scene& s = engine.ActiveScene();
    auto& a = s.CreateGameObject("a");
    a.AddComponent<LoudRecorder>([](LoudRecorder& r) { r.tag = "a"; });
    auto& inert = a.AddComponent<Inert>();
    auto& b = s.CreateGameObject("b");
    b.SetActive(false);
    b.AddComponent<LoudRecorder>().tag = "b";
    engine.Frame(0.016f);
    EXPECT_EQ(Take(),
              (Calls{"a.Awake", "a.OnEnable", "inert.OnEnable", "a.Start", "a.Update", "a.LateUpdate"}));
    EXPECT_TRUE(inert.started());

    rb::GameObject& copy = s.Instantiate(a);
    copy.GetComponent<Recorder>()->tag = "copy";
    b.SetActive(true);
    Take();
    engine.Frame(0.016f);
    EXPECT_EQ(Take(), (Calls{"b.Start", "copy.Start", "a.Update", "b.Update", "copy.Update", "a.LateUpdate",
                             "b.LateUpdate", "copy.LateUpdate"}));
}

namespace {

struct Greets {
    virtual ~Greets() = default;
    virtual int Hello() const = 0;
};
class Animal : public rb::Cloneable<Animal> {};
class Dog : public rb::Cloneable<Dog, Animal>, public Greets {
  public:
    int Hello() const override { return 1; }
};
class Cat : public rb::Cloneable<Cat, Animal> {};

}  // namespace

TEST(ComponentLookup, FindsByAnyBaseAndNeverConfusesSiblingTypes) {
    rb::Engine engine;
    auto& dog = engine.ActiveScene().CreateGameObject("dog");
    dog.AddComponent<Dog>();
    auto& cat = engine.ActiveScene().CreateGameObject("cat");
    cat.AddComponent<Cat>();
    // Twice each, so that the second answer comes from what the first lookup learnt.
    for (int round = 0; round < 2; ++round) {
        EXPECT_NE(dog.GetComponent<Animal>(), nullptr);
        EXPECT_NE(dog.GetComponent<Dog>(), nullptr);
        EXPECT_EQ(dog.GetComponent<Cat>(), nullptr);
        EXPECT_NE(cat.GetComponent<Animal>(), nullptr);
        EXPECT_EQ(cat.GetComponent<Dog>(), nullptr);
        EXPECT_EQ(cat.GetComponent<Greets>(), nullptr);
        ASSERT_NE(dog.GetComponent<Greets>(), nullptr);
        EXPECT_EQ(dog.GetComponent<Greets>()->Hello(), 1);
        EXPECT_EQ(static_cast<rb::Component*>(dog.GetComponent<Animal>()),
                  static_cast<rb::Component*>(dog.GetComponent<Dog>()));
    }
    EXPECT_EQ(engine.ActiveScene().FindObjectsOfType<Animal>().size(), 2u);
}

namespace {

// On waking, destroys an object at once: in the middle of the activation pass that woke it.
class WakeKiller : public rb::Cloneable<WakeKiller> {
  public:
    rb::GameObject* victim = nullptr;
    void OnEnable() override {
        if (gLog) gLog->push_back("killer.OnEnable");
        if (victim) gameObject().scene().DestroyImmediate(std::exchange(victim, nullptr));
    }
};

}  // namespace

// An object freed by a lifecycle call of the same activation gets no further calls, whether it was
// waiting for its turn (a later sibling, its child) or is the one being woken; the rest of the
// pass goes on in hierarchy order. Run under the sanitizers, a call on a freed object fails.
TEST_F(LifecycleTest, AnActivationPassSkipsObjectsFreedByItsOwnCalls) {
    enum Victim { kLaterSibling, kItself, kChildOfLater };
    struct Case {
        Victim victim;
        Calls expected;
    };
    const Case cases[] = {
        {kLaterSibling, {"killer.OnEnable", "a.Awake", "a.OnEnable", "c.Awake", "c.OnEnable"}},
        {kItself,
         {"killer.OnEnable", "b.Awake", "b.OnEnable", "bChild.Awake", "bChild.OnEnable", "c.Awake",
          "c.OnEnable"}},
        {kChildOfLater,
         {"killer.OnEnable", "a.Awake", "a.OnEnable", "b.Awake", "b.OnEnable", "c.Awake", "c.OnEnable"}},
    };
    for (const Case& tc : cases) {
        rb::Scene& s = engine.ActiveScene();
        auto& root = s.CreateGameObject("root");
        root.SetActive(false);
        auto& a = s.CreateGameObject("a", &root.transform());
        auto& killer = a.AddComponent<WakeKiller>();
        // Woken after the killer on the same object: skipped when the object goes.
        a.AddComponent<Recorder>().tag = "a";
        auto& b = s.CreateGameObject("b", &root.transform());
        b.AddComponent<Recorder>().tag = "b";
        auto& bChild = s.CreateGameObject("bChild", &b.transform());
        bChild.AddComponent<Recorder>().tag = "bChild";
        auto& c = s.CreateGameObject("c", &root.transform());
        c.AddComponent<Recorder>().tag = "c";
        killer.victim = tc.victim == kLaterSibling ? &b : tc.victim == kItself ? &a : &bChild;
        Take();
        root.SetActive(true);
        EXPECT_EQ(Take(), tc.expected) << "victim " << tc.victim;
        s.Destroy(&root);
        engine.Frame(0.016f);
        Take();
    }
}
