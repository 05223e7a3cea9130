#pragma once
// TableLayoutGroup: places the active children of its object in a table, top down: child k goes to
// column k mod C and row k / C, with C = the number of column widths. Each child is stretched to its
// column's width and keeps its own height; a row is as high as its tallest cell, at least
// minimumRowHeight; cellSpacing separates columns and rows. Cells are pinned to the table's
// top-left corner (canvas units). The table lays out when it starts and whenever its columns are
// set; call Layout() after adding or resizing children later.
#include <vector>

#include "core/Component.h"

namespace rb {

class TableLayoutGroup final : public Cloneable<TableLayoutGroup> {
  public:
    float minimumRowHeight = 0;
    float cellSpacing = 0;

    const std::vector<float>& columnWidths() const { return widths; }
    void SetColumnWidths(std::vector<float> columns);
    // The height of the table laid out by the last Layout().
    float height() const { return laidOutHeight; }

    void Layout();
    void Start() override { Layout(); }

  private:
    std::vector<float> widths;
    float laidOutHeight = 0;
};

}  // namespace rb
