#pragma once
// RecyclingScrollView: a vertical list of any number of rows that keeps only the row objects it
// can show. Its object is the viewport (a RectTransform, clipped by a RectMask2D that it adds when
// missing); the rows are copies of `rowTemplate`, stretched across the viewport's width, rowHeight
// canvas units high, `spacing` apart. Row i lies i * (rowHeight + spacing) below the top of the
// list, and the scroll position is how far the top of the list has moved up out of the viewport.
//
// Only as many row objects exist as can be seen at once (the rows that fit, plus one for the
// partly shown rows at both ends): row index i always uses row object i mod that number. Whenever a
// row object comes to show another index, `onBindRow(rowObject, index)` is called, so everything a
// row shows must follow from its index. Nothing else is rebound while the list scrolls.
//
//   view.onBindRow = [&](rb::GameObject& row, int i) { row.GetComponent<Item>()->Show(i); };
//   view.SetUp(500);          // 500 rows, shown from the top
//   view.JumpToRow(499);      // the last row at the top of the view, as far as the list goes
//   view.ScrollToRow(0, 1.5f);
//
// Positions are clamped to [0, maxScroll()]: a row near the end of the list can only come as far up
// as the end of the list allows. The list scrolls on the unscaled clock, as a phone's lists do,
// so a paused game (a tiny time scale) still scrolls. The event system hands a drag that starts
// over the view to it (BeginDrag / Drag / EndDrag, screen pixels); a drag follows the finger and
// glides on with its speed after release, slowing down until it stops or reaches an end.
#include <functional>
#include <vector>

#include "core/Component.h"
#include "core/Math.h"

namespace rb {

class GameObject;
class RectTransform;

class RecyclingScrollView final : public Cloneable<RecyclingScrollView> {
  public:
    GameObject* rowTemplate = nullptr;
    float rowHeight = 100;
    float spacing = 0;
    // The number of rows of the list; SetUp sets it.
    int totalCount = 0;
    // How much of its speed a gliding list keeps per second (0 to 1).
    float decelerationRate = 0.135f;
    std::function<void(GameObject& row, int index)> onBindRow;
    // Called with the normalised position (x 0, y 1 at the top and 0 at the end of the list)
    // whenever the scroll position changes.
    std::vector<std::function<void(Vec2)>> onValueChanged;

    // The list gets `count` rows (0 or less: none), every row object is bound again, and the view
    // shows the top of the list.
    void SetUp(int count);
    // The view jumps so that row `index` is at its top, as far as the ends allow; a running scroll
    // or glide stops.
    void JumpToRow(int index);
    // The view scrolls to row `index` over `seconds` (ease out), from wherever it is.
    void ScrollToRow(int index, float seconds);
    // A scroll position in canvas units, clamped.
    void SetScrollPosition(float position);

    float scrollPosition() const { return st.scroll; }
    float maxScroll() const;
    // 1 at the top of the list, 0 at its end (1 when the list fits in the view).
    float verticalNormalizedPosition() const;
    bool isScrolling() const { return st.scrolling; }
    bool isDragging() const { return st.dragging; }
    bool isGliding() const { return st.velocity != 0; }
    float rowStride() const { return rowHeight + spacing; }
    // The height of the view in canvas units.
    float viewHeight() const;

    // The row objects made so far (the most rows shown at once, at the latest view height).
    const std::vector<GameObject*>& rowObjects() const { return st.rows; }
    // The data index a row object shows, or -1 while it is hidden.
    int IndexOf(const GameObject& row) const;
    // The first and one past the last index that show at least partly, in order.
    int firstVisibleIndex() const;
    int endVisibleIndex() const;
    // How many times onBindRow has run since the view was made (a measure of rebinding).
    int bindCount() const { return st.binds; }

    // Drags, in screen pixels (the event system calls these).
    void BeginDrag(Vec2 screenPos);
    void Drag(Vec2 screenPos);
    void EndDrag(Vec2 screenPos);

    void Awake() override;
    void Update() override;

  private:
    RectTransform* rect() const;
    // Pixels per canvas unit along the view's height.
    float PixelsPerUnit() const;
    void EnsureRowObjects();
    // Places and binds every row object for the current scroll position.
    void Layout(bool rebindAll);
    void Changed();

    // Working state: a copy of the view starts without rows, at the top.
    struct State {
        std::vector<GameObject*> rows;
        std::vector<int> boundIndex;
        float scroll = 0;
        int binds = 0;
        // Smooth scroll.
        bool scrolling = false;
        float scrollFrom = 0, scrollTo = 0, scrollTime = 0, scrollElapsed = 0;
        // Drag and glide.
        bool dragging = false;
        bool movedThisFrame = false;
        float lastDragY = 0;
        float dragVelocity = 0;
        float velocity = 0;  // canvas units per second
        State() = default;
        State(const State&) {}
        State& operator=(const State&) { return *this; }
    } st;
};

}  // namespace rb
