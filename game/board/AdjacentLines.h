#pragma once
// AdjacentLines: one line of the board, the place between two neighbouring poles where exactly one
// rope can lie, and which side's rope lies there. A line is unordered: it is identified by its two
// poles whichever comes first. A line that borders two areas exists as two records, one in each
// area, so every claim and every reset visits all areas.
//
// Records are owned by their area (CaptureArea::_AdjacentLines); every other list of lines holds
// pointers to them.
#include <array>

#include "core/Transform.h"

class AdjacentLines {
  public:
    bool claimedByUser = false;
    bool claimedByEnemy = false;
    // The two poles, in the order given at creation.
    std::array<rb::Transform*, 2> _Pair{nullptr, nullptr};

    AdjacentLines() = default;
    AdjacentLines(rb::Transform* a, rb::Transform* b) : _Pair{a, b} {}

    bool RopeDrawn() const { return claimedByUser || claimedByEnemy; }

    // True when the line joins the two poles, in either order.
    bool Contains(const rb::Transform* a1, const rb::Transform* b1) const { return Has(a1) && Has(b1); }
    bool IsTheSamePair(const rb::Transform* start, const rb::Transform* end) const {
        return Contains(start, end);
    }
    // True when `line` joins the same two poles as this one.
    bool IsSame(const AdjacentLines& line) const { return Has(line._Pair[0]) && Has(line._Pair[1]); }

    void ResetAdjacentLine() {
        claimedByUser = false;
        claimedByEnemy = false;
    }

  private:
    bool Has(const rb::Transform* t) const { return _Pair[0] == t || _Pair[1] == t; }
};
