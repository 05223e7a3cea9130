#pragma once
// ScrollViewItem and ScrollViewPerformanceHelper: rows of a scrolling list that fade themselves out
// while they are off the screen, so that a list's hidden rows cost the renderer nothing. The helper
// listens to its list's scroll position and has every row check itself; a row with a corner on
// the screen is opaque, a row just below or above it (its top-left corner less than a row height
// past the screen's bottom edge) stays opaque so it does not pop in, and any other row is clear.
#include <array>
#include <vector>

#include "core/Core.h"
#include "routine/Behaviour.h"
#include "ui/Rect.h"

namespace rb {
class Camera;
class CanvasGroup;
class RecyclingScrollView;
class RectTransform;
}  // namespace rb

class ScrollViewItem : public rb::Script<ScrollViewItem> {
  public:
    int _SelfIndex = 0;
    float _Height = 0;
    bool isInside = false;
    rb::Rect screenBounds;
    std::array<rb::Vec3, 4> objectCorners{};

    void Start() override;
    // The arguments are the list's position and step; the check does not need them.
    void CheckPosition(float scrollRectPos, float stepVal);
    // Corners of `rect` (bottom-left, top-left, top-right, bottom-right) inside screenBounds, taken
    // through `camera`, or as screen points already when there is none.
    int CountCornersVisibleFrom(const rb::RectTransform& rect, const rb::Camera* camera);
    bool IsVisibleFrom(const rb::RectTransform& rect, const rb::Camera* camera);
    bool IsFullyVisibleFrom(const rb::RectTransform& rect, const rb::Camera* camera);

    rb::CanvasGroup* group() const { return canvasGroup; }

  private:
    rb::CanvasGroup* canvasGroup = nullptr;
    rb::RectTransform* rectTransform = nullptr;
    rb::Camera* camera = nullptr;
    int visibleCorners = 0;
    rb::Vec3 scratch;
};

class ScrollViewPerformanceHelper : public rb::Script<ScrollViewPerformanceHelper> {
  public:
    rb::Transform* _Content = nullptr;
    rb::RecyclingScrollView* _ScrollRect = nullptr;
    float _NormalizedPos = 0;
    float _StepVal = 0;
    std::vector<ScrollViewItem*> _ScrollItems;

    // Bound to the list's value-changed event.
    void OnListScrolled(rb::Vec2 scrollPos);
};
