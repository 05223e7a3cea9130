// The small scene behaviours: pooled and timed objects, the coin, the bonus tile's colours and label,
// the marker trail, the short power-of-two labels and the name lookups.
#include <gtest/gtest.h>

#include <memory>

#include "core/Core.h"
#include "game/board/GameController.h"
#include "game/common/SmallBehaviours.h"
#include "physics/Collider.h"
#include "physics/Rigidbody.h"
#include "pool/PoolManager.h"
#include "render/MeshRenderer.h"
#include "ui/Text.h"

namespace {

// Exercises small scene components one at a time. Each test builds its own rb::Engine, adds the
// component to an object of the active scene, then calls its methods directly or steps
// engine.Frame by a fixed 1/60 s and reads the result. Settings go in through the AddComponent
// callback where the component needs them at creation, and are plain field writes elsewhere. Timed
// checks look a few frames before or after the due moment, so they don't depend on the exact
// frame.
constexpr float kDt = 1.0f / 60;

// Derived colours are float products, so channels are compared with a small tolerance instead of
// for equality.
void ExpectColor(rb::Color a, rb::Color b) {
    EXPECT_NEAR(a.r, b.r, 1e-5f);
    EXPECT_NEAR(a.g, b.g, 1e-5f);
    EXPECT_NEAR(a.b, b.b, 1e-5f);
    EXPECT_NEAR(a.a, b.a, 1e-5f);
}

TEST(BonusTile, DerivesItsColoursAndLabelWhenCreated) {
    rb::Engine engine;
    rb::Scene& scene = engine.ActiveScene();
    rb::GameObject& go = scene.CreateGameObject("Tile");
    go.AddComponent<rb::MeshRenderer>().SetPrimitive(rb::PrimitiveType::Cube);
    rb::GameObject& label = scene.CreateGameObject("Label", &go.transform());
    rb::TextMesh3D& text = label.AddComponent<rb::TextMesh3D>();
    // Colours and label are read right after this call with no frame between, so the tile must
    // find its settings, the renderer and the label child already in place when it is created.
    BonusTile& tile = go.AddComponent<BonusTile>([](BonusTile& t) {
        t._SetColor = {0.4f, 0.2f, 0.6f, 1};
        t._Multiplier = 1.5f;
    });
    // The expected values are _SetColor times 1.5 (0.4 becomes 0.6) and, on the next line, times
    // 0.4 (0.4 becomes 0.16); alpha stays 1 in both.
    ExpectColor(tile.lighterColor(), {0.6f, 0.3f, 0.9f, 1});
    ExpectColor(tile.brighterColor(), {0.16f, 0.08f, 0.24f, 1});
    EXPECT_EQ(text.text(), "1.5X");
    EXPECT_EQ(BonusTile::Label(false, 2), "2X");
    EXPECT_EQ(BonusTile::Label(true, 2), "BONUS");
    // Its own material instance, blinking every 0.1 s.
    ASSERT_NE(tile.instanceMaterial(), nullptr);
    // Compared by pointer: the renderer must hold the tile's own instance, or the blink would not
    // show on it.
    EXPECT_EQ(go.GetComponent<rb::MeshRenderer>()->sharedMaterial, tile.instanceMaterial());
    tile.StartCoroutine(tile.AnimateTile());
    ExpectColor(tile.instanceMaterial()->color, tile.color());
    // The coroutine sets the plain colour at once. 7 frames are 0.117 s, just past the first
    // switch at 0.1 s; the 6 after them reach 0.217 s, past the second at 0.2 s.
    for (int i = 0; i < 7; ++i) engine.Frame(kDt);
    ExpectColor(tile.instanceMaterial()->color, tile.lighterColor());
    for (int i = 0; i < 6; ++i) engine.Frame(kDt);
    ExpectColor(tile.instanceMaterial()->color, tile.color());
}

TEST(MarkerManager, KeepsTheNewestTrailAndClearsFromTheFront) {
    rb::Engine engine;
    GameController& gc = engine.ActiveScene().CreateGameObject("GC").AddComponent<GameController>();
    MarkerManager& m = engine.ActiveScene().CreateGameObject("M").AddComponent<MarkerManager>();
    gc._State = GameState::Idle;
    m.FixedUpdate();
    EXPECT_TRUE(m.markerList.empty()) << "recorded only while the match runs";
    gc._State = GameState::Gameplay;
    // One marker per call, at x 0 to 300. The cap of 250 drops the first 301 - 250 = 51, so the
    // list starts at x 51.
    for (int i = 0; i < 301; ++i) {
        m.transform().SetPosition({static_cast<float>(i), 0, 0});
        m.FixedUpdate();
    }
    ASSERT_EQ(m.markerList.size(), 250u);
    EXPECT_EQ(m.markerList.front().position.x, 51) << "the newest remain";
    EXPECT_EQ(m.markerList.back().position.x, 300);
    struct Row {
        int trail, clear;
        size_t left;
    };
    // Covers asking for more than there is (4 - 10 leaves 0, not an error), a partial clear (20 -
    // 10) and a clear of nothing.
    for (Row r : {Row{4, 10, 0}, Row{20, 10, 10}, Row{5, 0, 5}}) {
        m.markerList.clear();
        for (int i = 0; i < r.trail; ++i) {
            m.transform().SetPosition({static_cast<float>(i), 0, 0});
            m.UpdateMarkerList();
        }
        m.ClearFrontItems(r.clear);
        ASSERT_EQ(m.markerList.size(), r.left) << r.trail << " - " << r.clear;
        if (r.left > 0) {
            EXPECT_EQ(m.markerList.front().position.x, 0) << "the oldest stay";
        }
    }
    m.transform().SetPosition({9, 9, 9});
    // Clearing does not leave an empty list: one marker at the object's current position remains.
    m.ClearMarkerList();
    ASSERT_EQ(m.markerList.size(), 1u);
    EXPECT_EQ(m.markerList[0].position.x, 9);
}

TEST(LevelSectionInfo, ShowsPowersOfTwoInShortForm) {
    struct Row {
        int power;
        const char* text;
        int count;  // -1: unchanged
    };
    // Each full ten in the power moves to the next suffix and the rest gives the number: 13 = 10 +
    // 3 gives 2^3 = 8, so "8K"; 59 = 50 + 9 gives "512Qd". Below 10 the value is written out and
    // count is not touched.
    const Row rows[] = {{0, "1", -1},      {9, "512", -1},  {10, "1K", 1},     {13, "8K", 8},
                        {19, "512K", 512}, {25, "32M", 32}, {30, "1B", 1},     {59, "512Qd", 512},
                        {115, "32D", 32},  {120, "1T", 1},  {127, "128T", 128}};
    for (const Row& r : rows) {
        // Reset for every row, so that a count left alone can be told from one that was written.
        int count = -1;
        EXPECT_EQ(LevelSectionInfo::ShortText(r.power, &count), r.text) << r.power;
        EXPECT_EQ(count, r.count) << r.power;
    }
    rb::Engine engine;
    rb::GameObject& go = engine.ActiveScene().CreateGameObject("Section");
    LevelSectionInfo& info = go.AddComponent<LevelSectionInfo>();
    info._RequiredText = &go.AddComponent<rb::TextMesh3D>();
    // 77 is a marker value: it must survive power 9, which has no suffix, and be replaced by 1 for
    // "1K".
    info._RequireCount = 77;
    info.UpdateCount(9);
    EXPECT_EQ(info._RequiredText->text(), "512");
    EXPECT_EQ(info._RequireCount, 77);
    info.UpdateCount(10);
    EXPECT_EQ(info._RequiredText->text(), "1K");
    EXPECT_EQ(info._RequireCount, 1);
}

TEST(MaterialWithString, FindsNamesWrittenWithSpacesAndRefusesUnknownOnes) {
    rb::Engine engine;
    MaterialWithString& m = engine.ActiveScene().CreateGameObject("Mats").AddComponent<MaterialWithString>();
    // The three lists run in parallel: one index gives the name, its colour and its material.
    m._ColorNames = {"Red", "DarkGreen"};
    m._Colors = {{1, 0, 0, 1}, {0, 0.4f, 0, 1}};
    m._Mats = {rb::Material::Create("Red", m._Colors[0]), rb::Material::Create("DarkGreen", m._Colors[1])};
    EXPECT_EQ(m.GetMaterialForName("  Dark Green\t"), m._Mats[1]);
    ExpectColor(m.GetColorForName("Red "), {1, 0, 0, 1});
    // Spaces are forgiven but case is not, and a miss throws instead of giving a default colour.
    EXPECT_THROW(m.GetColorForName("red"), std::out_of_range);
}

TEST(TimedObjects, ReturnToTheirPoolOrAreDestroyedWhenTheirTimeIsUp) {
    rb::Engine engine;
    rb::Scene& scene = engine.ActiveScene();
    rb::GameObject& poolRoot = scene.CreateGameObject("Pool");
    rb::Pools::Register("Fx", &poolRoot.transform());
    rb::GameObject& templ = scene.CreateTemplate("Spark");
    rb::GameObject* spark = rb::Pools::Spawn("Fx", templ);
    ASSERT_NE(spark, nullptr);
    DespawnToPool& d = spark->AddComponent<DespawnToPool>();
    d._Time = 0.5f;
    d._PoolName = "Fx";
    // Called once the time and pool name are set, since the countdown relies on both.
    d.Initialize();
    // 28 frames are 0.467 s, short of the 0.5 s; 4 more make 0.533 s.
    for (int i = 0; i < 28; ++i) engine.Frame(kDt);
    EXPECT_TRUE(spark->activeSelf());
    for (int i = 0; i < 4; ++i) engine.Frame(kDt);
    EXPECT_FALSE(spark->activeSelf()) << "back in its pool";

    rb::GameObject& smoke = scene.CreateGameObject("Smoke");
    smoke.AddComponent<DestroyByTime>([](DestroyByTime& t) { t._Time = 0.25f; });
    // The Ref turns false when the object is destroyed; the plain reference must not be used after
    // that.
    rb::Ref<rb::GameObject> ref(&smoke);
    for (int i = 0; i < 20; ++i) engine.Frame(kDt);
    EXPECT_FALSE(ref);
}

TEST(Coin, IsCollectedOnceByThePlayerOnly) {
    rb::Engine engine;
    rb::Scene& scene = engine.ActiveScene();
    rb::GameObject& coinGo = scene.CreateGameObject("Coin");
    coinGo.AddComponent<rb::SphereCollider>([](rb::SphereCollider& s) { s.isTrigger = true; });
    Coin& coin = coinGo.AddComponent<Coin>();
    rb::GameObject& other = scene.CreateGameObject("Rock");
    rb::Collider& rock = other.AddComponent<rb::SphereCollider>();
    coin.OnTriggerEnter(rock);
    EXPECT_FALSE(coin.triggered) << "only a collider tagged Player collects it";
    rb::GameObject& player = scene.CreateGameObject("Player");
    player.tag = "Player";
    rb::Collider& body = player.AddComponent<rb::SphereCollider>();
    rb::Ref<rb::GameObject> ref(&coinGo);
    coin.OnTriggerEnter(body);
    coin.OnTriggerEnter(body);  // twice in one step: still one coin
    EXPECT_TRUE(coin.triggered);
    // Everything read from coin comes before this frame, because the frame destroys its object.
    engine.Frame(kDt);
    EXPECT_FALSE(ref);
}

TEST(FakeGravity, AcceleratesItsBodyWhateverItsMass) {
    rb::Engine engine;
    rb::GameObject& go = engine.ActiveScene().CreateGameObject("Ball");
    rb::Rigidbody& body = go.AddComponent<rb::Rigidbody>([](rb::Rigidbody& b) {
        // With the engine's gravity off, the body's speed comes from FakeGravity alone. After 1 s
        // it is -2; a force divided by the mass of 5 would give only -0.4.
        b.useGravity = false;
        b.mass = 5;
    });
    go.AddComponent<FakeGravity>([](FakeGravity& g) {
        g.useFakeGravity = true;
        g.fakeGravity = {0, -2, 0};
    });
    for (int i = 0; i < 60; ++i) engine.Frame(kDt);
    EXPECT_NEAR(body.velocity.y, -2, 0.15f);
}

}  // namespace
