/*
 * Saves a Picture as a PNG and works out the mean colour of a PNG on disk, leaving compression and
 * checksums to zlib and handling the chunks and row filters itself. Saving turns the pixels into
 * unfiltered rows, packs them and wraps them in chunks. Reading goes the other way: it checks the
 * header, joins the packed data, unpacks it to the exact size the header implies, then restores
 * the rows and sums them. Rows must be restored from the top down, because a filter may use the
 * finished row above.
 */
#include "tools/levelart/PngFile.h"

#include <zlib.h>

#include <algorithm>
#include <cstdlib>

#include "platform/files/WholeFile.h"

namespace hg::levelart {
namespace {

// Highest byte first, the order PNG uses: 32 becomes 00 00 00 20. Big32 reads it back.
void PutBig32(std::string& out, uint32_t value) {
    for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<char>(value >> shift));
}

void PutChunk(std::string& out, const char* type, const std::string& data) {
    PutBig32(out, static_cast<uint32_t>(data.size()));
    // Type and data are joined because the checksum covers both, while the length written before
    // them counts the data alone.
    const std::string body = std::string(type, 4) + data;
    out += body;
    PutBig32(out, static_cast<uint32_t>(crc32(0, reinterpret_cast<const Bytef*>(body.data()),
                                              static_cast<uInt>(body.size()))));
}

// The caller makes sure four bytes exist from `at`. The cast to uint8_t matters where char is
// signed: a byte of 0x80 or more would otherwise spread its sign over the higher bits.
uint32_t Big32(const std::string& bytes, size_t at) {
    uint32_t value = 0;
    for (size_t i = 0; i < 4; ++i) value = value << 8 | static_cast<uint8_t>(bytes[at + i]);
    return value;
}

// Picks the neighbour closest to a + b - c, where a is left, b above and c above left. With 10, 20
// and 12 the estimate is 18, the distances are 8, 2 and 6, and b wins. Ties go to a, then b; the
// format fixes that order, so changing it would decode wrong colours.
int Paeth(int a, int b, int c) {
    const int p = a + b - c;
    const int pa = std::abs(p - a), pb = std::abs(p - b), pc = std::abs(p - c);
    if (pa <= pb && pa <= pc) return a;
    return pb <= pc ? b : c;
}

// Undoes one row's filter in place, given the row above (zeros for the first).
bool Unfilter(uint8_t filter, std::string& row, const std::string& above, size_t pixelBytes) {
    for (size_t x = 0; x < row.size(); ++x) {
        // The same channel of the pixel to the left, already restored because the loop runs left
        // to right; the first pixel has no left neighbour and uses 0.
        const int a = x >= pixelBytes ? static_cast<uint8_t>(row[x - pixelBytes]) : 0;
        const int b = static_cast<uint8_t>(above[x]);
        const int c = x >= pixelBytes ? static_cast<uint8_t>(above[x - pixelBytes]) : 0;
        int add = 0;
        switch (filter) {
            case 0:
                break;
            case 1:
                add = a;
                break;
            case 2:
                add = b;
                break;
            case 3:
                // Added as ints, so the sum may pass 255: 200 and 100 give 150.
                add = (a + b) / 2;
                break;
            case 4:
                add = Paeth(a, b, c);
                break;
            default:
                return false;
        }
        // Filters work modulo 256, and the cast back to a byte does the wrapping: 250 + 10 is
        // stored as 4.
        row[x] = static_cast<char>(static_cast<uint8_t>(row[x]) + add);
    }
    return true;
}

}  // namespace

// Clamping the loop bounds does the clipping, so a rectangle partly or wholly outside the picture
// needs no check by the caller, and an empty or reversed one paints nothing.
void Picture::Fill(int x0, int y0, int x1, int y1, Rgb colour) {
    for (int y = std::max(0, y0); y < std::min(height, y1); ++y) {
        for (int x = std::max(0, x0); x < std::min(width, x1); ++x) {
            pixels[static_cast<size_t>(y * width + x)] = colour;
        }
    }
}

std::optional<std::string> SavePng(const Picture& picture, const std::filesystem::path& file) {
    // Each row starts with filter byte 0 (none).
    std::string raw;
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
    // The worst-case size, so the buffer is large enough; compress2 then replaces packedSize with
    // the size really used.
    uLongf packedSize = compressBound(static_cast<uLong>(raw.size()));
    std::string packed(packedSize, '\0');
    if (compress2(reinterpret_cast<Bytef*>(packed.data()), &packedSize,
                  reinterpret_cast<const Bytef*>(raw.data()), static_cast<uLong>(raw.size()),
                  9) != Z_OK) {
        return "the picture could not be compressed";
    }
    // Without this cut the unused zero bytes at the end would go into the IDAT chunk.
    packed.resize(packedSize);

    std::string header;
    PutBig32(header, static_cast<uint32_t>(picture.width));
    PutBig32(header, static_cast<uint32_t>(picture.height));
    // The length is given because the string holds zero bytes, at the first of which a plain
    // literal would end.
    header += std::string("\x08\x02\x00\x00\x00", 5);  // 8-bit RGB, no interlace
    std::string png = "\x89PNG\r\n\x1a\n";
    PutChunk(png, "IHDR", header);
    PutChunk(png, "IDAT", packed);
    PutChunk(png, "IEND", {});

    // An interrupted run leaves the old picture whole rather than half a new one.
    return ReplaceFileAtomically(file, png);
}

// Bytes a pixel takes, by PNG colour type at 8 bits a channel: grey, RGB, grey with alpha and
// RGBA (the sprite writer stores a picture of grey pixels as grey); 0 for any other type.
size_t PixelBytes(uint8_t type) {
    switch (type) {
        case 0:
            return 1;
        case 2:
            return 3;
        case 4:
            return 2;
        case 6:
            return 4;
        default:
            return 0;
    }
}

Loaded<std::array<double, 3>> MeanPngColour(const std::filesystem::path& file) {
    using Mean = Loaded<std::array<double, 3>>;
    const FileRead read = ReadWholeFile(file);
    const std::string name = file.string();
    if (!read) {
        return Mean::Failure(name + ": cannot read it");
    }
    const std::string& png = read.text;
    // 33 bytes are the 8-byte signature and a whole IHDR chunk (4 length, 4 type, 13 data, 4
    // checksum), so the fixed offsets read below lie inside the file.
    if (png.size() < 33 || png.compare(0, 8, "\x89PNG\r\n\x1a\n") != 0 ||
        png.compare(12, 4, "IHDR") != 0) {
        return Mean::Failure(name + ": not a PNG file");
    }
    const uint32_t width = Big32(png, 16), height = Big32(png, 20);
    const auto depth = static_cast<uint8_t>(png[24]), type = static_cast<uint8_t>(png[25]);
    const auto interlace = static_cast<uint8_t>(png[28]);
    // A 0 has to be refused before the pixel loop, which steps by this amount and would otherwise
    // never advance.
    const size_t pixelBytes = PixelBytes(type);
    if (depth != 8 || pixelBytes == 0 || interlace != 0 || width == 0 || height == 0 ||
        width > 8192 || height > 8192) {
        return Mean::Failure(name +
                             ": only 8-bit grey, RGB or their alpha forms without interlacing "
                             "is read");
    }
    std::string packed;
    // A chunk takes 12 bytes besides its data. The loop condition keeps the subtraction below from
    // going under zero, and a chunk that claims more than is left ends the walk. The IDAT parts
    // form one zlib stream, so they are joined before unpacking.
    for (size_t at = 8; at + 12 <= png.size();) {
        const uint32_t length = Big32(png, at);
        if (length > png.size() - at - 12) break;
        if (png.compare(at + 4, 4, "IDAT") == 0) packed += png.substr(at + 8, length);
        at += 12 + length;
    }
    const bool grey = type == 0 || type == 4;
    const bool hasAlpha = type == 4 || type == 6;
    const size_t rowBytes = width * pixelBytes;
    uLongf rawSize = static_cast<uLongf>((rowBytes + 1) * height);
    std::string raw(rawSize, '\0');
    // zlib sets rawSize to what it wrote. Data too long for the buffer fails in the call, and data
    // too short is caught by comparing the sizes, so the row loop can index raw freely.
    if (uncompress(reinterpret_cast<Bytef*>(raw.data()), &rawSize,
                   reinterpret_cast<const Bytef*>(packed.data()),
                   static_cast<uLong>(packed.size())) != Z_OK ||
        rawSize != raw.size()) {
        return Mean::Failure(name + ": its pixel data is damaged");
    }
    std::array<double, 3> sum{};
    double weight = 0;
    std::string above(rowBytes, '\0');
    for (uint32_t y = 0; y < height; ++y) {
        // Each stored row is one filter byte followed by rowBytes of pixels, hence the extra 1.
        std::string row = raw.substr(y * (rowBytes + 1) + 1, rowBytes);
        if (!Unfilter(static_cast<uint8_t>(raw[y * (rowBytes + 1)]), row, above, pixelBytes)) {
            return Mean::Failure(name + ": unknown row filter");
        }
        for (size_t x = 0; x < rowBytes; x += pixelBytes) {
            const double alpha =
                hasAlpha ? static_cast<uint8_t>(row[x + pixelBytes - 1]) / 255.0 : 1;
            // A grey pixel's single value counts for all three channels. Channels are averaged as
            // stored, scaled to 0..1, without conversion to linear light.
            for (size_t k = 0; k < 3; ++k)
                sum[k] += alpha * static_cast<uint8_t>(row[x + (grey ? 0 : k)]) / 255.0;
            weight += alpha;
        }
        // The restored row, not the stored one, is what the next row's filter refers to.
        above = std::move(row);
    }
    // Width and height are at least 1 here, so a zero weight means each alpha was 0, and the
    // division below would have no meaning.
    if (weight <= 0) {
        return Mean::Failure(name + ": every pixel is transparent");
    }
    return {std::array<double, 3>{sum[0] / weight, sum[1] / weight, sum[2] / weight}, {}};
}

}  // namespace hg::levelart
