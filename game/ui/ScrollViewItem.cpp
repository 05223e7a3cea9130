/*
 * Sets each row's canvas group to alpha 1 or 0 as its list scrolls. OnListScrolled passes the
 * event to the items, and CheckPosition counts the corners on the screen, then reads the top-left
 * corner that the count left in objectCorners. Start has to run first: it finds the group and the
 * rectangle, and stores the row height and screen bounds used by later checks.
 */
#include "game/ui/ScrollViewItem.h"

#include "physics/Camera.h"
#include "physics/Screen.h"
#include "ui/CanvasGroup.h"
#include "ui/RectTransform.h"
#include "ui/RecyclingScrollView.h"

void ScrollViewItem::Start() {
    canvasGroup = gameObject().GetComponent<rb::CanvasGroup>();
    if (!canvasGroup) canvasGroup = &gameObject().AddComponent<rb::CanvasGroup>();
    rectTransform = gameObject().GetComponent<rb::RectTransform>();
    camera = nullptr;
    _SelfIndex = transform().GetSiblingIndex() + 1;
    _Height = rectTransform ? rectTransform->rect().height : 0;
    screenBounds =
        rb::Rect(0, 0, static_cast<float>(rb::Screen::width()), static_cast<float>(rb::Screen::height()));
}

int ScrollViewItem::CountCornersVisibleFrom(const rb::RectTransform& rect, const rb::Camera* cam) {
    rect.GetWorldCorners(objectCorners);
    visibleCorners = 0;
    for (rb::Vec3& corner : objectCorners) {
        scratch = cam ? cam->WorldToScreenPoint(corner) : corner;
        // Written back in place, so objectCorners holds screen points afterwards; CheckPosition
        // depends on that.
        corner = scratch;
        if (screenBounds.Contains({scratch.x, scratch.y})) ++visibleCorners;
    }
    return visibleCorners;
}

bool ScrollViewItem::IsVisibleFrom(const rb::RectTransform& rect, const rb::Camera* cam) {
    return CountCornersVisibleFrom(rect, cam) > 0;
}

bool ScrollViewItem::IsFullyVisibleFrom(const rb::RectTransform& rect, const rb::Camera* cam) {
    return CountCornersVisibleFrom(rect, cam) == 4;
}

void ScrollViewItem::CheckPosition(float /*scrollRectPos*/, float /*stepVal*/) {
    if (!gameObject().activeInHierarchy() || !rectTransform || !canvasGroup) return;
    const int count = CountCornersVisibleFrom(*rectTransform, camera);
    isInside = count > 0;
    const float topLeftY = objectCorners[1].y;
    // With a row height of 100 and a screen 1920 high, a top-left corner above 0 and below 2020
    // keeps the row opaque even when no corner was counted.
    const bool nearScreen = topLeftY > 0 && topLeftY < _Height + static_cast<float>(rb::Screen::height());
    canvasGroup->SetAlpha(count > 0 || nearScreen ? 1.0f : 0.0f);
}

void ScrollViewPerformanceHelper::OnListScrolled(rb::Vec2 /*scrollPos*/) {
    if (_ScrollRect) _NormalizedPos = 1 - _ScrollRect->verticalNormalizedPosition();
    const int children = _Content ? _Content->childCount() : 0;
    // Empty or absent content gives a step of 0 instead of a division by zero.
    _StepVal = children > 0 ? 1.0f / static_cast<float>(children) : 0;
    for (ScrollViewItem* item : _ScrollItems)
        if (item) item->CheckPosition(_NormalizedPos, _StepVal);
}
