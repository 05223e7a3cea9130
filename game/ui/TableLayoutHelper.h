#pragma once
// TableLayoutHelper: sizes a one-column table to the canvas when it starts: the column is the
// canvas's width less one unit, so full-width bands (the leaderboard's title and header) reach
// both screen edges on any screen shape.
#include "core/Core.h"
#include "routine/Behaviour.h"

namespace rb {
class RectTransform;
class TableLayoutGroup;
}  // namespace rb

class TableLayoutHelper : public rb::Script<TableLayoutHelper> {
  public:
    rb::RectTransform* _Canvas = nullptr;
    rb::TableLayoutGroup* _TableLayout = nullptr;

    void Start() override;
};
