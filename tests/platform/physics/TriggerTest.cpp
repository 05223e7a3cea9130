// Rigid body integration and trigger enter events in the fixed step.
#include <cmath>

#include "PhysicsTestSupport.h"

namespace rb {
namespace {

using testing::ExpectNear;
using testing::PhysicsTest;

constexpr float kDt = 1.0f / 60.0f;

// Writes down every trigger enter it receives, with the height of its object at that moment.
class Recorder : public Cloneable<Recorder> {
  public:
    std::vector<std::string> entered;
    std::vector<float> heights;
    std::vector<int> frames;
    void OnTriggerEnter(Collider& other) override {
        entered.push_back(other.gameObject().name);
        heights.push_back(transform().position().y);
        frames.push_back(Time::frameCount());
    }
};

class TriggerTest : public PhysicsTest {
  protected:
    // A flat trigger slab 1 high around the origin and a ball with a rigid body above it.
    void SetUp() override {
        gate = &Box("gate", {0, 0, 0}, {4, 1, 4});
        gate->isTrigger = true;
        gateLog = &gate->gameObject().AddComponent<Recorder>();
        ball = &Sphere("ball", {0, 3, 0}, 0.25f);
        body = &ball->gameObject().AddComponent<Rigidbody>();
        ballLog = &ball->gameObject().AddComponent<Recorder>();
    }
    void Run(int frames) {
        for (int i = 0; i < frames; ++i) engine.Frame(kDt);
    }

    BoxCollider* gate = nullptr;
    SphereCollider* ball = nullptr;
    Rigidbody* body = nullptr;
    Recorder* gateLog = nullptr;
    Recorder* ballLog = nullptr;
    using V = std::vector<std::string>;
};

TEST_F(TriggerTest, FallingBodyEntersOnceOnBothSidesAtTheFirstOverlappingStep) {
    Run(120);  // two seconds: the ball falls through the slab and well below it
    EXPECT_LT(ball->transform().position().y, -5);
    EXPECT_EQ(gateLog->entered, (V{"ball"}));
    EXPECT_EQ(ballLog->entered, (V{"gate"}));
    // The event came in the step where the ball's bottom first reached the slab's top (y = 0.5):
    // the ball's centre was then at most 0.75 high, and one step earlier (v * dt higher) above it.
    ASSERT_EQ(ballLog->frames.size(), 1u);
    EXPECT_EQ(gateLog->frames, ballLog->frames);
    // One fixed step per frame: after n steps the centre is at 3 - g dt^2 n (n + 1) / 2.
    auto height = [](int n) { return 3.0f - 9.81f * kDt * kDt * static_cast<float>(n * (n + 1)) / 2; };
    int n = ballLog->frames[0];
    EXPECT_NEAR(ballLog->heights[0], height(n), 1e-3f);
    EXPECT_LE(height(n), 0.75f);
    EXPECT_GT(height(n - 1), 0.75f);
}

TEST_F(TriggerTest, APairEntersAgainOnlyAfterItStoppedOverlappingOrWasSwitchedOff) {
    body->useGravity = false;
    body->MovePosition({0, 0.5f, 0});
    Run(3);
    EXPECT_EQ(gateLog->entered.size(), 1u);
    // Out and back in: a new overlap.
    body->MovePosition({0, 5, 0});
    Run(1);
    body->MovePosition({0, 0, 0});
    Run(3);
    EXPECT_EQ(gateLog->entered.size(), 2u);
    // Switching a collider off and on while inside counts as a new overlap too.
    gate->SetEnabled(false);
    gate->SetEnabled(true);
    Run(1);
    EXPECT_EQ(gateLog->entered.size(), 3u);
    ball->gameObject().SetActive(false);
    Run(1);
    ball->gameObject().SetActive(true);
    Run(1);
    EXPECT_EQ(gateLog->entered.size(), 4u);
    // With the only rigid body switched off no pair overlaps: switched on again, it enters anew.
    body->SetEnabled(false);
    Run(1);
    body->SetEnabled(true);
    Run(1);
    EXPECT_EQ(gateLog->entered.size(), 5u);
    EXPECT_EQ(ballLog->entered, (V{"gate", "gate", "gate", "gate", "gate"}));
}

TEST_F(TriggerTest, NoEventWithoutARigidBodyOrWithoutATrigger) {
    // A plain collider without a rigid body passes unnoticed, as the rule asks for one on either side.
    auto& still = Sphere("still", {0, 0, 0}, 0.25f);
    auto& stillLog = still.gameObject().AddComponent<Recorder>();
    Run(2);
    EXPECT_TRUE(stillLog.entered.empty());
    // Two solid colliders never send trigger events, even with a rigid body.
    gate->isTrigger = false;
    body->useGravity = false;
    body->MovePosition({0, 0, 0});
    Run(2);
    EXPECT_TRUE(gateLog->entered.empty());
    EXPECT_TRUE(ballLog->entered.empty());
    // A kinematic body counts as a rigid body: the still sphere gets a kinematic body and the slab
    // becomes a trigger again.
    gate->isTrigger = true;
    body->SetEnabled(false);
    still.gameObject().AddComponent<Rigidbody>([](Rigidbody& b) { b.isKinematic = true; });
    Run(2);
    EXPECT_EQ(gateLog->entered, (V{"still"}));  // the ball's body is off: no ball-gate pair
    EXPECT_EQ(stillLog.entered, (V{"gate"}));
    ExpectNear(still.transform().position(), {0, 0, 0});  // kinematic: not moved by gravity
}

TEST_F(TriggerTest, DisabledComponentsAndTheRigidBodysObjectAreTold) {
    // The collider sits on a child of the object that carries the rigid body.
    GameObject& rig = Object("rig", {0, 0.4f, 0});
    auto& rigLog = rig.AddComponent<Recorder>();
    rig.AddComponent<Rigidbody>([](Rigidbody& b) { b.useGravity = false; });
    auto& hand = Sphere("hand", {0, 0.4f, 0}, 0.2f);
    hand.transform().SetParent(&rig.transform());
    auto& handLog = hand.gameObject().AddComponent<Recorder>();
    handLog.SetEnabled(false);
    body->SetEnabled(false);
    Run(1);
    EXPECT_EQ(handLog.entered, (V{"gate"}));
    EXPECT_EQ(rigLog.entered, (V{"gate"}));
    EXPECT_EQ(gateLog->entered, (V{"hand"}));
    // Colliders of one rigid body never pair with each other, even when one is a trigger.
    auto& palm = rig.AddComponent<SphereCollider>([](SphereCollider& s) {
        s.isTrigger = true;
        s.radius = 1;
    });
    Run(1);
    EXPECT_EQ(handLog.entered, (V{"gate"}));
    EXPECT_EQ(gateLog->entered, (V{"hand", "rig"}));  // the palm trigger overlaps the gate trigger
    EXPECT_TRUE(palm.registered());
}

// Appends "label<-other" to a list that outlives the object.
class Witness : public Cloneable<Witness> {
  public:
    std::vector<std::string>* sink = nullptr;
    void OnTriggerEnter(Collider& other) override {
        sink->push_back(gameObject().name + "<-" + other.gameObject().name);
    }
};

// Destroys its object at once when entered.
class Vanish : public Cloneable<Vanish> {
  public:
    void OnTriggerEnter(Collider&) override { gameObject().scene().DestroyImmediate(&gameObject()); }
};

TEST_F(TriggerTest, ACallbackThatDestroysATriggerAtOnceStopsItsPendingEvents) {
    body->SetEnabled(false);
    std::vector<std::string> seen;
    auto& coin = Sphere("coin", {10, 0, 0}, 0.5f);
    coin.isTrigger = true;
    coin.gameObject().AddComponent<Witness>([&](Witness& w) { w.sink = &seen; });
    coin.gameObject().AddComponent<Vanish>();
    coin.gameObject().AddComponent<Witness>([&](Witness& w) { w.sink = &seen; });
    for (const char* name : {"a", "b"}) {
        auto& s = Sphere(name, {10, 0, 0}, 0.25f);
        s.gameObject().AddComponent<Rigidbody>([](Rigidbody& r) { r.useGravity = false; });
        s.gameObject().AddComponent<Witness>([&](Witness& w) { w.sink = &seen; });
    }
    Ref<GameObject> coinObject(coin.gameObject());
    Run(1);
    EXPECT_FALSE(coinObject);
    // The coin's first component heard of a; nothing can be told about a collider that is gone.
    EXPECT_EQ(seen, (V{"coin<-a"}));
    Run(1);
    EXPECT_EQ(seen, (V{"coin<-a"}));
}

TEST_F(TriggerTest, PairsAreVisitedInRegistrationOrder) {
    body->SetEnabled(false);
    auto& coin = Sphere("coin", {10, 0, 0}, 0.5f);
    coin.isTrigger = true;
    auto& coinLog = coin.gameObject().AddComponent<Recorder>();
    for (const char* name : {"a", "b", "c"}) {
        auto& s = Sphere(name, {20, 0, 0}, 0.25f);
        s.gameObject().AddComponent<Rigidbody>([](Rigidbody& r) { r.useGravity = false; });
    }
    // b is switched off and on, so it registers after c.
    scene().Find("b")->GetComponent<Collider>()->SetEnabled(false);
    scene().Find("b")->GetComponent<Collider>()->SetEnabled(true);
    for (const char* name : {"c", "b", "a"}) scene().Find(name)->transform().SetPosition({10, 0, 0});
    Run(1);
    EXPECT_EQ(coinLog.entered, (V{"a", "c", "b"}));
}

struct StepCase {
    const char* name;
    Rigidbody setup;
    int steps;
    Vec3 position, velocity;
};

TEST_F(PhysicsTest, RigidBodyStepsAreSemiImplicitEuler) {
    const float dt = 0.1f;
    auto make = [](auto f) {
        Rigidbody b;
        f(b);
        return b;
    };
    const StepCase cases[] = {
        {"gravity", make([](Rigidbody&) {}), 3, {0, -9.81f * dt * dt * 6, 0}, {0, -9.81f * 0.3f, 0}},
        {"no gravity keeps velocity",
         make([](Rigidbody& b) {
             b.useGravity = false;
             b.velocity = {1, 0, 2};
         }),
         2,
         {0.2f, 0, 0.4f},
         {1, 0, 2}},
        {"constant acceleration",
         make([](Rigidbody& b) {
             b.useGravity = false;
             b.acceleration = {2, 0, 0};
         }),
         2,
         {2 * dt * dt * 3, 0, 0},
         {0.4f, 0, 0}},
        {"drag",
         make([](Rigidbody& b) {
             b.useGravity = false;
             b.velocity = {10, 0, 0};
             b.drag = 5;
         }),
         1,
         {0.5f, 0, 0},
         {5, 0, 0}},
        {"kinematic stays",
         make([](Rigidbody& b) {
             b.isKinematic = true;
             b.velocity = {10, 0, 0};
         }),
         5,
         {0, 0, 0},
         {10, 0, 0}},
    };
    for (const StepCase& c : cases) {
        SCOPED_TRACE(c.name);
        GameObject& go = Object(c.name);
        Rigidbody& b = go.AddComponent<Rigidbody>([&](Rigidbody& r) {
            r.velocity = c.setup.velocity;
            r.acceleration = c.setup.acceleration;
            r.useGravity = c.setup.useGravity;
            r.isKinematic = c.setup.isKinematic;
            r.drag = c.setup.drag;
        });
        for (int i = 0; i < c.steps; ++i) b.Step(dt, Physics::gravity());
        ExpectNear(go.transform().position(), c.position);
        ExpectNear(b.velocity, c.velocity);
    }
}

TEST_F(PhysicsTest, ForcesAndGlobalGravity) {
    GameObject& go = Object("body");
    Rigidbody& b = go.AddComponent<Rigidbody>([](Rigidbody& r) { r.mass = 2; });
    Physics::SetGravity({0, 0, 0});
    b.AddForce({4, 0, 0});                             // 2 m/s^2 for the next step only
    b.AddForce({0, 1, 0}, ForceMode::Acceleration);    // 1 m/s^2 for the next step only
    b.AddForce({0, 0, 2}, ForceMode::Impulse);         // +1 m/s now
    b.AddForce({0, 0, 1}, ForceMode::VelocityChange);  // +1 m/s now
    ExpectNear(b.velocity, {0, 0, 2});
    engine.Frame(kDt);
    ExpectNear(b.velocity, {2 * kDt, kDt, 2});
    engine.Frame(kDt);
    ExpectNear(b.velocity, {2 * kDt, kDt, 2});  // forces do not linger
    Physics::SetGravity({0, 0, -10});
    engine.Frame(kDt);
    ExpectNear(b.velocity, {2 * kDt, kDt, 2 - 10 * kDt});
    // Frames move bodies through the fixed steps: a frame of three fixed steps moves three times.
    Vec3 before = go.transform().position();
    Physics::SetGravity({0, 0, 0});
    engine.Frame(3 * kDt + 1e-5f);
    ExpectNear(go.transform().position() - before, b.velocity * (3 * kDt));
    // A disabled body is not stepped.
    b.SetEnabled(false);
    before = go.transform().position();
    engine.Frame(kDt);
    ExpectNear(go.transform().position(), before);
}

TEST_F(PhysicsTest, CollidersAndBodiesCopyFromTemplatesAndOnlyTheCopiesTakePart) {
    GameObject& templ = scene().CreateTemplate("pole");
    templ.layer = 8;
    templ.AddComponent<CapsuleCollider>([](CapsuleCollider& c) {
        c.radius = 0.3f;
        c.height = 4;
        c.direction = 2;
        c.center = {0, 1, 0};
        c.isTrigger = true;
    });
    templ.AddComponent<Rigidbody>([](Rigidbody& b) {
        b.velocity = {1, 2, 3};
        b.useGravity = false;
        b.drag = 0.5f;
    });
    EXPECT_TRUE(Physics::OverlapSphere({0, 1, 0}, 1, kAllLayers, QueryTriggerInteraction::Collide).empty());

    GameObject& copy = scene().Instantiate(templ, {5, 0, 0}, Quat::Identity());
    auto* c = copy.GetComponent<CapsuleCollider>();
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->radius, 0.3f);
    EXPECT_EQ(c->height, 4);
    EXPECT_EQ(c->direction, 2);
    EXPECT_EQ(c->center, (Vec3{0, 1, 0}));
    EXPECT_TRUE(c->isTrigger);
    EXPECT_TRUE(c->registered());
    EXPECT_FALSE(templ.GetComponent<Collider>()->registered());
    auto* b = copy.GetComponent<Rigidbody>();
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->velocity, (Vec3{1, 2, 3}));
    EXPECT_EQ(b->drag, 0.5f);
    EXPECT_FALSE(b->useGravity);
    EXPECT_EQ(c->attachedRigidbody(), b);

    auto found =
        Physics::OverlapSphere({5, 1, 1.8f}, 0.2f, LayerMask::GetMask(8), QueryTriggerInteraction::Collide);
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found[0], c);
}

}  // namespace
}  // namespace rb
