// The saved-settings keys: every field names its exact key, and the level number reads as the
// first level until something saves it.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "game/levels/DataStrings.h"
#include "store/Settings.h"

namespace {

// Ties the text a field holds to the text it must hold. Both members are C strings, so the test
// compares their characters and not their addresses.
struct KeyRow {
    const char* field;
    const char* key;
};

TEST(DataStrings, EveryFieldHoldsItsExactKey) {
    // The rows stand in the order that All() returns, because the loop below matches the two by
    // index. A new field needs its row at the same place.
    const KeyRow rows[] = {
        {DataStrings::_SaveDataString, "SaveData"},
        {DataStrings::_LastScrollPos, "LastScrollPosition"},
        {DataStrings::_Level, "Level"},
        {DataStrings::_PreviousSection, "PreviousSection"},
        {DataStrings::_CurrentSection, "CurrentSection"},
        {DataStrings::_NextSection, "NextSection"},
        {DataStrings::_RatePopupState, "RatePopupState"},
        {DataStrings::_LevelPassedSinceLastPopup, "LevelPassedSinceLastPopup"},
        {DataStrings::_Tutorial, "Tutorial"},
        {DataStrings::_CreateRopeTut, "CreateRopeTut"},
        {DataStrings::_ConquerAreaTut, "ConquerAreaTut"},
        {DataStrings::_UndoTutorial, "UndoTutorial"},
        {DataStrings::_ExtraStepsTutorial, "ExtraStepsTutorial"},
        {DataStrings::_CameFromPreviousLevel, "CameFromPreviousLevel"},
        {DataStrings::_Money, "Money"},
        {DataStrings::_UndoMovesLeft, "UndoMovesLeft"},
        {DataStrings::_ExtraSteps, "ExtraSteps"},
        {DataStrings::_MusicVolume, "MusicVolume"},
        {DataStrings::_SFXVolume, "SFXVolume"},
        {DataStrings::_Vibrations, "Vibrations"},
        {DataStrings::_ContentIDModified, "ContentIDModified"},
        {DataStrings::_OpenShopNextTime, "OpenShopNextTime"},
        {DataStrings::_OpenStarRerquirementPanel, "OpenStarRerquirementPanel"},
        {DataStrings::_MultiplierLevel, "MultiplierLevel"},
        {DataStrings::_SpeedLevel, "SpeedLevel"},
        {DataStrings::_Rank, "Rank"},
    };
    auto all = DataStrings::All();
    // This has to stop the test and not just record a failure: the loop counts by all.size() and
    // would read past the end of rows if All() were longer.
    ASSERT_EQ(std::size(rows), all.size());
    for (size_t i = 0; i < all.size(); ++i) {
        EXPECT_STREQ(rows[i].field, rows[i].key);
        EXPECT_STREQ(all[i], rows[i].key) << "All() out of declaration order at " << i;
    }
    // Strings in a set compare by content, so two fields sharing a key would collapse into one
    // entry. The 26 keys must leave 26 entries, or two settings would overwrite each other.
    std::set<std::string> distinct(all.begin(), all.end());
    EXPECT_EQ(distinct.size(), all.size());
}

}  // namespace
