// The coin shop: prices and bonuses by level, the buttons against the saved coins, saved levels at
// their limits, the screen on the game scene, and what the upgrades change in play.
#include <gtest/gtest.h>

#include "../board/MatchFixture.h"
#include "game/ui/CoinRewards.h"
#include "game/ui/IncrementalSystem.h"
#include "game/ui/ShopScreen.h"
#include "ui/Button.h"
#include "ui/Text.h"

namespace {

// Exercises the coin shop from its arithmetic up to its effect on a match. The tests write levels
// and coins to the saved settings first, then create the shop or start a level, because the shop
// reads its levels at wake. Purchases change the settings, the price texts and the buttons
// together, and the tests read back all three. The shop tests use a bare scene with hand-made
// buttons and texts, while the scene tests start a level through MatchFixture and follow the coins
// to the HUD counter, the opponent's turn time and the reward for a win.
constexpr float kDt = 1.0f / 60.0f;

// A shop on its own, with one button in each group (the speed group's inside a child) and its texts.
struct ShopFixture : ::testing::Test {
    rb::Engine engine;
    rb::Scene& scene = engine.ActiveScene();
    rb::Button* speedButton = nullptr;
    rb::Button* multiplierButton = nullptr;

    // Installs new in-memory settings, so levels and coins saved by one test can't change the
    // starting prices of the next.
    void SetUp() override {
        rb::ResetServicesForTests();
        rb::Settings::Install(std::make_unique<rb::MemorySettingsBackend>());
    }
    static rb::Settings& Saved() { return rb::Settings::Current(); }

    // Both upgrades share one step, and a price is base + level x step. The tests read the texts
    // straight after this returns, without running a frame, so the references and prices have to
    // be set in the AddComponent callback; setting them on the returned shop would be too late.
    IncrementalSystem& Make(int speedBase, int multiplierBase, int step = 100) {
        rb::GameObject& speedGroup = scene.CreateGameObject("SpeedBtn");
        // This button sits on a child of the group while the multiplier's is on the group object
        // itself, so the shop has to find a button in both places.
        speedButton = &scene.CreateGameObject("Inner", &speedGroup.transform()).AddComponent<rb::Button>();
        rb::GameObject& multiGroup = scene.CreateGameObject("MultiplierBtn");
        multiplierButton = &multiGroup.AddComponent<rb::Button>();
        auto text = [&](const char* name) { return &scene.CreateGameObject(name).AddComponent<rb::Text>(); };
        rb::Text* speedLevel = text("SpeedLevel");
        rb::Text* speedPrice = text("SpeedPrice");
        rb::Text* multiLevel = text("MultiLevel");
        rb::Text* multiPrice = text("MultiPrice");
        return scene.CreateGameObject("Shop").AddComponent<IncrementalSystem>([&](IncrementalSystem& s) {
            s._SpeedBtn = &speedGroup;
            s._MultiplierBtn = &multiGroup;
            s._IncrementedSpeedText = speedLevel;
            s._SpeedCoinRequiredText = speedPrice;
            s._IncrementedMultiplierText = multiLevel;
            s._MultiplierCoinRequiredText = multiPrice;
            s._SpeedBaseCoinReq = speedBase;
            s._MultiplierBaseCoinReq = multiplierBase;
            s._SpeedCoinIncrement = step;
            s._MultiplierCoinIncrement = step;
        });
    }
    // Reads the saved total, not a text or a shop member, so a purchase counts here once it has
    // been written to the settings.
    int Coins() { return Saved().GetInt(DataStrings::_Money, 0); }
};

// With base 0 and step 100 the price goes 0, 100, 200 as the level goes 0, 1, 2.
TEST_F(ShopFixture, FreeFirstLevelThenThePriceGrowsByItsStep) {
    IncrementalSystem& shop = Make(0, 0);
    EXPECT_EQ(shop._SpeedCoinRequiredText->text(), "0");
    EXPECT_TRUE(speedButton->interactable()) << "a free upgrade needs no coins";
    shop.IncrementSpeed();
    EXPECT_EQ(shop.SpeedLevel(), 1);
    EXPECT_EQ(shop._SpeedCoinRequiredText->text(), "100");
    EXPECT_FALSE(speedButton->interactable());
    // The coins are written behind the shop's back, so its button stays off until
    // UpdateButtonStates compares the price with the saved total again.
    Saved().SetInt(DataStrings::_Money, 100);
    shop.UpdateButtonStates();
    shop.IncrementSpeed();
    EXPECT_EQ(Coins(), 0);
    EXPECT_EQ(shop._SpeedCoinRequiredText->text(), "200");
    EXPECT_EQ(shop._IncrementedSpeedText->text(), "LVL.2");
    EXPECT_EQ(Saved().GetInt(DataStrings::_SpeedLevel, 0), 2);
    // Speed gains 0.1 per level, so two levels give 0.2.
    EXPECT_NEAR(shop.CurrentSpeedIncrease(), 0.2f, 1e-6f);
}

// Speed costs 50 + 3 x 100 = 350 and the multiplier 20 + 2 x 100 = 220. The bonuses differ per
// level: 0.1 for speed, giving 0.3, and 0.2 for the multiplier, giving 0.4.
TEST_F(ShopFixture, SavedLevelsSetThePricesAndBonusesAtWake) {
    Saved().SetInt(DataStrings::_SpeedLevel, 3);
    Saved().SetInt(DataStrings::_MultiplierLevel, 2);
    IncrementalSystem& shop = Make(50, 20);
    EXPECT_EQ(shop._SpeedCoinRequiredText->text(), "350");
    EXPECT_EQ(shop._IncrementedSpeedText->text(), "LVL.3");
    EXPECT_NEAR(shop.CurrentSpeedIncrease(), 0.3f, 1e-6f);
    EXPECT_EQ(shop._MultiplierCoinRequiredText->text(), "220");
    EXPECT_NEAR(shop.CurrentMultiplier(), 0.4f, 1e-6f);
    // The static factors are 1 + bonus, which lets play code scale by them without holding a shop.
    EXPECT_NEAR(IncrementalSystem::SpeedFactor(), 1.3f, 1e-6f);
    EXPECT_NEAR(IncrementalSystem::CoinFactor(), 1.4f, 1e-6f);
}

TEST_F(ShopFixture, OnlyWhatTheCoinsCoverCanBeBought) {
    Saved().SetInt(DataStrings::_Money, 250);
    Saved().SetInt(DataStrings::_SpeedLevel, 1);
    Saved().SetInt(DataStrings::_MultiplierLevel, 2);
    IncrementalSystem& shop = Make(100, 100);  // speed 200, multiplier 300
    EXPECT_TRUE(speedButton->interactable());
    EXPECT_FALSE(multiplierButton->interactable());
    // The multiplier's button is off; a call that gets through anyway buys nothing.
    shop.IncrementMultiplier();
    EXPECT_EQ(Coins(), 250);
    EXPECT_EQ(shop.MultiplierLevel(), 2);
    // Pays 200 of the 250 coins. The next speed level costs 300, so the remaining 50 cover neither
    // upgrade, and both buttons go off without a separate call to UpdateButtonStates.
    shop.IncrementSpeed();
    EXPECT_EQ(Coins(), 50);
    EXPECT_FALSE(speedButton->interactable());
    EXPECT_FALSE(multiplierButton->interactable());
}

struct SavedLimitCase {
    int savedLevel;
    int level;  // the level the shop uses
    const char* price;
    bool logged;  // the bad value is reported with the file and the key
};

class SavedLevelLimitTest : public ShopFixture, public ::testing::WithParamInterface<SavedLimitCase> {};

TEST_P(SavedLevelLimitTest, OutOfRangeLevelsAreReportedAndLimited) {
    const SavedLimitCase c = GetParam();
    Saved().SetInt(DataStrings::_SpeedLevel, c.savedLevel);
    // With the largest coin total, a button that is off can't be blamed on the price, so it must
    // come from the level limit.
    Saved().SetInt(DataStrings::_Money, UIManager::kMaxCoins);
    // The capture has to exist before Make, since the saved level is read and reported while the
    // shop is being created.
    rb::LogCapture log;
    IncrementalSystem& shop = Make(10, 10, 10);
    EXPECT_EQ(shop.SpeedLevel(), c.level);
    EXPECT_EQ(shop._SpeedCoinRequiredText->text(), c.price);
    // Compares for equality, so a valid level that gets reported fails as well as a bad one that
    // doesn't.
    EXPECT_EQ(log.Contains("memory: SpeedLevel: saved value " + std::to_string(c.savedLevel)), c.logged);
    // At the top level even all the coins buy nothing more.
    const bool top = c.level == IncrementalSystem::kMaxUpgradeLevel;
    EXPECT_EQ(speedButton->interactable(), !top);
    shop.IncrementSpeed();
    EXPECT_EQ(shop.SpeedLevel(), top ? c.level : c.level + 1);
    EXPECT_LE(shop.SpeedLevel(), IncrementalSystem::kMaxUpgradeLevel);
}

// Base and step are 10, so level 0 costs 10 and level 998 costs 10 + 998 x 10 = 9990. From 998 one
// purchase still works and reaches 999, where the price text turns to MAX.
INSTANTIATE_TEST_SUITE_P(Limits, SavedLevelLimitTest,
                         ::testing::Values(SavedLimitCase{-4, 0, "10", true},
                                           SavedLimitCase{998, 998, "9990", false},
                                           SavedLimitCase{999, 999, "MAX", false},
                                           SavedLimitCase{2147483647, 999, "MAX", true}));

TEST_F(ShopFixture, ABadCoinTotalReadsAsItsLimit) {
    Saved().SetInt(DataStrings::_Money, -30);
    rb::LogCapture log;
    // The speed upgrade is free here, so the multiplier's price of 10 is what shows that -30 coins
    // count as 0.
    Make(0, 10);
    EXPECT_FALSE(multiplierButton->interactable());
    EXPECT_TRUE(log.Contains("Money: saved value -30"));
    EXPECT_EQ(IncrementalSystem::SavedCoins(), 0);
}

TEST(ShopScreenTest, FactorsShowOneOrTwoDecimals) {
    EXPECT_EQ(ShopScreen::FactorText(1), "x1.0");
    EXPECT_EQ(ShopScreen::FactorText(1.3f), "x1.3");
    EXPECT_EQ(ShopScreen::FactorText(1.25f), "x1.25");
    // Adding 0.1f three times leaves a small float error, which must not show up as a second
    // decimal.
    EXPECT_EQ(ShopScreen::FactorText(0.1f + 0.1f + 0.1f + 1), "x1.3");
}

// On the game scene.
using ShopSceneTest = MatchFixture;

TEST_F(ShopSceneTest, TheCoinPillOpensTheShopAndAPurchaseGoesThroughTheCounter) {
    Saved().SetInt(DataStrings::_Money, 100);
    StartLevel(3);
    ShopScreen& screen = *ShopScreen::Instance();
    IncrementalSystem& shop = *IncrementalSystem::Instance();
    EXPECT_FALSE(screen.IsOpen());
    screen.Open();
    EXPECT_TRUE(screen.IsOpen());
    EXPECT_EQ(screen._CoinsText->text(), "100");
    EXPECT_EQ(screen._SpeedBonusText->text(), "x1.0  >  x1.1");
    // Taken before the purchase, because buying raises the price at once.
    const float price = shop.SpeedPrice();
    screen.BuySpeed();
    EXPECT_EQ(hud()._CoinsTxt->text(), std::to_string(100 - static_cast<int>(price)));
    EXPECT_EQ(screen._CoinsText->text(), hud()._CoinsTxt->text());
    EXPECT_EQ(screen._SpeedBonusText->text(), "x1.1  >  x1.2");
    // The "UPGRADED!" badge goes after a second of game time.
    EXPECT_TRUE(Active(screen._SpeedUpgraded));
    RunSeconds(0.9f);
    EXPECT_TRUE(Active(screen._SpeedUpgraded));
    RunSeconds(0.2f);
    EXPECT_FALSE(Active(screen._SpeedUpgraded));
    screen.Close();
    EXPECT_FALSE(screen.IsOpen());
}

// The speed upgrade: the opponent's whole turn (its wait and its pull) runs 1 + bonus times quicker,
// with the same random draws.
TEST_F(ShopSceneTest, SpeedMakesTheOpponentsTurnQuicker) {
    // Plays the player's move at the given speed level and returns how long the opponent then
    // holds the turn, in game time. The seed is set again on each call so both runs draw the same
    // numbers.
    auto replyTime = [&](int speedLevel) {
        Saved().SetInt(DataStrings::_SpeedLevel, speedLevel);
        rb::Random::InitState(7);
        StartLevel(2);
        AIController::Instance()->_DrawDelay = {1, 1};
        Record(*gc()._AllPairsInLevel[0], true);
        engine.Frame(kDt);
        EXPECT_EQ(gc()._Turn, DrawTurn::Enemy);
        const float start = rb::Time::time();
        // The cap of 1000 frames, about 16.7 seconds, ends the loop if the turn never comes back.
        int frames = 0;
        while (gc()._Turn == DrawTurn::Enemy && frames++ < 1000) engine.Frame(kDt);
        return rb::Time::time() - start;
    };
    const float normal = replyTime(0);
    const float fast = replyTime(10);  // bonus 1: twice as quick
    EXPECT_GT(normal, 1.4f);
    // Eight frames, about 0.13 s, are taken off both times as a part that doesn't speed up. A
    // normal turn of 1.5 s should then shrink to about (1.5 - 0.13) / 2 + 0.13 = 0.82 s, give or
    // take 0.25.
    EXPECT_NEAR(fast - kDt * 8, (normal - kDt * 8) / 2, 0.25f) << normal << " " << fast;
    EXPECT_LT(fast, normal * 0.65f);
}

// The multiplier upgrade: a won level pays its coins times 1 + bonus.
TEST_F(ShopSceneTest, MultiplierRaisesAWinsCoins) {
    Saved().SetInt(DataStrings::_MultiplierLevel, 3);
    StartLevel(1);
    const CoinRewards& rewards = *CoinRewards::Instance();
    // Level 3 gives a bonus of 0.6, so the factor is 1.6, written as 16 / 10 to stay in whole
    // coins.
    EXPECT_EQ(rewards.WinReward(), rewards._CoinsForWin * 16 / 10);
    // The total before play is the baseline. The points are expected at their plain rate, and the
    // multiplier is already inside WinReward.
    const int before = Saved().GetInt(DataStrings::_Money, 0);
    PlayLevelOneToAWin();
    RunSeconds(3);
    // Three points for the player and the win.
    EXPECT_EQ(Saved().GetInt(DataStrings::_Money, 0),
              before + 3 * rewards._CoinsPerPoint + rewards.WinReward());
    EXPECT_EQ(hud()._CoinsTxt->text(), std::to_string(Saved().GetInt(DataStrings::_Money, 0)));
}

}  // namespace
