#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include <zlib.h>

#include "board/model/LevelFile.h"
#include "platform/files/WholeFile.h"
#include "support/ScratchFolder.h"
#include "tools/colour/BoardColours.h"
#include "tools/colour/ColourDistance.h"
#include "tools/levelart/PngFile.h"

namespace hg::colour {
namespace {

namespace fs = std::filesystem;

Rgb Hex(unsigned value) {
    return {(value >> 16 & 0xFF) / 255.0, (value >> 8 & 0xFF) / 255.0, (value & 0xFF) / 255.0};
}

struct SharmaPair {
    Lab first, second;
    double deltaE;
};

// Pairs from the test data published with the CIEDE2000 formula (Sharma, Wu and Dalal 2005):
// the hue wrapping round 0/360, grey against colour, and the large differences.
TEST(ColourDistance, MatchesThePublishedCiede2000Data) {
    const SharmaPair pairs[] = {
        {{50, 2.6772, -79.7751}, {50, 0, -82.7485}, 2.0425},
        {{50, 0, 0}, {50, -1, 2}, 2.3669},
        {{50, 2.49, -0.001}, {50, -2.49, 0.0009}, 7.1792},
        {{50, 2.5, 0}, {73, 25, -18}, 27.1492},
        {{50, 2.5, 0}, {56, -27, -3}, 31.9030},
        {{60.2574, -34.0099, 36.2677}, {60.4626, -34.1751, 39.4387}, 1.2644},
        {{22.7233, 20.0904, -46.694}, {23.0331, 14.973, -42.5619}, 2.0373},
        {{2.0776, 0.0795, -1.135}, {0.9033, -0.0636, -0.5514}, 0.9082},
    };
    for (const SharmaPair& pair : pairs) {
        EXPECT_NEAR(DeltaE2000(pair.first, pair.second), pair.deltaE, 5e-5);
        EXPECT_NEAR(DeltaE2000(pair.second, pair.first), pair.deltaE, 5e-5) << "symmetric";
    }
}

TEST(ColourDistance, ConvertsSrgbToLab) {
    const Lab white = ToLab({1, 1, 1});
    EXPECT_NEAR(white.l, 100, 1e-3);
    EXPECT_NEAR(white.a, 0, 1e-3);
    EXPECT_NEAR(white.b, 0, 1e-3);
    const Lab red = ToLab({1, 0, 0});  // the usual sRGB red: L 53.24, a 80.09, b 67.20
    EXPECT_NEAR(red.l, 53.24, 0.01);
    EXPECT_NEAR(red.a, 80.09, 0.02);
    EXPECT_NEAR(red.b, 67.20, 0.02);
}

TEST(ColourDistance, SimulatedDichromatsConfuseTheirOwnPairs) {
    // Greys look the same to everyone: each matrix keeps white white.
    for (Vision vision : kVisions) {
        const Rgb grey = Simulate({0.5, 0.5, 0.5}, vision);
        EXPECT_NEAR(grey.r, 0.5, 2e-3) << VisionName(vision);
        EXPECT_NEAR(grey.b, 0.5, 2e-3) << VisionName(vision);
    }
    // A red and a green of equal lightness: far apart to normal eyes, close without the red or
    // green cones, still apart without the blue ones.
    const Rgb red = Hex(0xC86432), green = Hex(0x6E8C32);
    const auto distance = [&](Vision vision) {
        return DeltaE2000(ToLab(Simulate(red, vision)), ToLab(Simulate(green, vision)));
    };
    EXPECT_GT(distance(Vision::Normal), 25);
    EXPECT_LT(distance(Vision::Protanopia), 12);
    EXPECT_LT(distance(Vision::Deuteranopia), 8);
    EXPECT_GT(distance(Vision::Tritanopia), 20);
    EXPECT_EQ(WorstCase(red, green).vision, Vision::Deuteranopia);
}

// The pairs players mixed up, in the colours they had then, fall under the minimum; pairs that
// players tell apart at a glance stay above it.
TEST(ColourDistance, TheMinimumSeparatesTheMixedUpPairs) {
    const Rgb floor{0.747, 0.782, 0.837};
    EXPECT_LT(WorstCase(Hex(0x56B4E9), Hex(0x0072B2)).deltaE, kMinColourDistance)
        << "light and dark blue";
    EXPECT_LT(WorstCase(Hex(0xD55E00), Hex(0xE69F00)).deltaE, kMinColourDistance)
        << "vermillion and orange";
    EXPECT_LT(WorstCase(Hex(0xF2F2F2), floor).deltaE, kMinColourDistance) << "white on the floor";
    EXPECT_GT(WorstCase(Hex(0xF0E442), Hex(0x0072B2)).deltaE, kMinColourDistance)
        << "yellow and blue";
    EXPECT_GT(WorstCase(Hex(0xD55E00), Hex(0x4D4D4D)).deltaE, kMinColourDistance)
        << "vermillion and graphite";
}

BoardColours Fixture() {
    // 1 and 2 look alike without green cones, 3 is next to the floor's grey; 4 and 5 go with
    // anything.
    return BoardColours({{1, "Vermillion", Hex(0xD55E00)},
                         {2, "Orange", Hex(0xE69F00)},
                         {3, "White", Hex(0xF2F2F2)},
                         {4, "Blue", Hex(0x0072B2)},
                         {5, "Graphite", Hex(0x4D4D4D)}},
                        {0.747, 0.782, 0.837});
}

TEST(BoardColours, FindsTheClosestPairAndTheFloor) {
    const BoardColours colours = Fixture();
    EXPECT_FALSE(colours.FindClash({1, 4, 5}));
    EXPECT_FALSE(colours.FindClash({1, 1, 99})) << "one colour twice, and an id with no colour";
    EXPECT_EQ(colours.FindClashes({3, 1, 2}).size(), 2u) << "the floor's and the oranges'";
    const auto oranges = colours.FindClash({4, 1, 2});
    ASSERT_TRUE(oranges);
    EXPECT_EQ(oranges->first, 1);
    EXPECT_EQ(oranges->second, 2);
    EXPECT_EQ(oranges->closeness.vision, Vision::Deuteranopia);
    const auto floor = colours.FindClash({3});
    ASSERT_TRUE(floor);
    EXPECT_EQ(floor->first, 0);
    EXPECT_EQ(floor->second, 3);
    EXPECT_NE(colours.Describe(*floor).find("the floor and White (3) are"), std::string::npos)
        << colours.Describe(*floor);
}

TEST(BoardColours, FirstFarApartSetKeepsTheOrderAndSkipsWhatClashes) {
    const BoardColours colours = Fixture();
    using Ids = std::vector<int32_t>;
    EXPECT_EQ(colours.FirstFarApartSet({4, 1, 5, 2, 3}, 3), (Ids{4, 1, 5})) << "already apart";
    EXPECT_EQ(colours.FirstFarApartSet({2, 1, 3, 4, 5}, 3), (Ids{2, 4, 5}));
    EXPECT_EQ(colours.FirstFarApartSet({3, 2, 1, 4}, 2), (Ids{2, 4}));
    EXPECT_FALSE(colours.FirstFarApartSet({1, 2, 3, 4, 5}, 4)) << "1 and 2 never go together";
    EXPECT_EQ(colours.FirstFarApartSet({1, 2}, 0), Ids{});
}

TEST(BoardColours, LoadsTheShippedCatalogueAndFloor) {
    const Loaded<BoardColours> loaded = LoadBoardColours(HG_TEST_ASSETS);
    ASSERT_TRUE(loaded.Ok()) << loaded.error;
    EXPECT_GE(loaded.data->Ids().size(), 6u);
    // The generator asks for up to six colours on one board.
    EXPECT_TRUE(loaded.data->FirstFarApartSet(loaded.data->Ids(), 6));
    EXPECT_FALSE(LoadBoardColours(fs::path(HG_TEST_DATA) / "no-such-assets").Ok());
}

// Both ways the assets write a colour, a material without a name, and the floor as its
// sprite's mean colour under the template's tint.
TEST(BoardColours, ReadsTheColoursAsTheAssetsWriteThem) {
    const fs::path assets = testing_support::ScratchFolder("board_colours");
    fs::remove_all(assets);
    const auto write = [&](const std::string& file, const std::string& text) {
        fs::create_directories((assets / file).parent_path());
        ASSERT_FALSE(ReplaceFileAtomically(assets / file, text));
    };
    write("catalogues/ColorConfig.json",
          R"({"colorConfigs": [{"colorId": 1, "material": "materials/a"},
                               {"colorId": 2, "material": "materials/b"}]})");
    write("materials/a.json", R"({"name": "Red", "color": "#FF0000"})");
    // The floor's grey: the sprite's mean, (100, 100, 100) / 255, under the half-grey tint.
    const double grey = 100.0 / 255 * 128 / 255;
    write("materials/b.json", "{\"color\": [" + std::to_string(grey) + ", " + std::to_string(grey) +
                                  ", " + std::to_string(grey) + ", 0.5]}");
    write("templates/Plane.json", R"({"components": [{"type": "SpriteRenderer",
        "fields": {"sprite": "sprites/floor", "color": "#808080"}}]})");
    levelart::Picture floor(4, 2, {200, 100, 0});
    floor.Fill(0, 0, 2, 2, {0, 100, 200});  // half one colour, half the other
    fs::create_directories(assets / "sprites");
    ASSERT_FALSE(levelart::SavePng(floor, assets / "sprites" / "floor.png"));

    const Loaded<BoardColours> loaded = LoadBoardColours(assets);
    ASSERT_TRUE(loaded.Ok()) << loaded.error;
    EXPECT_EQ(loaded.data->Ids(), (std::vector<int32_t>{1, 2}));
    EXPECT_EQ(loaded.data->Describe(1), "Red (1)");
    EXPECT_EQ(loaded.data->Describe(2), "b (2)");
    const auto onTheFloor = loaded.data->FindClash({2});
    ASSERT_TRUE(onTheFloor);
    EXPECT_EQ(onTheFloor->first, 0);
    EXPECT_LT(onTheFloor->closeness.deltaE, 0.05) << "a block of the floor's own colour";

    write("materials/b.json", R"({"color": "blue"})");
    const Loaded<BoardColours> refused = LoadBoardColours(assets);
    ASSERT_FALSE(refused.Ok());
    EXPECT_NE(refused.error.find("b.json: /color"), std::string::npos) << refused.error;
    fs::remove_all(assets);
}

// A PNG of one unfiltered row, as the sprite writer stores a picture: grey pictures as grey.
std::string OneRowPng(uint8_t colourType, uint32_t width, const std::string& pixels) {
    const auto big32 = [](std::string& out, uint32_t value) {
        for (int shift = 24; shift >= 0; shift -= 8)
            out += static_cast<char>(value >> shift & 0xFF);
    };
    const auto chunk = [&](std::string& out, const std::string& type, const std::string& data) {
        big32(out, static_cast<uint32_t>(data.size()));
        out += type + data;
        big32(out, 0);  // the reader does not check the checksum
    };
    std::string header;
    big32(header, width);
    big32(header, 1);
    header += std::string{'\x08', static_cast<char>(colourType), 0, 0, 0};
    const std::string raw = std::string(1, '\0') + pixels;
    uLongf packedSize = compressBound(static_cast<uLong>(raw.size()));
    std::string packed(packedSize, '\0');
    compress(reinterpret_cast<Bytef*>(packed.data()), &packedSize,
             reinterpret_cast<const Bytef*>(raw.data()), static_cast<uLong>(raw.size()));
    packed.resize(packedSize);
    std::string png = "\x89PNG\r\n\x1a\n";
    chunk(png, "IHDR", header);
    chunk(png, "IDAT", packed);
    chunk(png, "IEND", {});
    return png;
}

// The mean colour reads every 8-bit form the sprite writer uses, weighting by alpha; a palette
// picture is refused by name.
TEST(BoardColours, MeanColourReadsGreyRgbAndTheirAlphaForms) {
    const fs::path folder = testing_support::ScratchFolder("png_forms");
    fs::remove_all(folder);
    fs::create_directories(folder);
    const struct {
        const char* name;
        uint8_t type;
        std::string pixels;
        double red, green, blue;
    } cases[] = {
        {"grey", 0, {'\x32', '\x96'}, 100, 100, 100},
        {"grey_alpha", 4, {'\xC8', '\xFF', '\x10', '\x00'}, 200, 200, 200},
        {"rgb", 2, {'\xFF', 0, 0, 0, 0, '\xFF'}, 127.5, 0, 127.5},
        {"rgba", 6, {0, '\xFF', 0, '\xFF', '\xFF', 0, 0, 0}, 0, 255, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path file = folder / (std::string(c.name) + ".png");
        ASSERT_FALSE(ReplaceFileAtomically(file, OneRowPng(c.type, 2, c.pixels)));
        const auto mean = levelart::MeanPngColour(file);
        ASSERT_TRUE(mean.Ok()) << mean.error;
        EXPECT_NEAR((*mean.data)[0] * 255, c.red, 1e-6);
        EXPECT_NEAR((*mean.data)[1] * 255, c.green, 1e-6);
        EXPECT_NEAR((*mean.data)[2] * 255, c.blue, 1e-6);
    }
    const fs::path palette = folder / "palette.png";
    ASSERT_FALSE(ReplaceFileAtomically(palette, OneRowPng(3, 2, {0, 0})));
    const auto refused = levelart::MeanPngColour(palette);
    ASSERT_FALSE(refused.Ok());
    EXPECT_NE(refused.error.find("palette.png: only 8-bit"), std::string::npos) << refused.error;
    fs::remove_all(folder);
}

// Every gate stands out against the wall round it, whatever its colour: its light rim keeps
// the minimum from every wall piece, and the tile of every catalogue colour keeps it from the
// rim, so the gate's colour reads inside its frame. The dark gates in the dark wall are what
// the rim is for: graphite measures 7.6 from the wall, blue 12.4 and steel blue 16.6.
TEST(BoardColours, EveryGateStandsOutAgainstTheWalls) {
    const Loaded<BoardColours> colours = LoadBoardColours(HG_TEST_ASSETS);
    ASSERT_TRUE(colours.Ok()) << colours.error;
    const Loaded<GateSurround> surround = LoadGateSurround(HG_TEST_ASSETS);
    ASSERT_TRUE(surround.Ok()) << surround.error;
    ASSERT_FALSE(surround.data->walls.empty());
    ASSERT_FALSE(surround.data->gates.empty());
    for (const GateLook& gate : surround.data->gates) {
        for (const DrawnPart& wall : surround.data->walls) {
            const Closeness apart = WorstCase(gate.rim, wall.colour);
            EXPECT_GE(apart.deltaE, kMinColourDistance)
                << gate.templatePath << "'s rim and " << wall.templatePath << " under "
                << VisionName(apart.vision);
        }
        for (int32_t id : colours.data->Ids()) {
            const Closeness apart = WorstCase(gate.TileIn(colours.data->MaterialOf(id)), gate.rim);
            EXPECT_GE(apart.deltaE, kMinColourDistance)
                << colours.data->Describe(id) << " inside the rim of " << gate.templatePath
                << " under " << VisionName(apart.vision);
        }
    }
}

std::vector<int32_t> ColourIdsOf(const BoardData& level) {
    std::vector<int32_t> ids;
    for (const ColorBlockGroup& group : level.colorBlockGroups) ids.push_back(group.colorId);
    for (const ColorGate& gate : level.colorGates) ids.push_back(gate.colorId);
    return ids;
}

TEST(BoardColours, EveryShippedLevelKeepsItsColoursApart) {
    const Loaded<BoardColours> colours = LoadBoardColours(HG_TEST_ASSETS);
    ASSERT_TRUE(colours.Ok()) << colours.error;
    const fs::path levels = fs::path(HG_TEST_ASSETS) / "levels";
    const auto index = ReadLevelIndex(levels / "index.json");
    ASSERT_TRUE(index.Ok()) << index.error;
    ASSERT_FALSE(index.data->empty());
    for (const fs::path& file : *index.data) {
        const LevelLoadResult level = LoadLevelFile(file.is_absolute() ? file : levels / file);
        ASSERT_TRUE(level.Ok()) << level.error;
        for (const ColourClash& clash : colours.data->FindClashes(ColourIdsOf(*level.data))) {
            ADD_FAILURE() << file.filename().string() << ": " << colours.data->Describe(clash);
        }
    }
}

}  // namespace
}  // namespace hg::colour
