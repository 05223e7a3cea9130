#pragma once
// Small components that scene objects carry:
//   - DespawnToPool, DestroyByTime: timed return of a pooled object, timed destruction;
//   - Coin: a collectable that flies to the HUD's coin counter when the player's collider enters it;
//   - BonusTile: a coloured plate labelled with a multiplier (or "BONUS") that can blink;
//   - MarkerManager: the trail of the object's poses while a match runs;
//   - LevelSectionInfo: a label of 2^p in short form (512, 1K, 32M, ...);
//   - DistanceChecker, FakeGravity, SlowmoToggler, MaterialWithString;
//   - the single-instance holders SceneReferences and AnimParamManager, the CameraShakeSO settings
//     and the ReadOnlyAttribute field marker.
#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "core/Core.h"
#include "game/common/CameraShakeSO.h"
#include "render/Material.h"
#include "routine/Behaviour.h"
#include "ui/Text.h"

namespace rb {
class MeshRenderer;
class Rigidbody;

}  // namespace rb

class DespawnToPool : public rb::Script<DespawnToPool> {
  public:
    float _Time = 5;
    std::string _PoolName;

    // Returns the object to _PoolName after _Time seconds of game time.
    void Initialize();
    void BackToPool();

  private:
    rb::Routine Later(float seconds);
    rb::Coroutine pending;
};

class DestroyByTime : public rb::Script<DestroyByTime> {
  public:
    float _Time = 1;
    void OnEnable() override;

  private:
    rb::Routine Later(float seconds);
};

class Coin : public rb::Script<Coin> {
  public:
    bool triggered = false;
    void OnTriggerEnter(rb::Collider& other) override;
};

class BonusTile : public rb::Script<BonusTile> {
  public:
    bool _IsBonusTile = false;
    float _Multiplier = 2;
    rb::TextMesh3D* _Text = nullptr;
    rb::Color _SetColor{1, 0.55f, 0.1f, 1};

    void Awake() override;
    void RemapReferences(const rb::CloneMap& map) override;
    // Blinks between the base colour and the lighter one every 0.1 s until stopped.
    rb::Routine AnimateTile();

    rb::Color color() const { return _Color; }
    rb::Color lighterColor() const { return _LighterColor; }
    rb::Color brighterColor() const { return _BrighterColor; }
    const std::shared_ptr<rb::Material>& instanceMaterial() const { return _InstanceMat; }
    // "BONUS", or the multiplier followed by "X".
    static std::string Label(bool isBonusTile, float multiplier);

  private:
    void Initialise();
    std::shared_ptr<rb::Material> _InstanceMat;
    rb::Color _Color, _LighterColor, _BrighterColor;
    rb::MeshRenderer* _Rend = nullptr;
};

class MarkerManager : public rb::Script<MarkerManager> {
  public:
    struct Marker {
        rb::Vec3 position;
        rb::Quat rotation;
    };
    // Oldest first.
    std::deque<Marker> markerList;

    void FixedUpdate() override;
    void UpdateMarkerList();
    void ClearMarkerList();
    void ClearFrontItems(int count);
};

class LevelSectionInfo : public rb::Script<LevelSectionInfo> {
  public:
    int _RequireCount = 0;
    int _RequiredPower = 0;
    rb::TextMesh3D* _RequiredText = nullptr;

    void UpdateCount(int newPow);
    // The text UpdateCount shows for power p, and the count it keeps (unchanged below 10).
    static std::string ShortText(int p, int* requireCount);
    void RemapReferences(const rb::CloneMap& map) override { map.Remap(_RequiredText); }
};

class DistanceChecker : public rb::Script<DistanceChecker> {
  public:
    bool findDist = false;
    float _Dist = 0;
    rb::Ref<rb::Transform> tr1, tr2;

    void Update() override;
    void RemapReferences(const rb::CloneMap& map) override {
        map.Remap(tr1);
        map.Remap(tr2);
    }
};

class FakeGravity : public rb::Script<FakeGravity> {
  public:
    bool useFakeGravity = false;
    rb::Vec3 fakeGravity{0, -9.81f, 0};
    rb::Rigidbody* _Rb = nullptr;

    void Awake() override;
    void FixedUpdate() override;
};

class SlowmoToggler : public rb::Script<SlowmoToggler> {
  public:
    static void Slowmo(bool slowmo);
};

class MaterialWithString : public rb::Script<MaterialWithString> {
  public:
    std::vector<std::string> _ColorNames;
    std::vector<std::shared_ptr<rb::Material>> _Mats;
    std::vector<rb::Color> _Colors;

    // The entry named `_Name` once its whitespace is removed; std::out_of_range when none is.
    std::shared_ptr<rb::Material> GetMaterialForName(const std::string& _Name) const;
    rb::Color GetColorForName(const std::string& _Name) const;

  private:
    size_t IndexOf(const std::string& name) const;
};

class SceneReferences : public rb::Script<SceneReferences>, public rb::SingleInstance<SceneReferences> {
  public:
    rb::GameObject* _DroppedAlly = nullptr;
    std::shared_ptr<rb::Material> _FadeCharacterMat;
    rb::MeshRenderer* _FadeCharacterMesh = nullptr;
    void Awake() override { RegisterInstance(this); }
};

class AnimParamManager : public rb::Script<AnimParamManager>, public rb::SingleInstance<AnimParamManager> {
  public:
    std::string _IdleParam = "Idle", _WalkParam = "Walk", _RunParam = "Run", _DeathParam = "Death",
                _DanceParam = "Dance", _HandTapParam = "Tap";
    void Awake() override { RegisterInstance(this); }
};

// Marks a field that editor tooling shows read-only; it changes nothing at run time.
template <class T>
struct ReadOnlyAttribute {
    T value{};
    operator const T&() const { return value; }
};
