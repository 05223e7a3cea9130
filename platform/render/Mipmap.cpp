#include "render/Mipmap.h"

#include <algorithm>

namespace rb {

namespace {

// The next level of `src`: each pixel averages the 2x2 block above it (rounded to nearest); an odd
// last row or column of the source folds into the block beside it, so no ink is lost at the edges.
MipLevel Halve(const uint8_t* src, int w, int h) {
    MipLevel out;
    out.width = std::max(1, w / 2);
    out.height = std::max(1, h / 2);
    out.pixels.resize(static_cast<size_t>(out.width) * static_cast<size_t>(out.height));
    for (int y = 0; y < out.height; ++y) {
        const int y0 = std::min(2 * y, h - 1);
        const int y1 = (y == out.height - 1) ? h - 1 : std::min(2 * y + 1, h - 1);
        for (int x = 0; x < out.width; ++x) {
            const int x0 = std::min(2 * x, w - 1);
            const int x1 = (x == out.width - 1) ? w - 1 : std::min(2 * x + 1, w - 1);
            unsigned sum = 0, n = 0;
            for (int yy = y0; yy <= y1; ++yy)
                for (int xx = x0; xx <= x1; ++xx) {
                    sum += src[static_cast<size_t>(yy) * static_cast<size_t>(w) + static_cast<size_t>(xx)];
                    ++n;
                }
            out.pixels[static_cast<size_t>(y) * static_cast<size_t>(out.width) + static_cast<size_t>(x)] =
                static_cast<uint8_t>((sum + n / 2) / n);
        }
    }
    return out;
}

}  // namespace

std::vector<MipLevel> MipChainR8(const std::vector<uint8_t>& pixels, int width, int height) {
    std::vector<MipLevel> chain;
    if (width < 1 || height < 1 || pixels.size() < static_cast<size_t>(width) * static_cast<size_t>(height))
        return chain;
    int levels = 0;
    for (int w = width, h = height; w > 1 || h > 1; w = std::max(1, w / 2), h = std::max(1, h / 2)) ++levels;
    chain.reserve(static_cast<size_t>(levels));  // `src` points into the last level: no moves
    const uint8_t* src = pixels.data();
    int w = width, h = height;
    while (w > 1 || h > 1) {
        chain.push_back(Halve(src, w, h));
        src = chain.back().pixels.data();
        w = chain.back().width;
        h = chain.back().height;
    }
    return chain;
}

}  // namespace rb
