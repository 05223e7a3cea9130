#include "game/board/BoardQueries.h"

#include "core/Random.h"
#include "game/board/CaptureArea.h"

namespace BoardQueries {

void GetAllOpenPairs(const std::vector<CaptureArea*>& areas, std::vector<AdjacentLines*>& pairs) {
    pairs.clear();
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
