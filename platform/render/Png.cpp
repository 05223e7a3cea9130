#include "render/Png.h"

#include <stb_image.h>
#include <stb_image_write.h>

namespace rb {

bool WritePng(const std::string& path, const PixelImage& image, std::string& error) {
    if (image.empty() || image.rgba.size() < static_cast<size_t>(image.width) * image.height * 4) {
        error = path + ": no picture to write";
        return false;
    }
    std::vector<uint8_t> rgb(static_cast<size_t>(image.width) * image.height * 3);
    for (size_t i = 0, n = static_cast<size_t>(image.width) * image.height; i < n; ++i)
        for (int c = 0; c < 3; ++c) rgb[i * 3 + c] = image.rgba[i * 4 + c];
    if (!stbi_write_png(path.c_str(), image.width, image.height, 3, rgb.data(), image.width * 3)) {
        error = path + ": cannot write the PNG file";
        return false;
    }
    return true;
}

bool LoadPng(const std::string& path, PixelImage& image, std::string& error) {
    int w = 0, h = 0, n = 0;
    unsigned char* data = stbi_load(path.c_str(), &w, &h, &n, 4);
    if (!data) {
        error = path + ": cannot read the picture (" + std::string(stbi_failure_reason()) + ")";
        return false;
    }
    image.width = w;
    image.height = h;
    image.rgba.assign(data, data + static_cast<size_t>(w) * h * 4);
    stbi_image_free(data);
    return true;
}

}  // namespace rb
