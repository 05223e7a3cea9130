/*
 * Writes pictures as RGB PNG files and reads pictures back as RGBA. Writing filters the pixels
 * inside their own buffer, compresses the result with stb, frees the pixels, and then emits the
 * signature and the IHDR, IDAT and IEND chunks. The dimensions must be saved before the pixel
 * buffer is dropped, because the header is built after that. Failures are reported through a
 * message that starts with the path.
 */
#include "render/Png.h"

#include <stb_image.h>
#include <stb_image_write.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <memory>

// stb's deflate (compiled in StbImpl.cpp; its header declares it only with the implementation).
extern "C" unsigned char* stbi_zlib_compress(unsigned char* data, int data_len, int* out_len, int quality);

namespace rb {

namespace {

// Can be chained: the inversion on entry undoes the one on the previous return, so passing the CRC
// of the type as crc continues over the data as if both were one block. With n = 0 it returns crc
// unchanged.
uint32_t Crc32(uint32_t crc, const uint8_t* data, size_t n) {
    static const std::array<uint32_t, 256> table = [] {
        std::array<uint32_t, 256> t{};
        for (uint32_t i = 0; i < 256; ++i) {
            uint32_t c = i;
            for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            t[i] = c;
        }
        return t;
    }();
    crc = ~crc;
    for (size_t i = 0; i < n; ++i) crc = table[(crc ^ data[i]) & 0xFF] ^ (crc >> 8);
    return ~crc;
}

// Most significant byte first, as PNG requires: a width of 640 becomes 0, 0, 2, 128.
void Put32(std::string& out, uint32_t v) {
    for (int s = 24; s >= 0; s -= 8) out.push_back(static_cast<char>((v >> s) & 0xFF));
}

// One chunk: length, type, data, CRC of type and data.
bool WriteChunk(std::ofstream& f, const char type[4], const uint8_t* data, size_t n) {
    std::string head;
    Put32(head, static_cast<uint32_t>(n));
    head.append(type, 4);
    uint32_t crc = Crc32(0, reinterpret_cast<const uint8_t*>(type), 4);
    crc = Crc32(crc, data, n);
    std::string tail;
    Put32(tail, crc);
    f.write(head.data(), static_cast<std::streamsize>(head.size()));
    if (n) f.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(n));
    f.write(tail.data(), static_cast<std::streamsize>(tail.size()));
    return static_cast<bool>(f);
}

// Picks whichever of left (a), above (b) and upper left (c) is nearest to a + b - c, with ties
// going to a, then b. For a = 10, b = 20, c = 12, p is 18 and the distances are 8, 2 and 6, so b
// wins. Decoders use the same tie order, so it must not change.
int Paeth(int a, int b, int c) {
    const int p = a + b - c, pa = std::abs(p - a), pb = std::abs(p - b), pc = std::abs(p - c);
    return pa <= pb && pa <= pc ? a : pb <= pc ? b : c;
}

// Turns the RGBA rows of `img` into PNG's filtered RGB scanlines (a filter byte and 3 bytes a
// pixel each) in the same memory: row j's scanline ends before row j + 1's pixels begin. Each row
// takes the filter whose output has the smallest sum of magnitudes (the usual estimate).
size_t FilterInPlace(PixelImage& img) {
    const size_t w = static_cast<size_t>(img.width), h = static_cast<size_t>(img.height);
    const size_t line = w * 3;
    // prev and cur hold unfiltered bytes: the filters predict from the original row above, whose
    // place in px has been overwritten by then. The zeros in prev stand for the row above the
    // first one.
    std::vector<uint8_t> prev(line, 0), cur(line), best(line), trial(line);
    uint8_t* px = img.rgba.data();
    for (size_t j = 0; j < h; ++j) {
        const uint8_t* row = px + j * w * 4;
        for (size_t i = 0; i < w; ++i)
            for (size_t c = 0; c < 3; ++c) cur[i * 3 + c] = row[i * 4 + c];
        long bestSum = -1;
        uint8_t bestType = 0;
        for (uint8_t type = 0; type < 5; ++type) {
            long sum = 0;
            for (size_t i = 0; i < line; ++i) {
                const int a = i >= 3 ? cur[i - 3] : 0, b = prev[i], c = i >= 3 ? prev[i - 3] : 0;
                const int pred = type == 0   ? 0
                                 : type == 1 ? a
                                 : type == 2 ? b
                                 : type == 3 ? (a + b) / 2
                                             : Paeth(a, b, c);
                trial[i] = static_cast<uint8_t>(cur[i] - pred);
                // Read as signed, a residue of 250 is -6 and counts as 6, so small steps down cost
                // as little as small steps up.
                sum += std::abs(static_cast<int8_t>(trial[i]));
            }
            // The strict comparison keeps the lower filter type on a tie. The swap saves a copy;
            // trial is refilled completely by the next type.
            if (bestSum < 0 || sum < bestSum) {
                bestSum = sum;
                bestType = type;
                best.swap(trial);
            }
        }
        // A scanline takes 3w + 1 bytes and a row of pixels 4w, so with w at least 1 the output
        // never overtakes the input. At w = 300, row 0 ends at byte 901 and row 1 is read from
        // byte 1200.
        uint8_t* out = px + j * (line + 1);
        out[0] = bestType;
        std::memcpy(out + 1, best.data(), line);
        prev.swap(cur);
    }
    return h * (line + 1);
}

}  // namespace

bool WritePng(const std::string& path, const PixelImage& image, std::string& error) {
    // The std::move selects the overload below; passing copy as an lvalue would call this function
    // again without end.
    PixelImage copy = image;
    return WritePng(path, std::move(copy), error);
}

bool WritePng(const std::string& path, PixelImage&& image, std::string& error) {
    PixelImage img = std::move(image);
    // The caller's image is emptied here, before the checks, so it is lost on failure too.
    image = PixelImage{};
    if (img.empty() || img.rgba.size() < static_cast<size_t>(img.width) * img.height * 4) {
        error = path + ": no picture to write";
        return false;
    }
    const uint32_t width = static_cast<uint32_t>(img.width), height = static_cast<uint32_t>(img.height);
    const size_t filtered = FilterInPlace(img);
    int zlen = 0;
    std::unique_ptr<unsigned char, decltype(&std::free)> z(
        stbi_zlib_compress(img.rgba.data(), static_cast<int>(filtered), &zlen, 8), &std::free);
    img = PixelImage{};  // the compressed stream is all that is needed now
    if (!z) {
        error = path + ": cannot compress the picture";
        return false;
    }
    std::string ihdr;
    Put32(ihdr, width);
    Put32(ihdr, height);
    ihdr += std::string{8, 2, 0, 0, 0};  // 8 bits a channel, RGB, deflate, adaptive filters, not interlaced
    static const uint8_t kSignature[8] = {137, 80, 78, 71, 13, 10, 26, 10};
    std::ofstream f(path, std::ios::binary | std::ios::trunc);
    f.write(reinterpret_cast<const char*>(kSignature), sizeof kSignature);
    const bool ok = f && WriteChunk(f, "IHDR", reinterpret_cast<const uint8_t*>(ihdr.data()), ihdr.size()) &&
                    WriteChunk(f, "IDAT", z.get(), static_cast<size_t>(zlen)) &&
                    WriteChunk(f, "IEND", nullptr, 0);
    // Closing flushes buffered bytes, so a late write error shows in f only after this; a partly
    // written file is then removed.
    f.close();
    if (!ok || !f) {
        error = path + ": cannot write the PNG file";
        std::remove(path.c_str());
        return false;
    }
    return true;
}

bool LoadPng(const std::string& path, PixelImage& image, std::string& error) {
    int w = 0, h = 0, n = 0;
    // The 4 asks for RGBA whatever the file holds. On failure image keeps its old contents.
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
