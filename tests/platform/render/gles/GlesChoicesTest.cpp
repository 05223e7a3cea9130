// What the GLES backend decides before it draws: the shadow map's size and whether the GPU is a
// software rasteriser (which picks the edge filter over multisampling).
#include <gtest/gtest.h>

#include "render/gles/GlesRenderer.h"

namespace {

using rb::GlesRenderer;

TEST(GlesChoicesTest, TheShadowMapFollowsTheWindowWithinItsLimits) {
    struct Case {
        int w, h, largest, want;
    };
    const Case cases[] = {
        {540, 960, 2048, 512},     // the default window: half of 960 is 480
        {1080, 1920, 2048, 1024},  // full HD portrait
        {1920, 1080, 2048, 1024},  // landscape: the longer side counts
        {1440, 2560, 2048, 2048},  // 1280 rounds up to 2048
        {3840, 2160, 2048, 2048},  // capped
        {3840, 2160, 1024, 1024},  // a lower cap
        {100, 100, 2048, GlesRenderer::kSmallestShadowMap},
        {1200, 800, 256, GlesRenderer::kSmallestShadowMap},  // never below the smallest
        {1026, 10, 4096, 1024},                              // 513 rounds up to 1024
    };
    for (const Case& c : cases)
        EXPECT_EQ(GlesRenderer::ShadowMapSizeFor(c.w, c.h, c.largest), c.want)
            << c.w << "x" << c.h << " up to " << c.largest;
}

TEST(GlesChoicesTest, SoftwareRasterisersAreKnownByTheirRendererNames) {
    const std::pair<const char*, bool> cases[] = {
        {"llvmpipe (LLVM 15.0.6, 256 bits)", true},
        {"softpipe", true},
        {"Google SwiftShader", true},
        {"ANGLE (Google, Vulkan 1.3.0 (SwiftShader Device (Subzero) (0x0000C0DE)), SwiftShader driver)",
         true},
        {"Apple Software Renderer", true},
        {"Mesa Intel(R) UHD Graphics 620 (KBL GT2)", false},
        {"NVIDIA GeForce RTX 3060/PCIe/SSE2", false},
        {"AMD Radeon RX 6600 (radeonsi, navi23, LLVM 15.0.6, DRM 3.49, 6.1.0)", false},
        {"WebKit WebGL", false},
        {"", false},
    };
    for (const auto& [name, software] : cases) EXPECT_EQ(rb::IsSoftwareRenderer(name), software) << name;
}

}  // namespace
