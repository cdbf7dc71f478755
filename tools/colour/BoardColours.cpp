/*
 * Reads colours out of the asset folder's JSON and sprites and judges which of them are too close
 * to share a board. The loaders follow each catalogue entry to its material or template and stop
 * at the first failure, so a caller gets either the complete data or an error. A loaded
 * BoardColours does not change any more: it answers from its catalogue and the floor's colour,
 * with id 0 standing for the floor. FarApart and FindClashes both measure with WorstCase against
 * kMinColourDistance, and FirstFarApartSet builds on FarApart, so a set it returns has no clash.
 */
#include "tools/colour/BoardColours.h"

#include <algorithm>
#include <cstdio>

#include <nlohmann/json.hpp>

#include "platform/files/WholeFile.h"
#include "platform/json/JsonText.h"
#include "tools/levelart/PngFile.h"

namespace hg::colour {
namespace {

// The parser sees only the text, so the path is put in front of its error here; callers pass these
// errors on as they are.
Loaded<nlohmann::json> ReadJson(const std::filesystem::path& file) {
    const FileRead read = ReadWholeFile(file);
    if (!read) return Loaded<nlohmann::json>::Failure(file.string() + ": cannot read it");
    Loaded<nlohmann::json> parsed = ParseJsonText(read.text);
    if (!parsed.Ok()) return Loaded<nlohmann::json>::Failure(file.string() + ": " + parsed.error);
    return parsed;
}

// A colour as the assets write it: [r, g, b] or [r, g, b, a] from 0 to 1, or "#RRGGBB" or
// "#RRGGBBAA".
std::optional<Rgb> ParseColour(const nlohmann::json& value) {
    // A fourth value, the alpha, is accepted but not used: colours are compared as if opaque.
    if (value.is_array() && (value.size() == 3 || value.size() == 4)) {
        for (size_t i = 0; i < 3; ++i) {
            if (!value[i].is_number()) return std::nullopt;
        }
        return Rgb{value[0].get<double>(), value[1].get<double>(), value[2].get<double>()};
    }
    if (!value.is_string()) return std::nullopt;
    const std::string text = value.get<std::string>();
    // The length check comes before the channels are read, so each offset below lies inside the
    // text.
    if ((text.size() != 7 && text.size() != 9) || text[0] != '#') return std::nullopt;
    unsigned channels[3] = {};
    for (size_t i = 0; i < 3; ++i) {
        // The channels start at offsets 1, 3 and 5, and the width of 2 keeps each read to its own
        // digits: "#FF8000" gives 255, 128 and 0, so about 1, 0.502 and 0.
        if (std::sscanf(text.c_str() + 1 + 2 * i, "%2x", &channels[i]) != 1) return std::nullopt;
    }
    return Rgb{channels[0] / 255.0, channels[1] / 255.0, channels[2] / 255.0};
}

// What an object of a template draws: its sprite, as "sprites/floor", and the tint over it.
struct SpriteLook {
    std::string sprite;
    Rgb tint{1, 1, 1};
};

// The first SpriteRenderer that names a sprite decides the look. Only the object's own components
// are searched, not those of its children.
std::optional<SpriteLook> SpriteLookOf(const nlohmann::json& object) {
    if (!object.is_object() || !object.contains("components")) return std::nullopt;
    for (const nlohmann::json& component : object["components"]) {
        if (component.value("type", "") != "SpriteRenderer") continue;
        const nlohmann::json fields = component.value("fields", nlohmann::json::object());
        // A renderer without a sprite name is passed over, and a later one may still supply the
        // look.
        if (!fields.contains("sprite") || !fields["sprite"].is_string()) continue;
        SpriteLook look{fields["sprite"].get<std::string>()};
        if (fields.contains("color")) {
            const std::optional<Rgb> tint = ParseColour(fields["color"]);
            // A tint that is present but unreadable gives no look at all, so the caller reports an
            // error instead of measuring an untinted sprite. A missing tint stays white, which
            // leaves the sprite's mean as it is.
            if (!tint) return std::nullopt;
            look.tint = *tint;
        }
        return look;
    }
    return std::nullopt;
}

// The sprite's mean colour under the tint.
Loaded<Rgb> MeanColourOf(const std::filesystem::path& assets, const SpriteLook& look) {
    // The sprite name is a path under the assets folder without its extension: "sprites/floor"
    // becomes sprites/floor.png.
    const auto mean = levelart::MeanPngColour(assets / (look.sprite + ".png"));
    if (!mean.Ok()) return Loaded<Rgb>::Failure(mean.error);
    return {Rgb{(*mean.data)[0] * look.tint.r, (*mean.data)[1] * look.tint.g,
                (*mean.data)[2] * look.tint.b},
            {}};
}

// The object of a template's tree with this id, or null.
const nlohmann::json* FindObject(const nlohmann::json& node, std::string_view id) {
    // The search goes depth first and takes a node before its children, so the first match in that
    // order wins. The result points into the tree passed in and is valid only as long as that tree
    // is.
    if (!node.is_object()) return nullptr;
    if (node.value("id", "") == id) return &node;
    if (!node.contains("children") || !node["children"].is_array()) return nullptr;
    for (const nlohmann::json& child : node["children"]) {
        if (const nlohmann::json* found = FindObject(child, id)) return found;
    }
    return nullptr;
}

// The mean colour of what the object with this id draws, in the template of each entry of a
// catalogue ("templates/gates/Gate1_None"), with the template named.
Loaded<std::vector<DrawnPart>> DrawnParts(const std::filesystem::path& assets,
                                          const std::string& catalogue, const std::string& list,
                                          std::string_view id) {
    using Parts = Loaded<std::vector<DrawnPart>>;
    const std::filesystem::path catalogueFile = assets / "catalogues" / (catalogue + ".json");
    const Loaded<nlohmann::json> entries = ReadJson(catalogueFile);
    if (!entries.Ok()) return Parts::Failure(entries.error);
    std::vector<DrawnPart> parts;
    try {
        // A missing list or "template" key makes at() throw, and the catch below turns that into a
        // failure like the others.
        for (const nlohmann::json& entry : entries.data->at(list)) {
            const std::string name = entry.at("template").get<std::string>();
            const std::filesystem::path templateFile = assets / (name + ".json");
            // The tree lives for one turn of the loop. The object found below points into it,
            // while the look holds its own copies.
            const Loaded<nlohmann::json> tree = ReadJson(templateFile);
            if (!tree.Ok()) return Parts::Failure(tree.error);
            const nlohmann::json* object = FindObject(*tree.data, id);
            const std::optional<SpriteLook> look =
                object ? SpriteLookOf(*object) : std::optional<SpriteLook>();
            if (!look) {
                return Parts::Failure(templateFile.string() + ": no object \"" + std::string(id) +
                                      "\" with a SpriteRenderer with a sprite");
            }
            const Loaded<Rgb> mean = MeanColourOf(assets, *look);
            if (!mean.Ok()) return Parts::Failure(mean.error);
            // Each entry adds exactly one part or ends the whole call with a failure, so the
            // result has the catalogue's length and order. LoadGateSurround relies on this to
            // match tiles with rims by index.
            parts.push_back({name, *mean.data});
        }
    } catch (const nlohmann::json::exception& e) {
        return Parts::Failure(catalogueFile.string() + ": " + e.what());
    }
    return {std::move(parts), {}};
}

}  // namespace

BoardColours::BoardColours(std::vector<CatalogueColour> catalogue, Rgb floor)
    : catalogue_(std::move(catalogue)), floor_(floor) {}

// The ids come in the catalogue's order, and an id listed twice comes twice.
std::vector<int32_t> BoardColours::Ids() const {
    std::vector<int32_t> ids;
    for (const CatalogueColour& entry : catalogue_) ids.push_back(entry.colorId);
    return ids;
}

// The result points into catalogue_, or is null for an id that is not there.
const CatalogueColour* BoardColours::Find(int32_t id) const {
    // The catalogue's first entry for an id is the one the game takes.
    for (const CatalogueColour& entry : catalogue_) {
        if (entry.colorId == id) return &entry;
    }
    return nullptr;
}

Rgb BoardColours::ColourOf(int32_t id) const {
    // The id must be 0 or in the catalogue, because Find's result is used without a check.
    // FarApart and FindClashes sort out other ids before they call this.
    return id == 0 ? floor_ : Find(id)->rgb;
}

bool BoardColours::FarApart(int32_t first, int32_t second) const {
    // An id without a catalogue colour has nothing to measure, so it counts as far from
    // everything, in line with FindClashes, which leaves it out.
    if ((first != 0 && !Find(first)) || (second != 0 && !Find(second))) return true;
    // A distance of exactly the minimum is enough here, and FindClashes reports only what is
    // strictly below it, so the two agree at the border.
    return WorstCase(ColourOf(first), ColourOf(second)).deltaE >= kMinColourDistance;
}

std::optional<std::vector<int32_t>> BoardColours::FirstFarApartSet(
    const std::vector<int32_t>& order, size_t count) const {
    std::vector<int32_t> chosen;
    // Depth first in the order's sense; a board has a handful of colours out of a catalogue
    // of about ten, so the search stays small.
    const auto extend = [&](const auto& self, size_t from) -> bool {
        // A count of 0 succeeds at once with an empty set. The lambda gets itself as an argument
        // because it cannot name itself in its own body.
        if (chosen.size() == count) return true;
        for (size_t i = from; i < order.size(); ++i) {
            const int32_t id = order[i];
            if (!FarApart(0, id)) continue;
            bool apart = true;
            // A catalogue colour is at distance 0 from itself, so an id repeated in the order is
            // not chosen a second time.
            for (int32_t other : chosen) apart = apart && FarApart(other, id);
            if (!apart) continue;
            chosen.push_back(id);
            if (self(self, i + 1)) return true;
            // Takes back a choice that led nowhere, so that the next id can be tried in its place.
            // With order 1, 2, 3 and count 2, where only 2 and 3 are far apart, 1 is chosen first,
            // 2 and 3 are both refused beside it, 1 is taken back, and the result is 2, 3.
            chosen.pop_back();
        }
        return false;
    };
    if (!extend(extend, 0)) return std::nullopt;
    return chosen;
}

std::optional<ColourClash> BoardColours::FindClash(const std::vector<int32_t>& ids) const {
    std::vector<ColourClash> clashes = FindClashes(ids);
    if (clashes.empty()) return std::nullopt;
    // FindClashes sorts the closest pair to the front.
    return clashes.front();
}

std::vector<ColourClash> BoardColours::FindClashes(const std::vector<int32_t>& ids) const {
    // The floor goes in first, so it is compared with every colour and is always the first of its
    // pair.
    std::vector<int32_t> shown{0};
    for (int32_t id : ids) {
        // A 0 or a repeated id is dropped, since it would otherwise clash with itself at distance
        // 0.
        if (id != 0 && Find(id) && std::find(shown.begin(), shown.end(), id) == shown.end()) {
            shown.push_back(id);
        }
    }
    std::vector<ColourClash> clashes;
    for (size_t i = 0; i < shown.size(); ++i) {
        // Starting after i takes each pair once: ids 5 and 7 give the pairs 0-5, 0-7 and 5-7.
        for (size_t j = i + 1; j < shown.size(); ++j) {
            const Closeness closeness = WorstCase(ColourOf(shown[i]), ColourOf(shown[j]));
            if (closeness.deltaE < kMinColourDistance) {
                clashes.push_back({shown[i], shown[j], closeness});
            }
        }
    }
    // Pairs at equal distance keep the order in which they were found, so the same ids in the same
    // order give the same first clash.
    std::stable_sort(clashes.begin(), clashes.end(),
                     [](const ColourClash& a, const ColourClash& b) {
                         return a.closeness.deltaE < b.closeness.deltaE;
                     });
    return clashes;
}

std::string BoardColours::Describe(int32_t id) const {
    if (id == 0) return "the floor";
    const CatalogueColour* entry = Find(id);
    // An id outside the catalogue is still described, as "colour (9)" for 9.
    return (entry ? entry->name : std::string("colour")) + " (" + std::to_string(id) + ")";
}

std::string BoardColours::Describe(const ColourClash& clash) const {
    char distance[64];
    std::snprintf(distance, sizeof distance, "%.1f", clash.closeness.deltaE);
    // The minimum goes through int because to_string on a double would write "20.000000".
    return Describe(clash.first) + " and " + Describe(clash.second) + " are " + distance +
           " apart (CIEDE2000) under " + std::string(VisionName(clash.closeness.vision)) +
           ", under the minimum of " + std::to_string(static_cast<int>(kMinColourDistance));
}

Loaded<BoardColours> LoadBoardColours(const std::filesystem::path& assets) {
    const std::filesystem::path catalogueFile = assets / "catalogues" / "ColorConfig.json";
    const Loaded<nlohmann::json> catalogue = ReadJson(catalogueFile);
    if (!catalogue.Ok()) return Loaded<BoardColours>::Failure(catalogue.error);
    std::vector<CatalogueColour> colours;
    try {
        for (const nlohmann::json& entry : catalogue.data->at("colorConfigs")) {
            const std::filesystem::path materialFile =
                assets / (entry.at("material").get<std::string>() + ".json");
            const Loaded<nlohmann::json> material = ReadJson(materialFile);
            if (!material.Ok()) return Loaded<BoardColours>::Failure(material.error);
            // A material without a colour draws white.
            const std::optional<Rgb> rgb = material.data->contains("color")
                                               ? ParseColour((*material.data)["color"])
                                               : Rgb{1, 1, 1};
            // Only a colour that is present but unreadable ends up here, as a missing one has
            // already become white.
            if (!rgb) {
                return Loaded<BoardColours>::Failure(materialFile.string() +
                                                     ": /color: not a colour");
            }
            // A material without a name goes by its file name without the extension.
            colours.push_back({entry.at("colorId").get<int32_t>(),
                               material.data->value("name", materialFile.stem().string()), *rgb});
        }
    } catch (const nlohmann::json::exception& e) {
        return Loaded<BoardColours>::Failure(catalogueFile.string() + ": " + e.what());
    }
    const std::filesystem::path planeFile = assets / "templates" / "Plane.json";
    const Loaded<nlohmann::json> plane = ReadJson(planeFile);
    if (!plane.Ok()) return Loaded<BoardColours>::Failure(plane.error);
    // The floor's renderer must sit on the template's root object: unlike in DrawnParts, the
    // children are not searched.
    const std::optional<SpriteLook> look = SpriteLookOf(*plane.data);
    if (!look) {
        return Loaded<BoardColours>::Failure(planeFile.string() +
                                             ": no SpriteRenderer with a sprite and a colour");
    }
    const Loaded<Rgb> floor = MeanColourOf(assets, *look);
    if (!floor.Ok()) return Loaded<BoardColours>::Failure(floor.error);
    return {BoardColours(std::move(colours), *floor.data), {}};
}

// Unlike ColourOf, this takes any id, and 0 has no special meaning: it is looked up like the rest
// and does not give the floor.
Rgb BoardColours::MaterialOf(int32_t id) const {
    const CatalogueColour* entry = Find(id);
    return entry ? entry->rgb : Rgb{1, 1, 1};
}

// The material tints channel by channel, so white leaves the tile as it is, and a tile channel of
// 0.8 under a material channel of 0.5 is drawn as 0.4.
Rgb GateLook::TileIn(Rgb material) const {
    return {material.r * tile.r, material.g * tile.g, material.b * tile.b};
}

Loaded<GateSurround> LoadGateSurround(const std::filesystem::path& assets) {
    using Surround = Loaded<GateSurround>;
    // Not const, unlike the tiles and rims, so that the list can be moved into the result below.
    auto walls = DrawnParts(assets, "BrickConfig", "brickConfigs", "body");
    if (!walls.Ok()) return Surround::Failure(walls.error);
    const auto tiles = DrawnParts(assets, "GateConfig", "gateConfigs", "body");
    if (!tiles.Ok()) return Surround::Failure(tiles.error);
    // This second pass over the gate catalogue is what makes a template without a rim an error.
    const auto rims = DrawnParts(assets, "GateConfig", "gateConfigs", "rim");
    if (!rims.Ok()) return Surround::Failure(rims.error);
    GateSurround surround{std::move(*walls.data), {}};
    // Both lists follow the catalogue's entries, one a template.
    for (size_t i = 0; i < tiles.data->size(); ++i) {
        const DrawnPart& tile = (*tiles.data)[i];
        surround.gates.push_back({tile.templatePath, tile.colour, (*rims.data)[i].colour});
    }
    return {std::move(surround), {}};
}

}  // namespace hg::colour
