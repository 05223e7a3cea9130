#include "game/board/BoardQueries.h"

#include <algorithm>
#include <cstdint>
#include <utility>

#include "core/Random.h"
#include "game/board/CaptureArea.h"

namespace BoardQueries {

namespace {

// A line's two poles in a fixed order: the same key for both records of a shared line.
using PairKey = std::pair<std::uintptr_t, std::uintptr_t>;
PairKey KeyOf(const AdjacentLines& line) {
    const auto a = reinterpret_cast<std::uintptr_t>(line._Pair[0]);
    const auto b = reinterpret_cast<std::uintptr_t>(line._Pair[1]);
    return a < b ? PairKey{a, b} : PairKey{b, a};
}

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
    // The pairs kept so far, sorted, so that a shared line's second record is found by a binary
    // search instead of a pass over every kept line.
    std::vector<PairKey> seen;
    for (CaptureArea* area : areas) {
        if (!area) continue;
        for (AdjacentLines& line : area->_AdjacentLines) {
            if (line.RopeDrawn()) continue;
            if (line._Pair[0] == line._Pair[1]) {
                pairs.clear();
                return OpenPairsByScan(areas, pairs);
            }
            const PairKey key = KeyOf(line);
            const auto at = std::lower_bound(seen.begin(), seen.end(), key);
            if (at != seen.end() && *at == key) continue;
            seen.insert(at, key);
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
