#pragma once
// PNG files for screenshots and the image checks of the tests.
#include <string>

#include "render/Renderer.h"

namespace rb {

// Writes `image` as an RGB PNG (alpha dropped: a screenshot is opaque). False with `error` set
// (naming the file) when it cannot be written.
bool WritePng(const std::string& path, const PixelImage& image, std::string& error);
// The same, encoding in `image`'s own memory (it is left empty): besides the picture, it needs only
// the compressed stream, which matters for a full-window screenshot.
bool WritePng(const std::string& path, PixelImage&& image, std::string& error);
// Reads a PNG into RGBA8; false with `error` set (naming the file) on failure.
bool LoadPng(const std::string& path, PixelImage& image, std::string& error);

}  // namespace rb
