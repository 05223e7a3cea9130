#pragma once
// Mipmap levels of a single-channel image, made on the CPU: a 2x2 average per level down to 1x1,
// the chain OpenGL expects (each level half the one above, rounded down, at least 1). The font
// atlas uploads them itself because a software rasteriser's glGenerateMipmap first compiles a
// shader for the job, which costs more than the whole chain takes here.
//
//   std::vector<rb::MipLevel> chain = rb::MipChainR8(pixels, width, height);  // level 1 onwards
#include <cstdint>
#include <vector>

namespace rb {

struct MipLevel {
    int width = 0, height = 0;
    std::vector<uint8_t> pixels;  // rows of `width` bytes, first row first
};

// Level 1 (half of `width` x `height`) down to 1x1; empty when the image is already 1x1 or has
// fewer than width x height pixels.
std::vector<MipLevel> MipChainR8(const std::vector<uint8_t>& pixels, int width, int height);

}  // namespace rb
