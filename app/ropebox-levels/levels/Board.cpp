/*
 * Turns a level into plain numbered tables. BoardFromLevel builds the layout in a scratch engine,
 * reads a live copy of it and numbers poles first, then lines by pole index, then areas by line
 * index, so each step relies on the one before. The results are copied out by value, because the
 * engine and its scene are gone when the function returns.
 */
#include "levels/Board.h"

#include <algorithm>
#include <map>

#include "core/Core.h"
#include "game/board/BoardQueries.h"
#include "game/board/CaptureArea.h"
#include "game/board/ConnectorTip.h"
#include "game/board/LevelDetailScript.h"
#include "game/levels/LevelLoader.h"

namespace levels {

// Counts how many areas name each line; the line indices must lie within lines.
int Board::SharedLines() const {
    std::vector<int> uses(lines.size(), 0);
    for (const Area& a : areas)
        for (int l : a.lines) ++uses[static_cast<size_t>(l)];
    return static_cast<int>(std::count_if(uses.begin(), uses.end(), [](int n) { return n >= 2; }));
}

int Board::TotalPlayerValue() const {
    int n = 0;
    for (const Area& a : areas) n += a.playerValue;
    return n;
}

int Board::TotalEnemyValue() const {
    int n = 0;
    for (const Area& a : areas) n += a.enemyValue;
    return n;
}

std::string BoardFromLevel(const std::string& fileName, const LevelData& data, Board& out) {
    rb::Engine engine;
    rb::Scene& scene = engine.ActiveScene();
    LevelLoadResult built = LevelLoader::Build(scene, fileName, data);
    if (!built.Ok()) return built.error;
    rb::GameObject& copy = scene.Instantiate(*built.layout);
    copy.SetActive(true);
    const LevelDetailScript* info = copy.GetComponent<LevelDetailScript>();
    if (!info) return fileName + ": the layout has no LevelDetailScript";

    // Reset only now, so the error returns above leave the caller's board as it was.
    out = Board{};
    out.triangular = info->_IsTriangularArea;
    std::map<const rb::Transform*, int> poleIndex;
    for (size_t i = 0; i < info->_Connectors.size(); ++i) {
        const rb::Transform& t = info->_Connectors[i]->transform();
        poleIndex[&t] = static_cast<int>(i);
        out.poles.push_back(t.position());
    }
    std::vector<AdjacentLines*> all;
    BoardQueries::GetAllOpenPairs(info->_Areas, all);
    auto indexOf = [&](const rb::Transform* t) {
        auto it = poleIndex.find(t);
        // -1 marks an end that is not among the connectors.
        return it == poleIndex.end() ? -1 : it->second;
    };
    for (const AdjacentLines* l : all) out.lines.emplace_back(indexOf(l->_Pair[0]), indexOf(l->_Pair[1]));
    for (const CaptureArea* a : info->_Areas) {
        Board::Area area;
        area.position = a->transform().position();
        for (const AdjacentLines& l : a->_AdjacentLines) {
            for (size_t k = 0; k < all.size(); ++k)
                if (all[k]->IsSame(l)) {
                    // Two areas with a common side find the same k, which is how a shared line
                    // keeps a single number.
                    area.lines.push_back(static_cast<int>(k));
                    break;
                }
        }
        // A stored value of 0 or 1 counts as 2. When both flags are set, the advert branch wins.
        const int multi = std::max(a->_MultiVal, 2);
        if (a->_AdBasedMulti) {
            area.advert = true;
            area.playerValue = multi;
            area.enemyValue = 1;
        } else if (a->_HasMultiplier) {
            area.playerValue = area.enemyValue = multi;
        }
        out.areas.push_back(std::move(area));
    }
    return "";
}

}  // namespace levels
