#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/Core.h"

namespace {

std::vector<std::string> gCalls;

// A system with public hooks, which creates another system from its first input phase.
class Late;
class Front final : public rb::EngineSystem {
  public:
    int Order() const override { return -5; }
    void OnInput() override;
    void OnRender() override { gCalls.push_back("Front.Render"); }
};

// Hooks declared private: the engine still calls them through the base.
class Hidden final : public rb::EngineSystem {
    void OnFixedStep(float) override { gCalls.push_back("Hidden.FixedStep"); }
    void OnTweens() override { gCalls.push_back("Hidden.Tweens"); }
};

// A hook overridden by an intermediate class, another by the final one.
class Middle : public rb::EngineSystem {
  public:
    void OnEndOfFrame() override { gCalls.push_back("Tail.EndOfFrame"); }
};
class Tail final : public Middle {
  public:
    int Order() const override { return 10; }
    void OnRoutines() override { gCalls.push_back("Tail.Routines"); }
};

class Idle final : public rb::EngineSystem {};

// Made during a frame's input phase: it takes part in that frame's later phases.
class Late final : public rb::EngineSystem {
  public:
    int Order() const override { return 20; }
    void OnRender() override { gCalls.push_back("Late.Render"); }
};

void Front::OnInput() {
    gCalls.push_back("Front.Input");
    rb::Engine::Current().GetSystem<Late>();
}

TEST(EngineTest, EachPhaseCallsTheSystemsWithAHookForItInOrder) {
    gCalls.clear();
    rb::Engine engine;
    engine.Clock().fixedDeltaTime = 0.02f;
    engine.GetSystem<Tail>();
    engine.GetSystem<Idle>();
    engine.GetSystem<Hidden>();
    engine.GetSystem<Front>();
    engine.Frame(0.025f);
    const std::vector<std::string> first = {"Front.Input",    "Hidden.FixedStep", "Tail.Routines",
                                            "Hidden.Tweens",  "Front.Render",     "Late.Render",
                                            "Tail.EndOfFrame"};
    EXPECT_EQ(gCalls, first);
    gCalls.clear();
    engine.Frame(0.01f);  // no fixed step is due
    const std::vector<std::string> second = {"Front.Input",  "Tail.Routines", "Hidden.Tweens",
                                             "Front.Render", "Late.Render",   "Tail.EndOfFrame"};
    EXPECT_EQ(gCalls, second);
}

}  // namespace
