// A screen whose content is made the first time it is shown wakes exactly as the same content made
// with the scene and shown later: the same calls, in the same order, in the same frames.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "core/Core.h"
#include "ui/BuildOnShow.h"

namespace {

std::vector<std::string>* gLog = nullptr;

// Records its lifecycle as "<tag>.<Hook>"; the tag is set after AddComponent, so a call made
// before the builder set it reads "?".
class Probe : public rb::Cloneable<Probe> {
  public:
    std::string tag = "?";
    void Awake() override { Note("Awake"); }
    void OnEnable() override { Note("OnEnable"); }
    void Start() override { Note("Start"); }
    void Update() override { Note("Update"); }
    void OnDisable() override { Note("OnDisable"); }

  private:
    void Note(const char* hook) {
        if (gLog) gLog->push_back(tag + "." + hook);
    }
};

void Tagged(rb::GameObject& go, const std::string& tag) {
    go.AddComponent<Probe>().tag = tag;
}

// A screen's content: a card with a label and a button, a hidden mark on the button.
void Content(rb::Scene& scene, rb::GameObject& root) {
    rb::GameObject& card = scene.CreateGameObject("card", &root.transform());
    Tagged(card, "card");
    Tagged(scene.CreateGameObject("label", &card.transform()), "label");
    rb::GameObject& button = scene.CreateGameObject("button", &card.transform());
    Tagged(button, "button");
    rb::GameObject& mark = scene.CreateGameObject("mark", &button.transform());
    Tagged(mark, "mark");
    mark.SetActive(false);
}

using Calls = std::vector<std::string>;

class BuildOnShowTest : public ::testing::Test {
  protected:
    void SetUp() override { gLog = &log; }
    void TearDown() override { gLog = nullptr; }
    Calls Take() { return std::exchange(log, {}); }

    // Loads a scene with a hidden panel "panel" (a probe on it) whose content is made with the
    // scene (`lazy` false) or when first shown (`lazy` true); returns the panel.
    rb::GameObject& Load(bool lazy) {
        engine.RegisterScene("S", [lazy](rb::Scene& s) {
            rb::GameObject& panel = s.CreateGameObject("panel");
            Tagged(panel, "panel");
            panel.SetActive(false);
            if (lazy)
                panel.AddComponent<rb::BuildOnShow>().build = [](rb::GameObject& root) {
                    Content(root.scene(), root);
                };
            else
                Content(s, panel);
        });
        engine.LoadScene("S");
        engine.Frame(kDt);
        return *engine.ActiveScene().RootsView().front();
    }
    // Shows the panel, runs two frames, hides it, shows it again: every call on the way.
    Calls ShowHideShow(rb::GameObject& panel) {
        Take();
        panel.SetActive(true);
        engine.Frame(kDt);
        engine.Frame(kDt);
        panel.SetActive(false);
        panel.SetActive(true);
        engine.Frame(kDt);
        return Take();
    }

    static constexpr float kDt = 1.0f / 60;
    rb::Engine engine;
    Calls log;
};

TEST_F(BuildOnShowTest, ContentMadeOnFirstShowWakesLikeContentMadeWithTheScene) {
    const Calls eager = ShowHideShow(Load(false));
    ASSERT_FALSE(eager.empty());
    const Calls lazy = ShowHideShow(Load(true));
    EXPECT_EQ(lazy, eager);
    // The builder's fields were in place before Awake, and the hidden mark never woke.
    EXPECT_EQ(lazy.front(), "panel.Awake");
    EXPECT_EQ(lazy[2], "card.Awake");
    for (const std::string& call : lazy) {
        EXPECT_EQ(call.find('?'), std::string::npos) << call;
        EXPECT_EQ(call.find("mark"), std::string::npos) << call;
    }
}

TEST_F(BuildOnShowTest, MadeOnceAndNotBeforeItIsShownOrAskedFor) {
    rb::GameObject& panel = Load(true);
    EXPECT_EQ(panel.transform().childCount(), 0) << "a load makes only the root";
    EXPECT_TRUE(Take().empty());
    // Made ahead of showing (a screen filled in first): nothing wakes until it shows.
    rb::BuildOnShow::BuildIn(&panel);
    ASSERT_EQ(panel.transform().childCount(), 1);
    engine.Frame(kDt);
    EXPECT_TRUE(Take().empty());
    const Calls shown = ShowHideShow(panel);
    EXPECT_EQ(shown.front(), "panel.Awake");
    EXPECT_EQ(shown[2], "card.Awake");
    // Shown and asked for again: still the one card.
    rb::BuildOnShow::BuildIn(&panel);
    EXPECT_EQ(panel.transform().childCount(), 1);
    EXPECT_EQ(engine.ActiveScene().ObjectCount(), 5u);
}

TEST_F(BuildOnShowTest, BuildAllMakesEveryScreenAndNestedOnesAndWakesNothingHidden) {
    int made = 0;
    engine.RegisterScene("S", [&made](rb::Scene& s) {
        rb::GameObject& outer = s.CreateGameObject("outer");
        outer.SetActive(false);
        outer.AddComponent<rb::BuildOnShow>().build = [&made](rb::GameObject& root) {
            ++made;
            Content(root.scene(), root);
            // A screen of its own inside this one.
            rb::GameObject& inner = root.scene().CreateGameObject("inner", &root.transform());
            inner.SetActive(false);
            inner.AddComponent<rb::BuildOnShow>().build = [&made](rb::GameObject& r) {
                ++made;
                Tagged(r.scene().CreateGameObject("deep", &r.transform()), "deep");
            };
        };
        // Shown from the start: made while the scene wakes, in its order.
        s.CreateGameObject("open").AddComponent<rb::BuildOnShow>().build = [&made](rb::GameObject& root) {
            ++made;
            Tagged(root.scene().CreateGameObject("openCard", &root.transform()), "openCard");
        };
        Tagged(s.CreateGameObject("after"), "after");
    });
    engine.LoadScene("S");
    EXPECT_EQ(made, 1);
    EXPECT_EQ(Take(), (Calls{"openCard.Awake", "openCard.OnEnable", "after.Awake", "after.OnEnable"}));
    rb::BuildOnShow::BuildAll(engine.ActiveScene());
    EXPECT_EQ(made, 3);
    rb::BuildOnShow::BuildAll(engine.ActiveScene());
    EXPECT_EQ(made, 3);
    engine.Frame(kDt);
    // Frame calls run in the order the components were made: content made on showing comes after
    // what the scene made, wherever it sits in the hierarchy.
    EXPECT_EQ(Take(), (Calls{"after.Start", "openCard.Start", "after.Update", "openCard.Update"}));
}

}  // namespace
