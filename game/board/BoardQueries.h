#pragma once
// The board questions the match controller answers for the input, the opponent and the tutorials:
// every free line once, the line that joins two poles, whether a rope already lies there, a random
// free line. GameController keeps the lists (_AllPairsInLevel, the opponent's _PairsInLevel) and its
// operations of the same names call these.
#include <vector>

#include "core/Transform.h"
#include "game/board/AdjacentLines.h"

class CaptureArea;

namespace BoardQueries {

// Fills `pairs` with one record per free pole pair of `areas`: the first record met, in area order
// and then line order, for each pair.
void GetAllOpenPairs(const std::vector<CaptureArea*>& areas, std::vector<AdjacentLines*>& pairs);

// The first record of `allPairs` that joins the two poles (in either order), or nullptr when the two
// poles are not neighbours.
AdjacentLines* GetLineForPoints(const std::vector<AdjacentLines*>& allPairs, const rb::Transform* tr1,
                                const rb::Transform* tr2);

// True when the first record of `allPairs` that joins the two poles has a rope; false when it is free
// or no record joins them.
bool LineAlreadyExists(const std::vector<AdjacentLines*>& allPairs, const rb::Transform* start,
                       const rb::Transform* end);

// A uniformly drawn line of `pairsInLevel` that has no rope, or nullptr when every line has one.
AdjacentLines* GetRandomFreePair(const std::vector<AdjacentLines*>& pairsInLevel);

}  // namespace BoardQueries
