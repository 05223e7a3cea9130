/*
 * Exercises the scene tree: component lookups, conversion between world and local transform
 * values, copying and adopting templates, the moment components wake, and world poses kept between
 * reads. Apart from the Euler angle check, each test builds its own engine, takes the active scene
 * and grows a tree by passing a parent transform to CreateGameObject. Small component types act as
 * probes: they carry a number or a reference, or record what they find in Awake or Update, and the
 * test reads their fields afterwards. The kept pose tests compare against a result that cannot be
 * stale, either a twin chain left unread before the change or a pose computed again from local
 * values.
 */
#include <array>
#include <cstring>
#include <random>
#include <string>
#include <unordered_map>
#include <vector>

#include <gtest/gtest.h>

#include "core/Core.h"

namespace {

// The number tells lookup results apart, and the reference shows where a copy's pointers end up.
class Tag : public rb::Cloneable<Tag> {
  public:
    int value = 0;
    rb::Ref<rb::Transform> buddy;
    // Offers buddy to the copy's map, which redirects it if its target was copied along. A target
    // outside the copied tree has no entry and must stay as it is.
    void RemapReferences(const rb::CloneMap& map) override { map.Remap(buddy); }
};

// The tolerance applies to each axis on its own, not to the distance between the points.
void ExpectNear(rb::Vec3 a, rb::Vec3 b, float eps = 1e-4f) {
    EXPECT_NEAR(a.x, b.x, eps);
    EXPECT_NEAR(a.y, b.y, eps);
    EXPECT_NEAR(a.z, b.z, eps);
}

TEST(SceneTest, ChildLookupsFollowHierarchyOrderAndSkipInactive) {
    rb::Engine engine;
    rb::Scene& s = engine.ActiveScene();
    auto& root = s.CreateGameObject("root");
    auto& a = s.CreateGameObject("a", &root.transform());
    auto& a1 = s.CreateGameObject("a1", &a.transform());
    auto& b = s.CreateGameObject("b", &root.transform());
    // Tags are added in the order b, a1, root, so a lookup that followed the order of adding would
    // give 3, 2, 1 instead of 1, 2, 3.
    b.AddComponent<Tag>().value = 3;
    a1.AddComponent<Tag>().value = 2;
    root.AddComponent<Tag>().value = 1;

    std::vector<int> order;
    for (Tag* t : root.GetComponentsInChildren<Tag>()) order.push_back(t->value);
    EXPECT_EQ(order, (std::vector<int>{1, 2, 3})) << "depth first, pre-order";

    // Only a is switched off, yet the Tag that drops out sits on a1: a lookup goes by the state of
    // the whole parent chain, not by the object's own flag.
    a.SetActive(false);
    order.clear();
    for (Tag* t : root.GetComponentsInChildren<Tag>()) order.push_back(t->value);
    EXPECT_EQ(order, (std::vector<int>{1, 3}));
    EXPECT_EQ(root.GetComponentsInChildren<Tag>(true).size(), 3u);

    // The children of root are now b, a, so the walk gives root (1), b (3), a1 (2), and index 1
    // holds 3.
    b.transform().SetSiblingIndex(0);
    EXPECT_EQ(b.transform().GetSiblingIndex(), 0);
    EXPECT_EQ(a.transform().GetSiblingIndex(), 1);
    EXPECT_EQ(root.GetComponentsInChildren<Tag>(true)[1]->value, 3);
    // The path starts below root and leaves out root's own name. It is found although a is
    // inactive.
    EXPECT_EQ(root.transform().Find("a/a1"), &a1.transform());
    // The Tags of root and b count; the one on a1 is still hidden by the inactive a.
    EXPECT_EQ(s.FindObjectsOfType<Tag>().size(), 2u);
}

TEST(SceneTest, WorldAndLocalValuesRoundTripThroughParents) {
    rb::Engine engine;
    rb::Scene& s = engine.ActiveScene();
    auto& p = s.CreateGameObject("p");
    p.transform().SetPosition({1, 2, 3});
    p.transform().SetRotation(rb::Quat::Euler(0, 90, 0));
    p.transform().SetLocalScale({2, 2, 2});
    auto& c = s.CreateGameObject("c", &p.transform());
    // The parent scales the offset, rotates it, then adds its position: (1, 0, 0) becomes (2, 0,
    // 0), then (0, 0, -2), and with (1, 2, 3) gives (1, 2, 1).
    c.transform().SetLocalPosition({1, 0, 0});
    // Yaw 90 turns +X into -Z; scale 2 doubles the offset.
    ExpectNear(c.transform().position(), {1, 2, 1});
    ExpectNear(c.transform().lossyScale(), {2, 2, 2});

    // The world value has to pass back through the parent's pose. The difference (4, 3, 2) turned
    // back by 90 degrees is (-2, 3, 4), and halved it is a local position of (-1, 1.5, 2).
    c.transform().SetPosition({5, 5, 5});
    ExpectNear(c.transform().position(), {5, 5, 5});
    ExpectNear(p.transform().InverseTransformPoint(p.transform().TransformPoint({0.3f, -1, 2})),
               {0.3f, -1, 2});

    // Reparenting keeps the world pose.
    c.transform().SetParent(nullptr);
    ExpectNear(c.transform().position(), {5, 5, 5});
    // With no parent left to supply the factor 2, the child's own scale must have gone from 1 to
    // 2.
    ExpectNear(c.transform().lossyScale(), {2, 2, 2});
}

// World poses are kept between reads: every way of moving an ancestor must show in the grandchild
// read right after, as on a copy of the same chain that was not read before the change.
TEST(SceneTest, AKeptWorldPoseFollowsEveryChangeAbove) {
    // Each change is a lambda without captures, so it fits a plain function pointer and can be
    // applied alike to two chains. The third argument matters just to the cases that change the
    // parent.
    struct Case {
        const char* what;
        void (*change)(rb::Transform& root, rb::Transform& mid, rb::Transform* other);
    };
    const Case cases[] = {
        {"local position",
         [](rb::Transform& r, rb::Transform&, rb::Transform*) {
             r.SetLocalPosition({4, 0, 1});
         }},
        {"local rotation", [](rb::Transform& r, rb::Transform&,
                              rb::Transform*) { r.SetLocalRotation(rb::Quat::Euler(0, 30, 0)); }},
        {"local scale",
         [](rb::Transform&, rb::Transform& m, rb::Transform*) {
             m.SetLocalScale({3, 1, 2});
         }},
        {"euler angles",
         [](rb::Transform&, rb::Transform& m, rb::Transform*) {
             m.SetLocalEulerAngles({0, 0, 45});
         }},
        {"world position",
         [](rb::Transform&, rb::Transform& m, rb::Transform*) {
             m.SetPosition({-2, 7, 0});
         }},
        {"world rotation",
         [](rb::Transform& r, rb::Transform&, rb::Transform*) { r.SetRotation(rb::Quat::Euler(10, 0, 0)); }},
        {"rotate",
         [](rb::Transform&, rb::Transform& m, rb::Transform*) {
             m.Rotate({0, 90, 0});
         }},
        {"new parent, world pose kept",
         [](rb::Transform&, rb::Transform& m, rb::Transform* o) { m.SetParent(o, true); }},
        {"new parent, local pose kept",
         [](rb::Transform&, rb::Transform& m, rb::Transform* o) { m.SetParent(o, false); }},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        rb::Engine engine;
        rb::Scene& s = engine.ActiveScene();
        // Builds a chain of three whose leaf starts at (3, 3, 3): mid sits at (1, 3, 3) and
        // doubles the leaf's offset of 1 along X.
        auto make = [&](const char* name) {
            auto& root = s.CreateGameObject(name);
            root.transform().SetPosition({1, 2, 3});
            auto& mid = s.CreateGameObject("mid", &root.transform());
            mid.transform().SetLocalPosition({0, 1, 0});
            mid.transform().SetLocalScale({2, 2, 2});
            auto& leaf = s.CreateGameObject("leaf", &mid.transform());
            leaf.transform().SetLocalPosition({1, 0, 0});
            return std::array<rb::Transform*, 3>{&root.transform(), &mid.transform(), &leaf.transform()};
        };
        // Its own position and scale set the two parent changes apart. Keeping the world pose
        // leaves the leaf at (3, 3, 3), while keeping the local pose puts mid at (0, -4.5, 0) with
        // scale 1 and the leaf at (1, -4.5, 0).
        auto& other = s.CreateGameObject("other");
        other.transform().SetPosition({0, -5, 0});
        other.transform().SetLocalScale({0.5f, 0.5f, 0.5f});
        const auto kept = make("kept");
        const auto fresh = make("fresh");
        (void)kept[2]->position();  // the chain's poses are now kept
        // Nothing reads the chain between the change and the reads below, so a change that failed
        // to reach the leaf's kept pose would show there.
        k.change(*kept[0], *kept[1], &other.transform());
        const rb::Vec3 position = kept[2]->position(), scale = kept[2]->lossyScale(),
                       forward = kept[2]->forward();
        // The same chain changed without a read before.
        k.change(*fresh[0], *fresh[1], &other.transform());
        ExpectNear(position, fresh[2]->position());
        ExpectNear(scale, fresh[2]->lossyScale());
        ExpectNear(forward, fresh[2]->forward());
    }
}

TEST(SceneTest, EulerAnglesRoundTrip) {
    struct Case {
        rb::Vec3 e;
    };
    for (Case k : {Case{{0, 0, 0}}, Case{{30, 45, 60}}, Case{{10, 200, 350}}, Case{{80, 10, 0}}}) {
        rb::Quat q = rb::Quat::Euler(k.e);
        // Rotations are compared, not the angles, because different triples can describe the same
        // rotation, such as 350 and -10 degrees about one axis.
        rb::Quat back = rb::Quat::Euler(q.EulerAngles());
        EXPECT_LT(rb::Angle(q, back), 0.05f) << k.e.x << "," << k.e.y << "," << k.e.z;
    }
}

TEST(SceneTest, InstantiateCopiesTheTreeAndRemapsInnerReferences) {
    rb::Engine engine;
    rb::Scene& s = engine.ActiveScene();
    auto& t = s.CreateTemplate("prefab");
    auto& inner = s.CreateGameObject("inner", &t.transform());
    inner.transform().SetLocalPosition({0, 1, 0});
    auto& tag = t.AddComponent<Tag>();
    tag.value = 7;
    // This target lies inside the template, so the copy must point at its own inner object. The
    // inner Tag below points outside, and there the copy must keep the same target.
    tag.buddy = &inner.transform();
    auto& outside = s.CreateGameObject("outside");
    inner.AddComponent<Tag>().buddy = &outside.transform();

    auto& parent = s.CreateGameObject("parent");
    parent.transform().SetPosition({10, 0, 0});
    // The copy keeps the template's local values under the new parent, so its inner object ends up
    // at (10, 0, 0) + (0, 1, 0) = (10, 1, 0).
    auto& copy = s.Instantiate(t, &parent.transform());
    EXPECT_TRUE(copy.activeInHierarchy());
    EXPECT_FALSE(copy.isTemplate());
    Tag* ct = copy.GetComponent<Tag>();
    ASSERT_NE(ct, nullptr);
    EXPECT_EQ(ct->value, 7);
    ASSERT_TRUE(ct->buddy);
    EXPECT_NE(ct->buddy.get(), &inner.transform()) << "points into the copy";
    EXPECT_EQ(ct->buddy->gameObject().name, "inner");
    EXPECT_TRUE(ct->buddy->IsChildOf(copy.transform()));
    ExpectNear(ct->buddy->position(), {10, 1, 0});
    EXPECT_EQ(copy.transform().GetChild(0)->gameObject().GetComponent<Tag>()->buddy.get(),
              &outside.transform())
        << "references outside the template stay";
    // The two found are the Tags on the copy's root and on its inner object.
    EXPECT_EQ(s.FindObjectsOfType<Tag>().size(), 2u) << "the template itself is not in the scene";
}

// Makes a copy of `what` when it wakes.
class CopiesOnAwake : public rb::Cloneable<CopiesOnAwake> {
  public:
    // Null makes Awake do nothing. As a plain pointer without a remap, it leads every copy to the
    // same source object.
    const rb::GameObject* what = nullptr;
    rb::GameObject* made = nullptr;
    // Runs while the outer Instantiate is still under way, so one copy starts inside another.
    void Awake() override {
        if (what) made = &gameObject().scene().Instantiate(*what);
    }
};

TEST(SceneTest, EachCopyMapsOnlyItsOwnTree) {
    rb::Engine engine;
    rb::Scene& s = engine.ActiveScene();
    // A large template, then small ones whose references point at the large one's objects: what
    // an earlier copy mapped must not leak into a later one.
    auto& big = s.CreateTemplate("big");
    std::vector<rb::Transform*> inner;
    for (int i = 0; i < 300; ++i) inner.push_back(&s.CreateGameObject("o", &big.transform()).transform());
    big.AddComponent<Tag>().buddy = inner[150];
    auto& small = s.CreateTemplate("small");
    // The target belongs to the big template, not to this one, so copies of small must keep
    // pointing at the original object.
    small.AddComponent<Tag>().buddy = inner[150];
    auto& waker = s.CreateTemplate("waker");
    waker.AddComponent<CopiesOnAwake>().what = &small;
    s.CreateGameObject("child", &waker.transform()).AddComponent<Tag>().buddy = inner[7];

    // The second round repeats everything after the first has filled and used its mappings, so
    // leftovers from a whole round would show as well.
    for (int round = 0; round < 2; ++round) {
        rb::GameObject& bigCopy = s.Instantiate(big);
        rb::Transform* mapped = bigCopy.GetComponent<Tag>()->buddy.get();
        ASSERT_NE(mapped, inner[150]);
        EXPECT_TRUE(mapped->IsChildOf(bigCopy.transform()));
        // Comes right after copying big, which mapped inner[150]. A mapping left behind would send
        // this reference into bigCopy.
        EXPECT_EQ(s.Instantiate(small).GetComponent<Tag>()->buddy.get(), inner[150]) << round;
        // A copy made while another wakes, and the one that woke.
        rb::GameObject& wakerCopy = s.Instantiate(waker);
        rb::GameObject* nested = wakerCopy.GetComponent<CopiesOnAwake>()->made;
        ASSERT_NE(nested, nullptr);
        EXPECT_EQ(nested->GetComponent<Tag>()->buddy.get(), inner[150]) << round;
        // The outer copy's references must also come through the nested copy unchanged.
        EXPECT_EQ(wakerCopy.transform().GetChild(0)->gameObject().GetComponent<Tag>()->buddy.get(), inner[7]);
        // The inner objects have no offset of their own, so the mapped one sits exactly at the
        // copy's root. A reference left on the template would give the origin instead.
        EXPECT_EQ(s.Instantiate(big, rb::Vec3{1, 2, 3}, rb::Quat::Identity())
                      .GetComponent<Tag>()
                      ->buddy->position(),
                  (rb::Vec3{1, 2, 3}));
    }
}

// Records at wake time whether the tree was complete and already placed. The origin stands for the
// template's spot, so the check needs a copy placed elsewhere.
class SeesChild : public rb::Cloneable<SeesChild> {
  public:
    bool childThereAtAwake = false;
    bool awokeInTemplateSpot = false;
    void Awake() override {
        childThereAtAwake = transform().childCount() == 1;
        awokeInTemplateSpot = transform().position() == rb::Vec3{0, 0, 0};
    }
};

// The lookup skips inactive objects, so the count shows how many children were already active when
// this component woke.
class CountsChildren : public rb::Cloneable<CountsChildren> {
  public:
    size_t atAwake = 0;
    void Awake() override { atAwake = gameObject().GetComponentsInChildren<Tag>().size(); }
};

TEST(SceneTest, AwakeFindsActiveChildrenOfAnActivatedTree) {
    rb::Engine engine;
    rb::Scene& s = engine.ActiveScene();
    auto& root = s.CreateGameObject("root");
    // Switched off before the component is added, so that Awake waits. Waking at once would record
    // 0, since the children come later.
    root.SetActive(false);
    auto& counter = root.AddComponent<CountsChildren>();
    s.CreateGameObject("a", &root.transform()).AddComponent<Tag>();
    s.CreateGameObject("b", &root.transform()).AddComponent<Tag>();
    // The whole tree has to count as active before the first Awake runs, or the counter would miss
    // a or b.
    root.SetActive(true);
    EXPECT_EQ(counter.atAwake, 2u);
}

TEST(SceneTest, CopyWakesOnlyOnceItIsWholeAndPlaced) {
    rb::Engine engine;
    rb::Scene& s = engine.ActiveScene();
    auto& t = s.CreateTemplate("prefab");
    t.AddComponent<SeesChild>();
    s.CreateGameObject("child", &t.transform());
    // Placed away from the origin, so that waking before placement can be told from waking after
    // it.
    auto& copy = s.Instantiate(t, rb::Vec3{3, 0, 0}, rb::Quat::Identity());
    EXPECT_TRUE(copy.GetComponent<SeesChild>()->childThereAtAwake);
    EXPECT_FALSE(copy.GetComponent<SeesChild>()->awokeInTemplateSpot);

    // A copy takes over the template's own active flag, so this one must not wake within
    // Instantiate.
    t.SetActive(false);
    auto& sleeping = s.Instantiate(t);
    EXPECT_FALSE(sleeping.GetComponent<SeesChild>()->awake())
        << "an inactive template's copy waits for activation";
}

// Logs its object's name at each update, to show the order the frame calls components in.
class LogsUpdate : public rb::Cloneable<LogsUpdate> {
  public:
    // Not owned, and Update uses it unchecked, so it must be set before the first frame. A copy
    // writes to the same list as its source.
    std::vector<std::string>* log = nullptr;
    void Update() override { log->push_back(gameObject().name); }
};

// A template whose components are added out of hierarchy order (the children's first, the root's
// last), as builders that decorate after the fact do; inactive, with an inner reference.
rb::GameObject& DecoratedTemplate(rb::Scene& s, std::vector<std::string>& log) {
    auto& t = s.CreateTemplate("prefab");
    t.SetActive(false);
    auto& a = s.CreateGameObject("a", &t.transform());
    a.transform().SetLocalPosition({0, 1, 0});
    auto& b = s.CreateGameObject("b", &a.transform());
    // Components are added for c, b, a and the root in turn, while hierarchy order is prefab, a,
    // b, c. An update order taken from the order of adding would therefore show in the log.
    s.CreateGameObject("c", &t.transform()).AddComponent<LogsUpdate>().log = &log;
    b.AddComponent<LogsUpdate>().log = &log;
    a.AddComponent<LogsUpdate>().log = &log;
    t.AddComponent<LogsUpdate>().log = &log;
    t.AddComponent<Tag>().buddy = &b.transform();
    return t;
}

TEST(SceneTest, AnAdoptedTemplateRunsAsItsCopyWould) {
    // The same template copied in one scene and adopted in another.
    std::vector<std::string> copiedLog, adoptedLog;
    rb::Engine copying, adopting;
    rb::Scene& cs = copying.ActiveScene();
    rb::Scene& as = adopting.ActiveScene();
    auto& cparent = cs.CreateGameObject("parent");
    auto& aparent = as.CreateGameObject("parent");
    cparent.transform().SetPosition({10, 0, 0});
    aparent.transform().SetPosition({10, 0, 0});
    rb::GameObject& copy = cs.Instantiate(DecoratedTemplate(cs, copiedLog), &cparent.transform());
    rb::GameObject& t = DecoratedTemplate(as, adoptedLog);
    // Child 0 of the root is a, and its child 0 is b. It is looked up before the adoption so that
    // its address can be compared afterwards.
    rb::Transform& b = *t.transform().GetChild(0)->GetChild(0);
    rb::GameObject& adopted = as.Adopt(t, &aparent.transform());

    EXPECT_EQ(&adopted, &t) << "no copy is made";
    // The adopted object now hangs below the parent, which leaves the parent as the single root.
    EXPECT_EQ(as.Roots(), std::vector<rb::GameObject*>{&aparent}) << "the template root is gone";
    adopted.transform().ForEachInHierarchy(
        [](rb::Transform& x) { EXPECT_FALSE(x.gameObject().isTemplate()); });
    EXPECT_EQ(adopted.GetComponent<Tag>()->buddy.get(), &b) << "inner references stay";
    ExpectNear(b.position(), {10, 1, 0});
    EXPECT_FALSE(adopted.GetComponent<LogsUpdate>()->awake()) << "inactive, as the template was";

    // Both trees wake the same way, and each engine then runs one frame, so each log gets one
    // entry per component.
    copy.SetActive(true);
    adopted.SetActive(true);
    EXPECT_TRUE(adopted.GetComponent<LogsUpdate>()->awake());
    copying.Frame(1 / 60.f);
    adopting.Frame(1 / 60.f);
    EXPECT_EQ(copiedLog, (std::vector<std::string>{"prefab", "a", "b", "c"})) << "hierarchy order";
    EXPECT_EQ(adoptedLog, copiedLog);

    // Anything but a template root is copied, with an error.
    rb::LogCapture log;
    // The object lost its template mark in the first adoption, so this second call has to fall
    // back to copying.
    rb::GameObject& again = as.Adopt(adopted, &aparent.transform());
    EXPECT_NE(&again, &adopted);
    EXPECT_TRUE(log.Contains("not one"));
}

// The world pose made again from the local values up the parent chain, with the transform's own
// arithmetic, so that a kept pose that went stale shows as different bits.
rb::Transform::WorldPose FreshPose(const rb::Transform& t) {
    if (!t.parent()) return {t.localPosition(), t.localRotation(), t.localScale()};
    const rb::Transform::WorldPose p = FreshPose(*t.parent());
    return {p.position + p.rotation * rb::Scale(p.scale, t.localPosition()), p.rotation * t.localRotation(),
            rb::Scale(p.scale, t.localScale())};
}

// Kept poses over a forest that is read in parts and changed at random: moves at every depth,
// parents changed (to the root list and back, keeping the world or the local pose), objects made
// and destroyed. After every change every pose read is the fresh one, bit for bit, and its stamp
// moved whenever the pose did.
TEST(SceneTest, KeptPosesMatchFreshOnesThroughRandomChangesAndPartialReads) {
    rb::Engine engine;
    rb::Scene& s = engine.ActiveScene();
    // The fixed seed repeats the same run, so a reported step can be reached again. The
    // distributions may differ between standard libraries, and with them the sequence of changes.
    std::mt19937 rng(7);
    auto pick = [&](size_t n) { return std::uniform_int_distribution<size_t>(0, n - 1)(rng); };
    auto real = [&](float lo, float hi) { return std::uniform_real_distribution<float>(lo, hi)(rng); };
    std::vector<rb::GameObject*> all;
    auto make = [&] {
        // One object in four starts as a root; the others go below a random existing object, which
        // yields chains of varied depth.
        rb::Transform* parent = all.empty() || pick(4) == 0 ? nullptr : &all[pick(all.size())]->transform();
        rb::GameObject& go = s.CreateGameObject("t", parent);
        go.transform().SetLocalPosition({real(-3, 3), real(-3, 3), real(-3, 3)});
        all.push_back(&go);
    };
    for (int i = 0; i < 30; ++i) make();
    // Holds the pose and stamp each object had at the last full check.
    std::unordered_map<const rb::Transform*, std::pair<rb::Transform::WorldPose, unsigned long long>> last;
    // Compares bits, so 0.0 and -0.0 count as different. Going member by member keeps padding
    // between the members out of the comparison.
    auto same = [](const rb::Transform::WorldPose& a, const rb::Transform::WorldPose& b) {
        return std::memcmp(&a.position, &b.position, sizeof(rb::Vec3)) == 0 &&
               std::memcmp(&a.rotation, &b.rotation, sizeof(rb::Quat)) == 0 &&
               std::memcmp(&a.scale, &b.scale, sizeof(rb::Vec3)) == 0;
    };
    for (int step = 0; step < 3000; ++step) {
        rb::Transform& t = all[pick(all.size())]->transform();
        // Cases 0 to 6 change the forest, while 7 and 8 just read one pose, so some poses are
        // fresh and others outdated when the next change arrives.
        switch (pick(9)) {
            case 0:
                t.SetLocalPosition({real(-3, 3), real(-3, 3), real(-3, 3)});
                break;
            case 1:
                t.SetLocalRotation(rb::Quat::Euler(real(0, 360), real(0, 360), real(0, 360)));
                break;
            case 2:
                t.SetLocalScale({real(0.5f, 2), real(0.5f, 2), real(0.5f, 2)});
                break;
            case 3:
                t.SetPosition({real(-3, 3), real(-3, 3), real(-3, 3)});
                break;
            case 4: {
                rb::Transform* p = pick(5) == 0 ? nullptr : &all[pick(all.size())]->transform();
                // A parent at or below t would close a loop in the hierarchy, so such a draw is
                // skipped. The second argument picks at random between keeping the world pose and
                // the local one.
                if (!p || !p->IsChildOf(t)) t.SetParent(p, pick(2) == 0);
                break;
            }
            case 5:
                if (all.size() > 10) {
                    // The object and everything below it go at once.
                    std::vector<rb::GameObject*> doomed;
                    // This relies on IsChildOf being true for the object itself; otherwise t would
                    // stay in the list after its destruction.
                    for (rb::GameObject* g : all)
                        if (g->transform().IsChildOf(t)) doomed.push_back(g);
                    // The map is keyed by address. A later object could get the same address and
                    // would then be compared with the pose and stamp of a destroyed one.
                    for (rb::GameObject* g : doomed) last.erase(&g->transform());
                    // Must come before the destruction, because the test reads the transforms of
                    // the objects being removed.
                    std::erase_if(all, [&](rb::GameObject* g) { return g->transform().IsChildOf(t); });
                    s.DestroyImmediate(&t.gameObject());
                }
                break;
            case 6:
                make();
                break;
            default:
                (void)t.World();
                break;  // reads clean part of the forest
        }
        // Steps 0, 7, 14 and so on are checked. A full check reads every pose, so doing it at each
        // step would leave no partly read forest to test.
        if (step % 7 != 0) continue;  // most changes pile up before the next full check
        for (rb::GameObject* g : all) {
            const rb::Transform& x = g->transform();
            const rb::Transform::WorldPose got = x.World();
            ASSERT_TRUE(same(got, FreshPose(x))) << "step " << step;
            // An object seen for the first time is merely recorded; one already known keeps its
            // old entry here, so that the new pose can be compared with it.
            auto [at, added] = last.try_emplace(&x, got, x.poseStamp());
            if (!added) {
                // A pose that moved carries a new stamp (kept results compare stamps).
                if (!same(at->second.first, got)) {
                    // The rule runs one way: a new stamp on an unmoved pose is accepted, but an
                    // old stamp on a moved pose would let results kept elsewhere pass as current.
                    EXPECT_NE(at->second.second, x.poseStamp()) << "step " << step;
                }
                at->second = {got, x.poseStamp()};
            }
        }
    }
}

}  // namespace
