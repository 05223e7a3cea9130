// The font atlas's mipmap chain, made on the CPU.
#include <gtest/gtest.h>

#include <vector>

#include "render/Mipmap.h"

namespace {

// One byte per pixel, row after row, all set to the same fill. Both sides are widened to size_t
// before the product, so it is not computed in int.
std::vector<uint8_t> Image(int w, int h, uint8_t fill = 0) {
    return std::vector<uint8_t>(static_cast<size_t>(w) * static_cast<size_t>(h), fill);
}

TEST(MipmapTest, HalvesDownToOnePixelRoundingDownAsOpenGLDoes) {
    struct Case {
        int w, h;
        // Only the levels below the source are listed; the chain leaves the source out, which is
        // why a 1x1 image expects no levels at all.
        std::vector<std::pair<int, int>> levels;
    };
    const Case cases[] = {
        {8, 2, {{4, 1}, {2, 1}, {1, 1}}},
        {5, 3, {{2, 1}, {1, 1}}},
        {1, 4, {{1, 2}, {1, 1}}},
        {1, 1, {}},
    };
    for (const Case& c : cases) {
        auto chain = rb::MipChainR8(Image(c.w, c.h), c.w, c.h);
        // Must stop the test on a mismatch: the loop below indexes the case's list by the chain's
        // length.
        ASSERT_EQ(chain.size(), c.levels.size()) << c.w << "x" << c.h;
        for (size_t i = 0; i < chain.size(); ++i) {
            EXPECT_EQ(chain[i].width, c.levels[i].first) << c.w << "x" << c.h << " level " << i + 1;
            EXPECT_EQ(chain[i].height, c.levels[i].second) << c.w << "x" << c.h << " level " << i + 1;
            EXPECT_EQ(chain[i].pixels.size(), static_cast<size_t>(chain[i].width * chain[i].height));
        }
    }
    // Image(4, 3) holds 12 bytes where 4x4 needs 16, so the input is refused with an empty chain.
    EXPECT_TRUE(rb::MipChainR8(Image(4, 3), 4, 4).empty()) << "fewer pixels than the size says";
}

TEST(MipmapTest, EachPixelAveragesItsBlockAndTheOddEdgeIsNotLost) {
    // 4x2: blocks {0, 255 / 255, 255} and {10, 20 / 30, 41}.
    const std::vector<uint8_t> px = {0, 255, 10, 20, 255, 255, 30, 41};
    auto chain = rb::MipChainR8(px, 4, 2);
    ASSERT_EQ(chain.size(), 2u);
    EXPECT_EQ(chain[0].pixels, (std::vector<uint8_t>{191, 25}));  // 765 / 4 and 101 / 4, rounded
    // The 2x1 level has a single row, so the last step averages two pixels: (191 + 25) / 2 = 108.
    EXPECT_EQ(chain[1].pixels, (std::vector<uint8_t>{108}));

    // A glyph pixel in the last column and row of an odd-sized image still shows one level down.
    auto odd = Image(5, 5);
    odd[4 * 5 + 4] = 255;
    auto oddChain = rb::MipChainR8(odd, 5, 5);
    ASSERT_FALSE(oddChain.empty());
    // 5x5 halves to 2x2. Plain 2x2 blocks would stop at column and row 3 and drop the pixel at (4,
    // 4), so the last block has to take in the odd edge as well.
    EXPECT_GT(oddChain[0].pixels.back(), 0) << "the 5th column and row fold into the last block";
    EXPECT_EQ(oddChain[0].pixels.front(), 0);
}

}  // namespace
