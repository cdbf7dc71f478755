/*
 * Loads a sprite from the bytes of a PNG and an optional JSON settings file beside it. Only the
 * pixel size is taken from the image, out of its header; no pixels are decoded here. Load then
 * reads the settings, checks them against that size and copies them to the sprite. An absent
 * settings file is normal, but one that exists and cannot be read, parsed or fitted to the image
 * fails the whole load.
 */
#include "platform/render/Sprite.h"

#include <array>
#include <optional>

#include "platform/assets/FieldTable.h"
#include "platform/files/WholeFile.h"
#include "platform/json/JsonText.h"

namespace hg {
namespace {

constexpr std::array<unsigned char, 8> kPngSignature = {0x89, 'P',  'N',  'G',
                                                        '\r', '\n', 0x1a, '\n'};
// Signature, then the IHDR chunk: length (4), "IHDR" (4), width (4), height (4).
constexpr size_t kPngHeaderSize = 24;
constexpr uint32_t kLargestSide = 16384;

// Most significant byte first: 00 00 04 38 gives 4 * 256 + 56 = 1080. The cast to unsigned char
// keeps bytes of 0x80 and above from turning negative and overwriting the higher bits. The caller
// must make sure that four bytes exist from `at` on.
uint32_t BigEndian32(const std::string& bytes, size_t at) {
    uint32_t value = 0;
    for (size_t i = 0; i < 4; ++i) value = value << 8 | static_cast<unsigned char>(bytes[at + i]);
    return value;
}

// Reads the size at the fixed offsets of the header. The length test comes first because it keeps
// every later read inside the string; nothing after the first 24 bytes is examined.
std::optional<Vector2Int> PngSize(const std::string& bytes) {
    if (bytes.size() < kPngHeaderSize) return std::nullopt;
    for (size_t i = 0; i < kPngSignature.size(); ++i) {
        if (static_cast<unsigned char>(bytes[i]) != kPngSignature[i]) return std::nullopt;
    }
    // The chunk name follows the 8 signature bytes and the 4 length bytes, hence offset 12.
    if (bytes.compare(12, 4, "IHDR") != 0) return std::nullopt;
    const uint32_t width = BigEndian32(bytes, 16);
    const uint32_t height = BigEndian32(bytes, 20);
    // Tested while still unsigned, so a huge value is rejected here and the casts below cannot
    // overflow.
    if (width == 0 || height == 0 || width > kLargestSide || height > kLargestSide) {
        return std::nullopt;
    }
    return Vector2Int{static_cast<int32_t>(width), static_cast<int32_t>(height)};
}

// The settings a designer may put in the file beside the image.
struct SpriteSettings final {
    Vector2 pivot{0.5f, 0.5f};
    float pixelsPerUnit = 100;
    SpriteBorder border;

    static void Describe(FieldTable<SpriteSettings>& fields) {
        fields.Add("pivot", &SpriteSettings::pivot);
        fields.Add("pixelsPerUnit", &SpriteSettings::pixelsPerUnit);
        fields.Add("border", &SpriteSettings::border);
    }
};

// Why a border does not fit the image (a negative edge, or edges that overlap), or nothing.
std::optional<std::string> BorderProblem(const SpriteBorder& border, Vector2Int size) {
    for (float edge : {border.left, border.bottom, border.right, border.top}) {
        // Written as a negated comparison so that NaN is refused as well.
        if (!(edge >= 0)) return std::string("no edge of the border may be negative");
    }
    // PngSize never returns a side of 0, so a 0 here means that no size was read and there is
    // nothing to compare with. Edges may meet exactly: 60 + 40 fits an image 100 pixels wide.
    if (size.x > 0 && border.left + border.right > static_cast<float>(size.x)) {
        return "left + right is wider than the image (" + std::to_string(size.x) + " pixels)";
    }
    if (size.y > 0 && border.bottom + border.top > static_cast<float>(size.y)) {
        return "bottom + top is taller than the image (" + std::to_string(size.y) + " pixels)";
    }
    return std::nullopt;
}

// Why the settings file, which exists, could not be read.
std::string ReadProblem(const FileRead& read) {
    // Only these two statuses carry an error number worth printing. The caller must deal with
    // Missing beforehand, or it would be described as an irregular file.
    if (read.status == FileReadStatus::CannotOpen || read.status == FileReadStatus::CannotRead) {
        return "cannot be read: " + ErrnoText(read.error);
    }
    return "cannot be read (it is not a regular file)";
}

}  // namespace

void SpriteBorder::Describe(FieldTable<SpriteBorder>& fields) {
    fields.Add("left", &SpriteBorder::left);
    fields.Add("bottom", &SpriteBorder::bottom);
    fields.Add("right", &SpriteBorder::right);
    fields.Add("top", &SpriteBorder::top);
}

std::shared_ptr<Sprite> Sprite::Load(const std::string& contents, const AssetContext& asset) {
    auto sprite = std::make_shared<Sprite>();
    sprite->file = asset.File();
    // A missing image is not a failure here: the sprite keeps its initial pixelSize, and the
    // settings are still read and checked.
    if (!asset.FileMissing()) {
        const auto size = PngSize(contents);
        if (!size) return asset.Fail("not a PNG image (or its size is out of range)");
        sprite->pixelSize = *size;
    }

    auto settingsFile = asset.FullPath();
    // The extension is replaced, not added: hero.png looks for hero.json.
    settingsFile.replace_extension(".json");
    const FileRead read = ReadWholeFile(settingsFile);
    // This must come before the general failure test below, so that a sprite without settings
    // loads with its defaults.
    if (read.status == FileReadStatus::Missing) return sprite;
    const std::string settingsName = asset.Path() + ".json";
    if (!read) return asset.Fail(settingsName + ": " + ReadProblem(read));
    const Loaded<nlohmann::json> json = ParseJsonText(read.text, {.comments = true});
    if (!json.Ok()) return asset.Fail(settingsName + ": " + json.error);
    const AssetContext settingsAsset(asset.Path(), settingsName, settingsFile);
    const auto settings = LoadRecordAsset<SpriteSettings>(*json.data, settingsAsset);
    if (!settings) return asset.Fail(settingsAsset.Error());
    // The negated form turns away NaN along with zero and negative values.
    if (!(settings->pixelsPerUnit > 0)) {
        return asset.Fail(settingsName + ": /pixelsPerUnit: must be greater than 0");
    }
    if (auto misfit = BorderProblem(settings->border, sprite->pixelSize)) {
        return asset.Fail(settingsName + ": /border: " + *misfit);
    }
    // Reached only after every check has passed, so hasSettings is set only for settings that were
    // accepted.
    sprite->pivot = settings->pivot;
    sprite->border = settings->border;
    sprite->pixelsPerUnit = settings->pixelsPerUnit;
    sprite->hasSettings = true;
    return sprite;
}

}  // namespace hg
