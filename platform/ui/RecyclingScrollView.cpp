/*
 * Maps a scroll offset onto a small ring of reused row objects. Drags, timed scrolls and glides
 * all go through SetScrollPosition, which clamps the offset, lays out the rows and then tells the
 * listeners. Update advances one source per frame: a drag holds back the other two, and a timed
 * scroll comes before a glide. Layout finds the row object for an index by modulo, so a scroll
 * step rebinds only the rows that come into range.
 */
#include "ui/RecyclingScrollView.h"

#include <algorithm>
#include <cmath>

#include "core/GameObject.h"
#include "core/Scene.h"
#include "core/Time.h"
#include "core/Transform.h"
#include "ui/CanvasGroup.h"
#include "ui/RectTransform.h"

namespace rb {
namespace {

// Below this speed (canvas units per second) a glide stops.
constexpr float kStopSpeed = 1;
// How much of the latest frame's speed a drag's speed takes on.
constexpr float kDragSpeedFollow = 0.8f;

float EaseOutCubic(float t) {
    // Starts fast and settles gently: t = 0.5 already gives 1 - 0.125 = 0.875.
    const float u = 1 - t;
    return 1 - u * u * u;
}

}  // namespace

RectTransform* RecyclingScrollView::rect() const {
    return gameObject().GetComponent<RectTransform>();
}

void RecyclingScrollView::Awake() {
    if (!gameObject().GetComponent<RectMask2D>()) gameObject().AddComponent<RectMask2D>();
}

float RecyclingScrollView::viewHeight() const {
    const RectTransform* rt = rect();
    return rt ? rt->rect().height : 0;
}

float RecyclingScrollView::maxScroll() const {
    // The last row has no gap below it. Ten rows of 100 with spacing 10 make 1100 - 10 = 1090, so
    // a view 400 high can scroll 690.
    const float content = totalCount > 0 ? totalCount * rowStride() - spacing : 0;
    return std::max(0.0f, content - viewHeight());
}

float RecyclingScrollView::verticalNormalizedPosition() const {
    const float max = maxScroll();
    return max > 0 ? 1 - st.scroll / max : 1;
}

float RecyclingScrollView::PixelsPerUnit() const {
    const float s = std::fabs(transform().lossyScale().y);
    // Callers divide by this, so a zero scale counts as 1.
    return s > 0 ? s : 1;
}

int RecyclingScrollView::firstVisibleIndex() const {
    if (totalCount <= 0 || rowStride() <= 0) return 0;
    return std::clamp(static_cast<int>(std::floor(st.scroll / rowStride())), 0, totalCount);
}

int RecyclingScrollView::endVisibleIndex() const {
    if (totalCount <= 0 || rowStride() <= 0) return 0;
    // At scroll 250 with stride 110 and view height 400, the first index is 2 and the end is
    // ceil(650 / 110) = 6, so rows 2 to 5 show.
    const int end = static_cast<int>(std::ceil((st.scroll + viewHeight()) / rowStride()));
    return std::clamp(end, firstVisibleIndex(), totalCount);
}

int RecyclingScrollView::IndexOf(const GameObject& row) const {
    for (size_t i = 0; i < st.rows.size(); ++i)
        if (st.rows[i] == &row) return st.boundIndex[i];
    return -1;
}

void RecyclingScrollView::EnsureRowObjects() {
    if (!rowTemplate || rowStride() <= 0) return;
    // The rows that fit, and one more for a row cut at each end.
    const int fit = static_cast<int>(std::ceil(viewHeight() / rowStride())) + 1;
    // A view of 400 with stride 110 gives 4 + 1 = 5 objects, or 3 for a list of three rows. The
    // pool only grows; surplus objects are hidden by Layout.
    const int needed = std::min(std::max(fit, 1), std::max(totalCount, 0));
    while (static_cast<int>(st.rows.size()) < needed) {
        GameObject& row = gameObject().scene().Instantiate(*rowTemplate, &transform());
        if (RectTransform* rt = row.GetComponent<RectTransform>()) {
            // Anchored to the top edge with the pivot at the row's top, so the anchored y is
            // measured from the top of the view.
            rt->SetAnchors({0, 1}, {1, 1});
            rt->SetPivot({0.5f, 1});
            rt->SetSizeDelta({0, rowHeight});
        }
        row.SetActive(false);
        st.rows.push_back(&row);
        // No index equals -1, so the first placement always binds the row.
        st.boundIndex.push_back(-1);
    }
}

void RecyclingScrollView::Layout(bool rebindAll) {
    const size_t before = st.rows.size();
    EnsureRowObjects();
    // A larger n changes which object an index maps to, so every shown row is bound afresh.
    if (st.rows.size() != before) rebindAll = true;
    const int n = static_cast<int>(st.rows.size());
    if (n == 0) return;
    const int first = firstVisibleIndex();
    // These n consecutive indices hit each slot once. With n = 5 and first = 7 the slots are 2, 3,
    // 4, 0, 1; when first becomes 8, only slot 2 changes, from row 7 to row 12.
    for (int index = first; index < first + n; ++index) {
        const int slot = index % n;
        GameObject& row = *st.rows[slot];
        if (index >= totalCount) {
            if (row.activeSelf()) row.SetActive(false);
            // Forgetting the index makes the row bind again when it returns.
            st.boundIndex[slot] = -1;
            continue;
        }
        if (!row.activeSelf()) row.SetActive(true);
        // Positive y is upwards: at scroll 250 and stride 110, row 2 sits at 30, so its top 30
        // units are above the view.
        if (RectTransform* rt = row.GetComponent<RectTransform>())
            rt->SetAnchoredPosition({0, st.scroll - index * rowStride()});
        if (rebindAll || st.boundIndex[slot] != index) {
            // Stored before the callback, so IndexOf already gives the new index inside onBindRow.
            st.boundIndex[slot] = index;
            ++st.binds;
            if (onBindRow) onBindRow(row, index);
        }
    }
}

void RecyclingScrollView::Changed() {
    const Vec2 pos{0, verticalNormalizedPosition()};
    // Listeners run straight from the vector, so they must not add or remove entries during the
    // call.
    for (const auto& listener : onValueChanged)
        if (listener) listener(pos);
}

void RecyclingScrollView::SetScrollPosition(float position) {
    const float clamped = std::clamp(position, 0.0f, maxScroll());
    const bool moved = clamped != st.scroll;
    st.scroll = clamped;
    // Runs even when the offset is unchanged, so a new view height still takes effect. Listeners
    // come after it and find the rows in place.
    Layout(false);
    if (moved) Changed();
}

void RecyclingScrollView::SetUp(int count) {
    totalCount = std::max(count, 0);
    st.scrolling = false;
    st.velocity = 0;
    st.scroll = 0;
    Layout(true);
    // Reported even if the list was already at the top, since the row count may differ.
    Changed();
}

void RecyclingScrollView::JumpToRow(int index) {
    st.scrolling = false;
    st.velocity = 0;
    SetScrollPosition(static_cast<float>(index) * rowStride());
}

void RecyclingScrollView::ScrollToRow(int index, float seconds) {
    // Otherwise an old glide would resume once the timed scroll ends.
    st.velocity = 0;
    const float target = std::clamp(static_cast<float>(index) * rowStride(), 0.0f, maxScroll());
    if (seconds <= 0) {
        st.scrolling = false;
        SetScrollPosition(target);
        return;
    }
    st.scrolling = true;
    st.scrollFrom = st.scroll;
    st.scrollTo = target;
    st.scrollTime = seconds;
    st.scrollElapsed = 0;
}

void RecyclingScrollView::BeginDrag(Vec2 screenPos) {
    st.dragging = true;
    st.scrolling = false;
    st.velocity = 0;
    st.dragVelocity = 0;
    st.lastDragY = screenPos.y;
}

void RecyclingScrollView::Drag(Vec2 screenPos) {
    if (!st.dragging) return;
    // Moving the finger up carries the rows up with it: the list scrolls towards its end.
    const float delta = (screenPos.y - st.lastDragY) / PixelsPerUnit();
    st.lastDragY = screenPos.y;
    // Without movement movedThisFrame stays unset, which lets Update drop the speed of a resting
    // finger.
    if (delta == 0) return;
    st.movedThisFrame = true;
    const float dt = Time::unscaledDeltaTime();
    // Blending smooths uneven frames: from rest, 10 units in 0.02 s is 500 per second, of which
    // 400 is taken on.
    if (dt > 0) st.dragVelocity = Lerp(st.dragVelocity, delta / dt, kDragSpeedFollow);
    SetScrollPosition(st.scroll + delta);
}

void RecyclingScrollView::EndDrag(Vec2 screenPos) {
    if (!st.dragging) return;
    // Takes in the last stretch of movement before the speed is handed to the glide.
    Drag(screenPos);
    st.dragging = false;
    st.velocity = std::fabs(st.dragVelocity) >= kStopSpeed ? st.dragVelocity : 0;
    st.dragVelocity = 0;
}

void RecyclingScrollView::Update() {
    const float dt = Time::unscaledDeltaTime();
    if (st.dragging) {
        // A finger that holds still loses the speed it had.
        if (!st.movedThisFrame) st.dragVelocity = 0;
        st.movedThisFrame = false;
        return;
    }
    if (st.scrolling) {
        st.scrollElapsed += dt;
        // ScrollToRow starts a timed scroll only with a positive duration, so this division is
        // defined.
        const float t = std::min(1.0f, st.scrollElapsed / st.scrollTime);
        // Cleared before the final step, so a listener may start another scroll from its callback.
        if (t >= 1) st.scrolling = false;
        SetScrollPosition(Lerp(st.scrollFrom, st.scrollTo, EaseOutCubic(t)));
        return;
    }
    if (st.velocity != 0) {
        // The power of dt makes the slowdown independent of frame rate: at 0.135, a speed of 1000
        // falls to 135 after one second.
        st.velocity *= std::pow(decelerationRate, dt);
        const float before = st.scroll;
        SetScrollPosition(st.scroll + st.velocity * dt);
        // Stopped by an end, or slowed down to nothing.
        if (st.scroll == before || std::fabs(st.velocity) < kStopSpeed) st.velocity = 0;
    }
}

}  // namespace rb
