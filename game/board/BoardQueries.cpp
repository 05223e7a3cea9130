#include "game/board/BoardQueries.h"

#include <cstdint>

#include "core/Random.h"
#include "game/board/CaptureArea.h"
#include "game/board/LineIndex.h"

namespace BoardQueries {

namespace {

// The plain form: each record against every pair kept so far. Needed when a record joins a pole to
// itself, which any kept line through that pole counts as known.
void OpenPairsByScan(const std::vector<CaptureArea*>& areas, std::vector<AdjacentLines*>& pairs) {
    for (CaptureArea* area : areas) {
        if (!area) continue;
        for (AdjacentLines& line : area->_AdjacentLines) {
            if (line.RopeDrawn()) continue;
            bool known = false;
            for (const AdjacentLines* p : pairs)
                if (p->IsSame(line)) {
                    known = true;
                    break;
                }
            if (!known) pairs.push_back(&line);
        }
    }
}

}  // namespace

void GetAllOpenPairs(const std::vector<CaptureArea*>& areas, std::vector<AdjacentLines*>& pairs) {
    pairs.clear();
    // The pairs kept so far, in a table by pole pair, so that a shared line's second record is
    // found at once instead of by a pass over every kept line. Kept between calls (a level start
    // asks twice, once for each side).
    static PairTable seen;
    size_t records = 0;
    for (const CaptureArea* area : areas)
        if (area) records += area->_AdjacentLines.size();
    seen.Reset(records);
    for (CaptureArea* area : areas) {
        if (!area) continue;
        for (AdjacentLines& line : area->_AdjacentLines) {
            if (line.RopeDrawn()) continue;
            if (line._Pair[0] == line._Pair[1]) {
                pairs.clear();
                return OpenPairsByScan(areas, pairs);
            }
            uint32_t& known = seen.At(line._Pair[0], line._Pair[1]);
            if (known != PairTable::kNone) continue;
            known = 0;
            pairs.push_back(&line);
        }
    }
}

AdjacentLines* GetLineForPoints(const std::vector<AdjacentLines*>& allPairs, const rb::Transform* tr1,
                                const rb::Transform* tr2) {
    for (AdjacentLines* line : allPairs)
        if (line->Contains(tr1, tr2)) return line;
    return nullptr;
}

bool LineAlreadyExists(const std::vector<AdjacentLines*>& allPairs, const rb::Transform* start,
                       const rb::Transform* end) {
    const AdjacentLines* line = GetLineForPoints(allPairs, start, end);
    return line && line->RopeDrawn();
}

AdjacentLines* GetRandomFreePair(const std::vector<AdjacentLines*>& pairsInLevel) {
    std::vector<AdjacentLines*> free;
    for (AdjacentLines* line : pairsInLevel)
        if (!line->RopeDrawn()) free.push_back(line);
    if (free.empty()) return nullptr;
    return free[rb::Random::Range(0, static_cast<int>(free.size()))];
}

}  // namespace BoardQueries
