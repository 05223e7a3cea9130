/*
 * Reads the canvas width once at start and sets the table's single column from it.
 */
#include "game/ui/TableLayoutHelper.h"

#include <string>

#include "ui/RectTransform.h"
#include "ui/TableLayoutGroup.h"

void TableLayoutHelper::Start() {
    if (!_Canvas || !_TableLayout) return;
    const float width = _Canvas->rect().width;
    rb::Log::Info("ui", "Width : " + std::to_string(width));
    _TableLayout->SetColumnWidths({width - 1});
}
