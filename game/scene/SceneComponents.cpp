/*
 * Turns JSON descriptions into components, events and named operations. Parse looks each key up in
 * the Parsers table; the parser found there reads and checks the fields straight away and returns
 * a function that adds the component, with those values, to the object it is given. Bad data thus
 * fails while it is being read, before an object is touched. Events name their actions by string,
 * and ParseDelegate checks those names against NamedOperations, so SceneOperations::Register has
 * to run before data that uses its operations is parsed.
 */
#include "game/scene/SceneComponents.h"

#include <map>

#include "game/board/GameController.h"
#include "game/common/Animator.h"
#include "game/common/ReturnToPool.h"
#include "game/common/TransformAnimations.h"
#include "game/ui/UIManager.h"
#include "physics/Collider.h"
#include "tween/Ease.h"

namespace {

using Parser = std::function<ComponentAdder(JsonFields&)>;

// A missing or empty name gives the fallback. Fail must not return, because e is dereferenced
// right after it without another test.
rb::Ease ReadEase(JsonFields& f, const char* key, rb::Ease fallback) {
    std::string name;
    f.Read(key, name);
    if (name.empty()) return fallback;
    std::optional<rb::Ease> e = rb::ParseEase(name);
    if (!e) f.Fail(key, "no ease named \"" + name + "\"");
    return *e;
}

// A path below the object, "" being the object itself.
rb::Transform* Below(rb::GameObject& go, const std::string& path) {
    // The search starts at the object the component is put on, so the children it names have to
    // exist before the adder runs.
    return path.empty() ? &go.transform() : go.transform().Find(path);
}

// Guards the lists that stand for a range: [0.5] fails in both cases, while [] passes only where
// allowEmpty says that the range may be left out.
void CheckSpan(JsonFields& f, const char* key, const std::vector<float>& v, bool allowEmpty) {
    if ((allowEmpty && v.empty()) || v.size() >= 2) return;
    f.Fail(key, allowEmpty ? "expected no numbers or [min, max]" : "expected [min, max]");
}

// Reads each object of the list `key` with `readOne(fields, item)`; an item with a field nobody
// read fails there.
template <class T, class ReadOne>
std::vector<T> ReadList(JsonFields& f, const char* key, ReadOne readOne) {
    std::vector<T> list;
    for (JsonFields& fields : f.Objects(key)) {
        // A fresh item for each entry, so that fields the data leaves out keep the defaults of T
        // and nothing carries over from the entry before.
        T item;
        readOne(fields, item);
        fields.Finish();
        list.push_back(item);
    }
    return list;
}

// AnimateObj and RotateObj read alike: a move space, when to start, whether to loop, and a list
// of eased, timed steps that differ only in the vector each step goes to (`valueKey`).
template <class Anim>
Parser StepAnimation(const char* valueKey, rb::Vec3 Anim::AnimStep::*value) {
    // Only the key and the member pointer are captured, which lets one body fill pos for
    // AnimateObj and rot for RotateObj.
    return [valueKey, value](JsonFields& f) -> ComponentAdder {
        // v is not attached to an object: it holds the values read and supplies the defaults for
        // missing fields. The adder copies it field by field, so a new setting has to be added
        // both to the reads and to the copies, here and in the parsers below that work the same
        // way.
        Anim v;
        std::string space = "Local";
        f.Read("_MoveSpace", space);
        if (space != "Local" && space != "World") f.Fail("_MoveSpace", "expected \"Local\" or \"World\"");
        // The enum comes from AnimateObj for both animations, so RotateObj's _MoveSpace has to
        // accept the same type.
        v._MoveSpace = space == "World" ? AnimateObj::MoveSpace::World : AnimateObj::MoveSpace::Local;
        f.Read("_AnimateAtStart", v._AnimateAtStart);
        f.Read("_Loop", v._Loop);
        f.Read("_Ambient", v._Ambient);
        v._Steps =
            ReadList<typename Anim::AnimStep>(f, "_Steps", [&](JsonFields& s, typename Anim::AnimStep& step) {
                // The step's own default is the fallback, so a step without _Ease keeps what its
                // type sets.
                step._Ease = ReadEase(s, "_Ease", step._Ease);
                s.ReadAtLeast("time", step.time, 0);
                s.Read(valueKey, step.*value);
            });
        return [v](rb::GameObject& go) {
            go.AddComponent<Anim>([&](Anim& c) {
                c._MoveSpace = v._MoveSpace;
                c._AnimateAtStart = v._AnimateAtStart;
                c._Loop = v._Loop;
                c._Ambient = v._Ambient;
                c._Steps = v._Steps;
            });
        };
    };
}

// The table is built on the first call and shared after that. An entry takes its fields by
// reference, so that Parse can check afterwards, on the same object, that no field was left
// unread. To add a component, give it an entry here; Names then lists it by itself.
const std::map<std::string, Parser>& Parsers() {
    static const std::map<std::string, Parser> parsers = {
        {"HarmonicMotion",
         [](JsonFields& f) -> ComponentAdder {
             HarmonicMotion v;
             std::string pivot;
             f.Read("startTime", v.startTime);
             f.Read("MaxAngleDeflection", v.MaxAngleDeflection);
             f.Read("SpeedOfPendulum", v.SpeedOfPendulum);
             f.Read("pivot", pivot);
             f.Read("_Ambient", v._Ambient);
             // The pivot travels as a path and not as a pointer, because one adder can serve
             // several objects and each must find its own child.
             return [v, pivot](rb::GameObject& go) {
                 go.AddComponent<HarmonicMotion>([&](HarmonicMotion& c) {
                     c.startTime = v.startTime;
                     c.MaxAngleDeflection = v.MaxAngleDeflection;
                     c.SpeedOfPendulum = v.SpeedOfPendulum;
                     c._Ambient = v._Ambient;
                     c.pivot = rb::Ref<rb::Transform>(Below(go, pivot));
                 });
             };
         }},
        {"Rotator",
         [](JsonFields& f) -> ComponentAdder {
             Rotator v;
             f.Read("_Speed", v._Speed);
             f.Read("_Ambient", v._Ambient);
             return [v](rb::GameObject& go) {
                 go.AddComponent<Rotator>([&](Rotator& c) {
                     c._Speed = v._Speed;
                     c._Ambient = v._Ambient;
                 });
             };
         }},
        {"LookAt",
         [](JsonFields& f) -> ComponentAdder {
             LookAt v;
             f.Read("_LookAtCam", v._LookAtCam);
             f.Read("_Lerp", v._Lerp);
             f.Read("_LookAtSpeed", v._LookAtSpeed);
             f.Read("offset", v.offset);
             return [v](rb::GameObject& go) {
                 go.AddComponent<LookAt>([&](LookAt& c) {
                     c._LookAtCam = v._LookAtCam;
                     c._Lerp = v._Lerp;
                     c._LookAtSpeed = v._LookAtSpeed;
                     c.offset = v.offset;
                 });
             };
         }},
        {"SetFixedRotation",
         [](JsonFields& f) -> ComponentAdder {
             rb::Vec3 rot{};
             f.Read("_FixedRotation", rot);
             return [rot](rb::GameObject& go) {
                 go.AddComponent<SetFixedRotation>([&](SetFixedRotation& c) { c._FixedRotation = rot; });
             };
         }},
        {"WorldPositionLock",
         [](JsonFields& f) -> ComponentAdder {
             bool x = false, y = false, z = false;
             f.Read("X", x);
             f.Read("Y", y);
             f.Read("Z", z);
             return [=](rb::GameObject& go) {
                 go.AddComponent<WorldPositionLock>([&](WorldPositionLock& c) {
                     c.X = x;
                     c.Y = y;
                     c.Z = z;
                 });
             };
         }},
        {"WorldRotationLock",
         [](JsonFields&) -> ComponentAdder {
             // This component has no settings. The fields are ignored here, so any that the data
             // gives stay unread and make Finish fail in Parse.
             return [](rb::GameObject& go) { go.AddComponent<WorldRotationLock>(); };
         }},
        {"AnimateObj", StepAnimation<AnimateObj>("pos", &AnimateObj::AnimStep::pos)},
        {"RotateObj", StepAnimation<RotateObj>("rot", &RotateObj::AnimStep::rot)},
        {"ScaleAnim",
         [](JsonFields& f) -> ComponentAdder {
             ScaleAnim v;
             f.Read("_Loop", v._Loop);
             f.Read("_StartOnEnable", v._StartOnEnable);
             f.Read("_Ambient", v._Ambient);
             v.scaleList = ReadList<ScaleAnim::ScaleAndTime>(f, "scaleList", [](JsonFields& s, auto& st) {
                 s.Read("scale", st.scale);
                 s.ReadAtLeast("_Time", st._Time, 0);
             });
             return [v](rb::GameObject& go) {
                 go.AddComponent<ScaleAnim>([&](ScaleAnim& c) {
                     c._Loop = v._Loop;
                     c._StartOnEnable = v._StartOnEnable;
                     c._Ambient = v._Ambient;
                     c.scaleList = v.scaleList;
                 });
             };
         }},
        {"AnimateTransformFunctions",
         [](JsonFields& f) -> ComponentAdder {
             auto curves = ReadList<AnimateTransformFunctions::AnimEasingCurve>(
                 f, "animEasingCurves", [](JsonFields& c, auto& curve) {
                     c.Read("animEasingCurveName", curve.animEasingCurveName);
                     curve.animEasingCurve.ease = ReadEase(c, "ease", rb::Ease::Linear);
                     // The data gives the keys as a flat list of pairs: [0, 0, 0.5, 1.2, 1, 1]
                     // becomes the three keys (0, 0), (0.5, 1.2) and (1, 1). A list of 5 numbers
                     // would leave a time with no value and fails.
                     std::vector<float> keys;
                     c.Read("keys", keys);
                     if (keys.size() % 2 != 0) c.Fail("keys", "expected pairs of time and value");
                     for (size_t i = 0; i + 1 < keys.size(); i += 2)
                         curve.animEasingCurve.keys.push_back({keys[i], keys[i + 1]});
                 });
             return [curves](rb::GameObject& go) {
                 go.AddComponent<AnimateTransformFunctions>(
                     [&](AnimateTransformFunctions& c) { c.animEasingCurves = curves; });
             };
         }},
        {"Animator",
         [](JsonFields&) -> ComponentAdder {
             return [](rb::GameObject& go) { go.AddComponent<Animator>(); };
         }},
        {"DespawnToPool",
         [](JsonFields& f) -> ComponentAdder {
             DespawnToPool v;
             f.ReadAtLeast("_Time", v._Time, 0);
             f.Read("_PoolName", v._PoolName);
             return [v](rb::GameObject& go) {
                 go.AddComponent<DespawnToPool>([&](DespawnToPool& c) {
                     c._Time = v._Time;
                     c._PoolName = v._PoolName;
                 });
             };
         }},
        {"ReturnToPool",
         [](JsonFields& f) -> ComponentAdder {
             ReturnToPool v;
             f.ReadAtLeast("_Time", v._Time, 0);
             f.Read("_Pool", v._Pool);
             return [v](rb::GameObject& go) {
                 go.AddComponent<ReturnToPool>([&](ReturnToPool& c) {
                     c._Time = v._Time;
                     c._Pool = v._Pool;
                 });
             };
         }},
        {"DestroyByTime",
         [](JsonFields& f) -> ComponentAdder {
             float t = 1;
             f.ReadAtLeast("_Time", t, 0);
             return [t](rb::GameObject& go) {
                 go.AddComponent<DestroyByTime>([&](DestroyByTime& c) { c._Time = t; });
             };
         }},
        {"Coin",
         [](JsonFields& f) -> ComponentAdder {
             // A coin is picked up through its own trigger volume.
             float radius = 0.5f;
             f.ReadAtLeast("radius", radius, 0);
             return [radius](rb::GameObject& go) {
                 // The collider is added first, so it is in place by the time Coin joins the
                 // object.
                 go.AddComponent<rb::SphereCollider>([&](rb::SphereCollider& s) {
                     s.radius = radius;
                     s.isTrigger = true;
                 });
                 go.AddComponent<Coin>();
             };
         }},
        {"BonusTile",
         [](JsonFields& f) -> ComponentAdder {
             BonusTile v;
             f.Read("_IsBonusTile", v._IsBonusTile);
             f.Read("_Multiplier", v._Multiplier);
             f.Read("_SetColor", v._SetColor);
             return [v](rb::GameObject& go) {
                 go.AddComponent<BonusTile>([&](BonusTile& c) {
                     c._IsBonusTile = v._IsBonusTile;
                     c._Multiplier = v._Multiplier;
                     c._SetColor = v._SetColor;
                 });
             };
         }},
        {"MarkerManager",
         [](JsonFields&) -> ComponentAdder {
             return [](rb::GameObject& go) { go.AddComponent<MarkerManager>(); };
         }},
        {"LevelSectionInfo",
         [](JsonFields& f) -> ComponentAdder {
             int power = 0;
             f.ReadAtLeast("_RequiredPower", power, 0);
             return [power](rb::GameObject& go) {
                 // The label is looked up among the object's children first, so that _RequiredText
                 // is set when UpdateCount is called. The power reaches the component through that
                 // call alone.
                 LevelSectionInfo& c = go.AddComponent<LevelSectionInfo>();
                 c._RequiredText = go.GetComponentInChildren<rb::TextMesh3D>(true);
                 c.UpdateCount(power);
             };
         }},
        {"DistanceChecker",
         [](JsonFields& f) -> ComponentAdder {
             bool findDist = false;
             std::string a, b;
             f.Read("findDist", findDist);
             f.Read("tr1", a);
             f.Read("tr2", b);
             // Both ends are kept as paths and looked up on each object, as with the pivot above.
             // With both left empty, tr1 and tr2 are the object itself.
             return [=](rb::GameObject& go) {
                 go.AddComponent<DistanceChecker>([&](DistanceChecker& c) {
                     c.findDist = findDist;
                     c.tr1 = rb::Ref<rb::Transform>(Below(go, a));
                     c.tr2 = rb::Ref<rb::Transform>(Below(go, b));
                 });
             };
         }},
        {"FakeGravity",
         [](JsonFields& f) -> ComponentAdder {
             FakeGravity v;
             f.Read("useFakeGravity", v.useFakeGravity);
             f.Read("fakeGravity", v.fakeGravity);
             return [v](rb::GameObject& go) {
                 go.AddComponent<FakeGravity>([&](FakeGravity& c) {
                     c.useFakeGravity = v.useFakeGravity;
                     c.fakeGravity = v.fakeGravity;
                 });
             };
         }},
        {"SlowmoToggler",
         [](JsonFields&) -> ComponentAdder {
             return [](rb::GameObject& go) { go.AddComponent<SlowmoToggler>(); };
         }},
        {"MaterialWithString",
         [](JsonFields& f) -> ComponentAdder {
             std::vector<std::string> names;
             f.Read("_ColorNames", names);
             // Each colour is wrapped in an object with a color field, since ReadList reads
             // objects and not bare values.
             std::vector<rb::Color> colors = ReadList<rb::Color>(
                 f, "_Colors", [](JsonFields& c, rb::Color& col) { c.Read("color", col); });
             // The two lists are matched by index, so three names need exactly three colours.
             if (colors.size() != names.size()) f.Fail("_Colors", "needs one colour for each of _ColorNames");
             return [names, colors](rb::GameObject& go) {
                 go.AddComponent<MaterialWithString>([&](MaterialWithString& c) {
                     c._ColorNames = names;
                     c._Colors = colors;
                     // The materials are made when the component is added, not when the data is
                     // read. They are appended in the order of the names, one for each, to line up
                     // with _Colors.
                     for (size_t i = 0; i < names.size(); ++i)
                         c._Mats.push_back(rb::Material::Create(names[i], colors[i]));
                 });
             };
         }},
        {"SceneReferences",
         [](JsonFields&) -> ComponentAdder {
             return [](rb::GameObject& go) { go.AddComponent<SceneReferences>(); };
         }},
        {"AnimParamManager",
         [](JsonFields& f) -> ComponentAdder {
             AnimParamManager v;
             f.Read("_IdleParam", v._IdleParam);
             f.Read("_WalkParam", v._WalkParam);
             f.Read("_RunParam", v._RunParam);
             f.Read("_DeathParam", v._DeathParam);
             f.Read("_DanceParam", v._DanceParam);
             f.Read("_HandTapParam", v._HandTapParam);
             return [v](rb::GameObject& go) {
                 go.AddComponent<AnimParamManager>([&](AnimParamManager& c) {
                     c._IdleParam = v._IdleParam;
                     c._WalkParam = v._WalkParam;
                     c._RunParam = v._RunParam;
                     c._DeathParam = v._DeathParam;
                     c._DanceParam = v._DanceParam;
                     c._HandTapParam = v._HandTapParam;
                 });
             };
         }},
        {"UIEventsMono",
         [](JsonFields&) -> ComponentAdder {
             return [](rb::GameObject& go) { go.AddComponent<UIEventsMono>(); };
         }},
        {"ExecuteFunctionsOnEnable",
         [](JsonFields& f) -> ComponentAdder {
             int frames = 0;
             f.Read("delayInvokeByFrames", frames);
             // The events are parsed and checked here, once; the adder only copies the finished
             // list into each component.
             UIEvents events = SceneComponents::ParseEvents(f.Object("functionsToRun"));
             return [frames, events](rb::GameObject& go) {
                 go.AddComponent<ExecuteFunctionsOnEnable>([&](ExecuteFunctionsOnEnable& c) {
                     c.delayInvokeByFrames = frames;
                     c.functionsToRun = events;
                     // Called last, once the events it works from are in place.
                     c.UpdateFunctionNames();
                 });
             };
         }},
        {"ExecuteFunctionsOnDisable",
         [](JsonFields& f) -> ComponentAdder {
             UIEvents events = SceneComponents::ParseEvents(f.Object("functionsToRun"));
             return [events](rb::GameObject& go) {
                 go.AddComponent<ExecuteFunctionsOnDisable>([&](ExecuteFunctionsOnDisable& c) {
                     c.functionsToRun = events;
                     c.UpdateFunctionNames();
                 });
             };
         }},
        {"FunctionsLoop",
         [](JsonFields& f) -> ComponentAdder {
             FunctionsLoop v;
             f.Read("startOnEnable", v.startOnEnable);
             f.Read("loop", v.loop);
             f.Read("initialDelay", v.initialDelay);
             // An empty initialDelay is allowed, but each group's waitTime below has to give both
             // ends of its range.
             CheckSpan(f, "initialDelay", v.initialDelay, true);
             v.eventsArrayWithWait = ReadList<FunctionsLoop::EventsWithWait>(
                 f, "eventsArrayWithWait", [](JsonFields& g, auto& group) {
                     group.events = SceneComponents::ParseEvents(g.Object("events"));
                     g.Read("waitTime", group.waitTime);
                     CheckSpan(g, "waitTime", group.waitTime, false);
                 });
             return [v](rb::GameObject& go) {
                 go.AddComponent<FunctionsLoop>([&](FunctionsLoop& c) {
                     c.startOnEnable = v.startOnEnable;
                     c.loop = v.loop;
                     c.initialDelay = v.initialDelay;
                     c.eventsArrayWithWait = v.eventsArrayWithWait;
                     c.UpdateFunctionNames();
                 });
             };
         }},
    };
    return parsers;
}

}  // namespace

namespace SceneComponents {

const std::vector<std::string>& Names() {
    // The table is a std::map, so the names come out in sorted order. They are collected once, and
    // callers share the same list.
    static const std::vector<std::string> names = [] {
        std::vector<std::string> n;
        for (const auto& [name, p] : Parsers()) n.push_back(name);
        return n;
    }();
    return names;
}

// Runs the parser of each key now and returns the adders for later, in the order of Keys. Nothing
// is added to an object here, so a failure part of the way through leaves no half-built one.
std::vector<ComponentAdder> Parse(JsonFields f) {
    std::vector<ComponentAdder> adders;
    for (const std::string& name : f.Keys()) {
        auto it = Parsers().find(name);
        // The iterator is used right below, so this too relies on Fail not returning.
        if (it == Parsers().end()) f.Fail(name.c_str(), "no component of that name");
        JsonFields c = f.Object(name.c_str());
        adders.push_back(it->second(c));
        // The parser has read its fields from this same c, so whatever is still unread is a
        // setting the component does not know.
        c.Finish();
    }
    f.Finish();
    return adders;
}

// Checks the method's name and parameter count while the data is read instead of when the event
// fires. The target is only stored, not looked up.
EventDelegate ParseDelegate(JsonFields f) {
    EventDelegate ev;
    f.Read("target", ev.target);
    f.Read("method", ev.method);
    f.Read("parameters", ev.parameters);
    f.Finish();
    const NamedOperations::Operation* op = NamedOperations::Find(ev.method);
    if (!op) f.Fail("method", "no operation named \"" + ev.method + "\"");
    // The count must match exactly: the HUD operations registered below take 0, so OnLevelRetry
    // with one parameter is refused.
    if (ev.parameters.size() != op->parameterCount)
        f.Fail("parameters", ev.method + " takes " + std::to_string(op->parameterCount) + " parameters");
    return ev;
}

UIEvents ParseEvents(JsonFields f) {
    UIEvents events;
    for (JsonFields& e : f.Objects("events")) {
        UIEvents::UIEvent ev;
        e.Read("disable", ev.disable);
        // An event may leave out ev. It then keeps its default delegate, and the checks on method
        // and parameters do not run.
        if (e.Has("ev")) ev.ev = ParseDelegate(e.Object("ev"));
        e.Read("delay", ev.delay);
        e.Read("delayByFrame", ev.delayByFrame);
        e.Read("randomDelay", ev.randomDelay);
        CheckSpan(e, "randomDelay", ev.randomDelay, true);
        e.Read("invokeOnlyIfActive", ev.invokeOnlyIfActive);
        e.Finish();
        events.events.push_back(ev);
    }
    f.Finish();
    // The labels are refreshed once, after the last event is in the list.
    events.UpdateLabels();
    return events;
}

// None of the three may be negative; a missing one keeps the default that CameraShakeSO gives it.
CameraShakeSO ParseCameraShake(JsonFields f) {
    CameraShakeSO s;
    f.ReadAtLeast("shakeDuration", s.shakeDuration, 0);
    f.ReadAtLeast("shakeAmount", s.shakeAmount, 0);
    f.ReadAtLeast("decreaseFactor", s.decreaseFactor, 0);
    f.Finish();
    return s;
}

}  // namespace SceneComponents

namespace SceneOperations {

namespace {
// Gives null when there is no game controller or it has no HUD, so callers have to test the
// result.
UIManager* CurrentHud() {
    GameController* gc = GameController::Instance();
    return gc ? gc->_UIManager : nullptr;
}
}  // namespace

// The common operations go in first and the HUD's after them. The string in the table is the name
// the data uses, so renaming a UIManager method means changing only the pointer beside it.
void Register() {
    NamedOperations::RegisterCommon();
    // The HUD's operations, the ones its buttons are bound to, on the current HUD.
    using Member = void (UIManager::*)();
    static const std::pair<const char*, Member> hud[] = {
        {"OnUndoBtnClicked", &UIManager::OnUndoBtnClicked},
        {"SkipBtnClicked", &UIManager::SkipBtnClicked},
        {"ActivateExtraStep", &UIManager::ActivateExtraStep},
        {"OnLevelContinue", &UIManager::OnLevelContinue},
        {"OnLevelRetry", &UIManager::OnLevelRetry},
        {"OnLevelReset", &UIManager::OnLevelReset},
        {"OnGamePaused", &UIManager::OnGamePaused},
        {"OnGameResumed", &UIManager::OnGameResumed},
        {"DoubleExtraStepsWithVideo", &UIManager::DoubleExtraStepsWithVideo},
        {"GiveExtraPointsAfterVideo", &UIManager::GiveExtraPointsAfterVideo},
        {"GiveNormalPoints", &UIManager::GiveNormalPoints},
    };
    for (const auto& entry : hud) {
        // Copied out of the table so that the lambda holds the member pointer itself.
        const Member m = entry.second;
        // The zero is the parameter count that ParseDelegate compares with. The object and the
        // arguments passed in are ignored, since these operations act on the HUD.
        NamedOperations::Register(entry.first, "UIManager", 0,
                                  [m](rb::GameObject*, const NamedOperations::Args&) {
                                      // Looked up on each call and not once in Register, because a
                                      // scene change can replace the HUD and a stored pointer
                                      // would go stale.
                                      UIManager* ui = CurrentHud();
                                      // Calling a member through a null pointer would be
                                      // undefined, so a missing HUD is reported as an exception.
                                      if (!ui) throw std::invalid_argument("no HUD in the scene");
                                      (ui->*m)();
                                  });
    }
}

}  // namespace SceneOperations
