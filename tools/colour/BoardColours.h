#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "platform/core/Loaded.h"
#include "tools/colour/ColourDistance.h"

// The colours a board shows side by side: each colour id's material colour from the colour
// catalogue, and the floor's, the mean of its sprite. Two of them on one board, or one of them
// and the floor, must stay far enough apart to be told apart at a glance by every player.

namespace hg::colour {

// CIEDE2000, the least over normal vision and the three simulated dichromacies. The pairs that
// players mixed up measure below it: light and dark blue 19.9 (tritanopia), vermillion and
// orange 12.5 (deuteranopia), white on the light floor 11.6 (protanopia); pairs told apart at
// once measure 21 and more.
inline constexpr double kMinColourDistance = 20;

struct CatalogueColour {
    int32_t colorId = 0;
    std::string name;
    Rgb rgb;
};

// Two colours of one board that are too close; an id of 0 stands for the floor.
struct ColourClash {
    int32_t first = 0;
    int32_t second = 0;
    Closeness closeness;
};

class BoardColours final {
  public:
    BoardColours(std::vector<CatalogueColour> catalogue, Rgb floor);

    // Every colour id that the catalogue gives a colour.
    std::vector<int32_t> Ids() const;
    // The closest pair under the minimum among these ids and the floor; none when all are
    // far enough apart. An id without a catalogue colour takes no part (the board then shows
    // the template's own colour).
    std::optional<ColourClash> FindClash(const std::vector<int32_t>& ids) const;
    // Every pair under the minimum, closest first.
    std::vector<ColourClash> FindClashes(const std::vector<int32_t>& ids) const;
    bool FarApart(int32_t first, int32_t second) const;
    // The first `count` ids of `order` (first in the order's sense: the set whose earliest
    // differing id comes first) that are all far apart from each other and from the floor;
    // the first `count` themselves when they are. None when no such set exists.
    std::optional<std::vector<int32_t>> FirstFarApartSet(const std::vector<int32_t>& order,
                                                         size_t count) const;
    // The colour id's material colour; white (what the template draws) for an id without one.
    Rgb MaterialOf(int32_t id) const;
    // "Blue (5)", or "the floor" for 0.
    std::string Describe(int32_t id) const;
    std::string Describe(const ColourClash& clash) const;

  private:
    const CatalogueColour* Find(int32_t id) const;
    Rgb ColourOf(int32_t id) const;

    std::vector<CatalogueColour> catalogue_;
    Rgb floor_;
};

// Reads catalogues/ColorConfig.json, each entry's material and the floor template's sprite
// under the assets folder; an error names the file.
Loaded<BoardColours> LoadBoardColours(const std::filesystem::path& assets);

// The mean colour one object of a template draws: its sprite's mean under its tint.
struct DrawnPart {
    std::string templatePath;  // "templates/gates/Gate1_None"
    Rgb colour;
};

// How one gate template draws a gate: its tile (object "body", tinted by the colour's
// material) inside a light rim (object "rim"), which keeps a dark gate apart from the dark wall.
struct GateLook {
    std::string templatePath;
    Rgb tile;  // the tile's sprite before the material tints it
    Rgb rim;
    // The tile as drawn for a material of this colour.
    Rgb TileIn(Rgb material) const;
};

// What a gate is drawn against and with: the wall pieces round it and each gate template.
struct GateSurround {
    std::vector<DrawnPart> walls;  // the "body" of every brick template of the catalogue
    std::vector<GateLook> gates;   // every gate template of the catalogue
};

// Reads the brick and gate catalogues and their templates; an error names the file, and a gate
// template without a rim is one.
Loaded<GateSurround> LoadGateSurround(const std::filesystem::path& assets);

}  // namespace hg::colour
