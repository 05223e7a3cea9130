/*
 * Implements the small scene components, which are independent of each other and mostly driven by
 * engine callbacks. The timed ones wait in a coroutine and then despawn or destroy their object,
 * while the coin reports to the HUD and the sound manager before it goes. The tile and the section
 * label turn numbers into short text, and the marker trail grows by one pose per physics step
 * during gameplay. Managers are looked up when needed, and a missing one just skips its part.
 */
#include "game/common/SmallBehaviours.h"

#include <cmath>
#include <stdexcept>

#include "game/audio/SoundManager.h"
#include "game/board/GameController.h"
#include "game/common/Util.h"
#include "game/ui/UIManager.h"
#include "physics/Collider.h"
#include "physics/Physics.h"
#include "physics/Rigidbody.h"
#include "pool/PoolManager.h"
#include "render/MeshRenderer.h"
#include "ui/Text.h"

// ---------------------------------------------------------------------------------------------
// Pooled and timed objects

void DespawnToPool::Initialize() {
    // Calling Initialize again restarts the countdown; without the stop, the older wait would
    // still despawn the object at the earlier time.
    if (pending) StopCoroutine(pending);
    pending = StartCoroutine(Later(_Time));
}

rb::Routine DespawnToPool::Later(float seconds) {
    co_await rb::WaitForSeconds(seconds);
    // The handle is cleared before the despawn, so an Initialize reached from there does not try
    // to stop the routine that is running it.
    pending = {};
    BackToPool();
}

void DespawnToPool::BackToPool() {
    rb::Pools::Despawn(_PoolName, transform());
}

void DestroyByTime::OnEnable() {
    StartCoroutine(Later(_Time));
}

rb::Routine DestroyByTime::Later(float seconds) {
    co_await rb::WaitForSeconds(seconds);
    gameObject().scene().Destroy(&gameObject());
}

// ---------------------------------------------------------------------------------------------
// Coin

void Coin::OnTriggerEnter(rb::Collider& other) {
    if (!other.gameObject().CompareTag("Player") || triggered) return;
    // Set before anything else happens, so a second player collider entering the coin cannot
    // collect it twice.
    triggered = true;
    if (GameController* gc = GameController::Instance())
        if (gc->_UIManager) gc->_UIManager->AnimateCoinInGP(transform().position());
    if (SoundManager* sound = SoundManager::Instance()) sound->PlayItemCollectSound();
    gameObject().scene().Destroy(&gameObject());
}

// ---------------------------------------------------------------------------------------------
// BonusTile

std::string BonusTile::Label(bool isBonusTile, float multiplier) {
    if (isBonusTile) return "BONUS";
    // The shortest text that reads the number back: 2X, 1.5X.
    char buf[32];
    std::snprintf(buf, sizeof buf, "%g", static_cast<double>(multiplier));
    return std::string(buf) + "X";
}

void BonusTile::Awake() {
    if (!_Text) _Text = gameObject().GetComponentInChildren<rb::TextMesh3D>(true);
    _Rend = gameObject().GetComponent<rb::MeshRenderer>();
    Initialise();
}

void BonusTile::RemapReferences(const rb::CloneMap& map) {
    map.Remap(_Text);
    // The copied renderer and material belong to the source tile. Dropping them keeps a colour
    // change on the clone from reaching the original; the clone's Awake fills both in again.
    _Rend = nullptr;
    _InstanceMat.reset();
}

void BonusTile::Initialise() {
    _Color = _SetColor;
    if (_Rend) {
        // The tile tints its own copy of the material, so other renderers that use the same one
        // keep their colour.
        _InstanceMat = _Rend->drawMaterial().Clone();
        _InstanceMat->color = _SetColor;
        _Rend->sharedMaterial = _InstanceMat;
    }
    // The default _SetColor (1, 0.55, 0.1) gives (1.5, 0.825, 0.15) and (0.4, 0.22, 0.04). Nothing
    // is clamped, and alpha is set to 1 whatever the base has.
    _LighterColor = {_Color.r * 1.5f, _Color.g * 1.5f, _Color.b * 1.5f, 1};
    _BrighterColor = {_Color.r * 0.4f, _Color.g * 0.4f, _Color.b * 0.4f, 1};
    if (_Text) _Text->SetText(Label(_IsBonusTile, _Multiplier));
}

rb::Routine BonusTile::AnimateTile() {
    for (int step = 0;; ++step) {
        // Even steps show the base colour, so a blink starts with 0.1 s of it.
        if (_InstanceMat) _InstanceMat->color = step % 2 == 1 ? _LighterColor : _Color;
        co_await rb::WaitForSeconds(0.1f);
    }
}

// ---------------------------------------------------------------------------------------------
// MarkerManager

void MarkerManager::FixedUpdate() {
    GameController* gc = GameController::Instance();
    if (!gc || gc->_State != GameState::Gameplay) return;
    UpdateMarkerList();
    // Trimming goes in batches: at 301 markers the 51 oldest are dropped and 250 stay, so the next
    // trim comes 51 steps later.
    if (markerList.size() > 300)
        markerList.erase(markerList.begin(), markerList.begin() + static_cast<long>(markerList.size() - 250));
}

void MarkerManager::UpdateMarkerList() {
    markerList.push_back({transform().position(), transform().rotation()});
}

void MarkerManager::ClearMarkerList() {
    markerList.clear();
    // Storing the current pose at once means that the trail is not empty after a clear.
    UpdateMarkerList();
}

// Removes the `count` newest markers, which sit at the back of the deque. Zero or less changes
// nothing, and asking for more than are stored empties the trail.
void MarkerManager::ClearFrontItems(int count) {
    if (count <= 0) return;
    if (markerList.size() < static_cast<size_t>(count)) {
        markerList.clear();
        return;
    }
    markerList.erase(markerList.end() - count, markerList.end());
}

// ---------------------------------------------------------------------------------------------
// LevelSectionInfo

std::string LevelSectionInfo::ShortText(int p, int* requireCount) {
    if (p <= 9) return std::to_string(static_cast<long long>(std::nearbyint(std::ldexp(1.0, p))));
    static const char* const kSuffix[] = {"K", "M", "B", "T", "Qd", "Qt", "Sx", "Sp", "O", "N", "D"};
    int shift;
    const char* suffix;
    if (p >= 120) {
        shift = p % 10;
        suffix = "T";
    } else {
        // Each ten powers move one suffix on: p = 25 gives row 1 and shift 5, so 2^5 with "M"
        // makes "32M". The last row, 10, is reached at p = 110 to 119.
        const int row = p / 10 - 1;
        shift = p - (row + 1) * 10;
        suffix = kSuffix[row];
    }
    // Halves round to the even neighbour (the default rounding mode).
    const int count = static_cast<int>(std::nearbyint(std::ldexp(1.0, shift)));
    if (requireCount) *requireCount = count;
    return std::to_string(count) + suffix;
}

void LevelSectionInfo::UpdateCount(int newPow) {
    _RequiredPower = newPow;
    const std::string text = ShortText(newPow, &_RequireCount);
    if (_RequiredText) _RequiredText->SetText(text);
}

// ---------------------------------------------------------------------------------------------
// Other behaviours

void DistanceChecker::Update() {
    if (!findDist) return;
    // The request is used up even when a transform is missing; _Dist then keeps its previous
    // value.
    findDist = false;
    rb::Transform *a = tr1.get(), *b = tr2.get();
    if (a && b) _Dist = (a->position() - b->position()).Length();
}

void FakeGravity::Awake() {
    // The body found here replaces whatever _Rb held before.
    _Rb = gameObject().GetComponentInChildren<rb::Rigidbody>(true);
}

void FakeGravity::FixedUpdate() {
    if (useFakeGravity && _Rb) _Rb->AddForce(fakeGravity, rb::ForceMode::Acceleration);
}

void SlowmoToggler::Slowmo(bool slowmo) {
    // Sets the global time scale outright; turning slow motion off gives 1, not the scale that was
    // in force before.
    rb::Time::SetTimeScale(slowmo ? 0.25f : 1.0f);
}

size_t MaterialWithString::IndexOf(const std::string& name) const {
    // Only the requested name is stripped, so entries must be stored without whitespace: "Dark
    // Red" finds "DarkRed".
    const std::string key = Util::RemoveWhitespace(name);
    for (size_t i = 0; i < _ColorNames.size(); ++i)
        if (_ColorNames[i] == key) return i;
    throw std::out_of_range("MaterialWithString: no entry named \"" + key + "\"");
}

std::shared_ptr<rb::Material> MaterialWithString::GetMaterialForName(const std::string& _Name) const {
    // The lists are matched by index and must stay in the same order; `at` throws if this one is
    // shorter than the names.
    return _Mats.at(IndexOf(_Name));
}

rb::Color MaterialWithString::GetColorForName(const std::string& _Name) const {
    return _Colors.at(IndexOf(_Name));
}
