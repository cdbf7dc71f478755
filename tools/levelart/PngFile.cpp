/*
 * Fills rectangles in a picture and encodes the picture as a PNG. SavePng flattens the pixels into
 * rows, packs them with zlib as one stream and wraps header, data and end mark in checksummed
 * chunks. The whole file is built in memory first, so a failed compression never touches the
 * target.
 */
#include "tools/levelart/PngFile.h"

#include <zlib.h>

#include <algorithm>

#include "platform/files/WholeFile.h"

namespace hg::levelart {
namespace {

// Most significant byte first, as PNG wants it: 0x120 goes out as 00 00 01 20.
void PutBig32(std::string& out, uint32_t value) {
    for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<char>(value >> shift));
}

// The length counts the data alone, but the checksum covers type and data. Exactly four characters
// of `type` are read.
void PutChunk(std::string& out, const char* type, const std::string& data) {
    PutBig32(out, static_cast<uint32_t>(data.size()));
    const std::string body = std::string(type, 4) + data;
    out += body;
    PutBig32(out, static_cast<uint32_t>(crc32(0, reinterpret_cast<const Bytef*>(body.data()),
                                              static_cast<uInt>(body.size()))));
}

}  // namespace

void Picture::Fill(int x0, int y0, int x1, int y1, Rgb colour) {
    // The limits are clamped to the picture, so an empty, inverted or outlying rectangle paints
    // nothing.
    for (int y = std::max(0, y0); y < std::min(height, y1); ++y) {
        for (int x = std::max(0, x0); x < std::min(width, x1); ++x) {
            pixels[static_cast<size_t>(y * width + x)] = colour;
        }
    }
}

std::optional<std::string> SavePng(const Picture& picture, const std::filesystem::path& file) {
    // Each row starts with filter byte 0 (none).
    std::string raw;
    // A 10 x 2 picture takes 2 * (30 + 1) = 62 bytes.
    raw.reserve(static_cast<size_t>(picture.height * (picture.width * 3 + 1)));
    for (int y = 0; y < picture.height; ++y) {
        raw.push_back(0);
        for (int x = 0; x < picture.width; ++x) {
            const Rgb& p = picture.pixels[static_cast<size_t>(y * picture.width + x)];
            raw.push_back(static_cast<char>(p.r));
            raw.push_back(static_cast<char>(p.g));
            raw.push_back(static_cast<char>(p.b));
        }
    }
    // This is the worst case; compress2 replaces it with the size really used, and `packed` is cut
    // to that.
    uLongf packedSize = compressBound(static_cast<uLong>(raw.size()));
    std::string packed(packedSize, '\0');
    if (compress2(reinterpret_cast<Bytef*>(packed.data()), &packedSize,
                  reinterpret_cast<const Bytef*>(raw.data()), static_cast<uLong>(raw.size()),
                  9) != Z_OK) {
        return "the picture could not be compressed";
    }
    packed.resize(packedSize);

    std::string header;
    PutBig32(header, static_cast<uint32_t>(picture.width));
    PutBig32(header, static_cast<uint32_t>(picture.height));
    // The explicit 5 keeps the zero bytes, which would otherwise end the string.
    header += std::string("\x08\x02\x00\x00\x00", 5);  // 8-bit RGB, no interlace
    std::string png = "\x89PNG\r\n\x1a\n";
    PutChunk(png, "IHDR", header);
    PutChunk(png, "IDAT", packed);
    PutChunk(png, "IEND", {});

    // An interrupted run leaves the old picture whole rather than half a new one.
    return ReplaceFileAtomically(file, png);
}

}  // namespace hg::levelart
