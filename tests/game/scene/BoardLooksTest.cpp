// The played layout with and without drawn looks: the match simulator turns the looks off, and the
// layout then leaves out the objects that are only looked at, and nothing the match reads.
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "GameSceneFixture.h"
#include "game/board/CaptureArea.h"
#include "game/board/Multiplier.h"
#include "game/scene/BoardArt.h"
#include "game/scene/DrawnLooks.h"
#include "render/MeshRenderer.h"

namespace {

using BoardLooksTest = GameSceneFixture;

// Objects of the played layout by name, and its renderers and advert badge labels.
struct Census {
    std::map<std::string, int> names;
    int renderers = 0;
    int badgeLabels = 0;
};

void Count(rb::Transform& t, Census& c) {
    ++c.names[t.gameObject().name];
    c.renderers += t.gameObject().GetComponent<rb::MeshRenderer>() ? 1 : 0;
    c.badgeLabels += t.gameObject().GetComponent<AdBadgeLabel>() ? 1 : 0;
    for (rb::Transform* child : t.Children()) Count(*child, c);
}

TEST_F(BoardLooksTest, WithoutDrawnLooksOnlyWhatIsLookedAtIsLeftOut) {
    struct Restore {
        ~Restore() { DrawnLooks::SetBuilt(true); }
    } restore;
    Census drawn, bare;
    size_t drawnLines = 0;
    for (bool looks : {true, false}) {
        SCOPED_TRACE(looks ? "drawn" : "not drawn");
        DrawnLooks::SetBuilt(looks);
        // Level 12: 36 poles and an advert multiplier.
        LoadLevel(12);
        Frames(1);
        Census& c = looks ? drawn : bare;
        Count(layout().transform(), c);
        ASSERT_EQ(layout()._Connectors.size(), 36u);
        const size_t lines = gc()._AllPairsInLevel.size();
        if (looks) drawnLines = lines;
        EXPECT_EQ(lines, drawnLines);
        // What the match reads is there either way: the multiplier's value display and its tile.
        for (const char* part : {"Multiplier", "MultiParent", "MultiTxt", "AdImg", "BonusTile"})
            EXPECT_EQ(c.names[part], 1) << part;
        int multipliers = 0;
        for (CaptureArea* area : layout()._Areas) multipliers += area->_Multiplier ? 1 : 0;
        EXPECT_EQ(multipliers, 1);
    }
    // Drawn, every pole has its mesh and the advert badge its plate and texts.
    EXPECT_EQ(drawn.names["Mesh"], 36);
    for (const char* part : {"AdPlate", "AdValue", "AdMark"}) EXPECT_EQ(drawn.names[part], 1) << part;
    EXPECT_EQ(drawn.badgeLabels, 1);
    // Not drawn, none of those, and no other object is missing.
    EXPECT_EQ(bare.names.count("Mesh"), 0u);
    for (const char* part : {"AdPlate", "AdValue", "AdMark"}) EXPECT_EQ(bare.names.count(part), 0u) << part;
    EXPECT_EQ(bare.badgeLabels, 0);
    EXPECT_EQ(drawn.renderers - bare.renderers, 36 + 1);
    for (const auto& [name, n] : drawn.names) {
        if (name != "Mesh" && name != "AdPlate" && name != "AdValue" && name != "AdMark") {
            EXPECT_EQ(bare.names[name], n) << name;
        }
    }
}

}  // namespace
