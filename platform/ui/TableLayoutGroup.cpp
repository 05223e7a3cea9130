/*
 * Places the active cells row by row from the top-left corner. Each row is passed over twice,
 * first to find its height and then to place its cells, because the next row's top depends on the
 * tallest cell.
 */
#include "ui/TableLayoutGroup.h"

#include <algorithm>

#include "core/GameObject.h"
#include "core/Transform.h"
#include "ui/RectTransform.h"

namespace rb {

void TableLayoutGroup::SetColumnWidths(std::vector<float> columns) {
    widths = std::move(columns);
    if (gameObject().activeInHierarchy()) Layout();
}

void TableLayoutGroup::Layout() {
    // Reset first, so a table without columns reports height 0.
    laidOutHeight = 0;
    if (widths.empty()) return;
    std::vector<RectTransform*> cells;
    for (Transform* child : transform().Children())
        if (child->gameObject().activeSelf())
            if (RectTransform* rt = child->gameObject().GetComponent<RectTransform>()) cells.push_back(rt);
    const size_t columns = widths.size();
    float top = 0;
    for (size_t rowStart = 0; rowStart < cells.size(); rowStart += columns) {
        // The last row may be short.
        const size_t rowEnd = std::min(cells.size(), rowStart + columns);
        float rowHeight = minimumRowHeight;
        for (size_t i = rowStart; i < rowEnd; ++i) rowHeight = std::max(rowHeight, cells[i]->sizeDelta().y);
        float x = 0;
        for (size_t i = rowStart; i < rowEnd; ++i) {
            RectTransform& cell = *cells[i];
            const float w = widths[i - rowStart];
            cell.SetAnchors({0, 1}, {0, 1});
            cell.SetPivot({0, 1});
            cell.SetSizeDelta({w, cell.sizeDelta().y});
            // The y axis points up, so lower rows get negative positions.
            cell.SetAnchoredPosition({x, -top});
            x += w + cellSpacing;
        }
        top += rowHeight + cellSpacing;
    }
    // Drops the gap after the last row: heights 40 and 60 with spacing 10 give 120 - 10 = 110.
    // Without cells, the maximum keeps the height at 0.
    laidOutHeight = std::max(0.0f, top - cellSpacing);
}

}  // namespace rb
