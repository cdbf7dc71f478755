/*
 * Loads the designers' catalogues of blocks, bricks, gates and colours and answers lookups in
 * them. RegisterCatalogueAssets ties the catalogue types to their loaders; a loader reads the
 * record, then refuses it if an entry lacks its template or, for colours, its material. The
 * Describe functions tell the field tables which names in the file belong to which members.
 * Lookups scan the entries in list order and give back a pointer into the catalogue or null, so a
 * caller has to allow for a key that no entry holds.
 */
#include "board/Catalogues.h"

#include <string>

#include "platform/assets/FieldTable.h"
#include "platform/assets/Resources.h"
#include "platform/assets/Template.h"
#include "platform/core/Format.h"
#include "platform/core/Log.h"
#include "platform/render/Material.h"

namespace hg {
namespace {

// The three placement types inherit both fields from TransformConfig but need a field table of
// their own type. A pointer to a base member also fits the derived type, so this one body serves
// them all.
template <class Config>
void DescribePlacement(FieldTable<Config>& fields) {
    fields.Add("rotation", &TransformConfig::rotation);
    fields.Add("offset", &TransformConfig::offset);
}

// The first entry whose keys match, so a catalogue with a repeated key always yields the
// entry the designer wrote first.
template <class Entry, class Matches>
const Entry* FirstMatching(const std::vector<Entry>& entries, Matches matches) {
    // The pointer leads into the caller's vector: it holds as long as the catalogue lives and its
    // entries are not added to or removed.
    for (const Entry& entry : entries) {
        if (matches(entry)) return &entry;
    }
    return nullptr;
}

// A board object turns only about z. A turn about x or y that a designer entered would vanish
// unseen, so the catalogue says which entries hold one, in one line when it is read (a
// catalogue is read once a run).
template <class Entry>
void ReportTurnsOffThePlane(const std::vector<Entry>& list, const AssetContext& asset,
                            std::string_view arrayName) {
    std::string entries;
    for (size_t i = 0; i < list.size(); ++i) {
        const Vector3 turn = list[i].transform.rotation;
        // A turn of (0, 0, 90) is in order and passes; (90, 0, 0) is listed, with its z as well,
        // so the designer can find the entry by its numbers.
        if (turn.x == 0 && turn.y == 0) continue;
        entries += Format("{0}/{1}/{2}/transform/rotation ({3}, {4}, {5})",
                          entries.empty() ? "" : ", ", arrayName, i, turn.x, turn.y, turn.z);
    }
    // The report is a message and not a refusal: the catalogue still loads, and its entries keep
    // the turns as written.
    if (entries.empty()) return;
    Log::Error(asset.File() + ": a board object turns only about z; the x and y turns of " +
               entries + " are not used");
}

// An entry without a template would only show up as a missing object on some board much
// later; refusing the catalogue names the entry while the designer is looking at it.
template <class Catalogue, class Entry>
std::shared_ptr<Catalogue> LoadTemplateCatalogue(const nlohmann::json& json,
                                                 const AssetContext& asset,
                                                 std::vector<Entry> Catalogue::*entries,
                                                 std::string_view arrayName) {
    // The entries member is passed as a pointer to member, so one loader serves block, brick and
    // gate catalogues whose lists have different names and types.
    auto catalogue = LoadRecordAsset<Catalogue>(json, asset);
    // A record that could not be read has no entries to check, so the null goes straight on to the
    // caller.
    if (!catalogue) return nullptr;
    const std::vector<Entry>& list = (*catalogue).*entries;
    for (size_t i = 0; i < list.size(); ++i) {
        if (!list[i].template_) {
            // The path counts from zero, as JSON paths do: the third block entry without a
            // template is reported at /blockConfigs/2/template.
            return asset.Fail("/" + std::string(arrayName) + "/" + std::to_string(i) + "/template",
                              "every entry needs a template");
        }
    }
    // Reached once all entries have their template, so a refused catalogue gives one message about
    // the template and none about turns.
    ReportTurnsOffThePlane(list, asset, arrayName);
    return catalogue;
}

std::shared_ptr<ColorConfigSO> LoadColorCatalogue(const nlohmann::json& json,
                                                  const AssetContext& asset) {
    auto catalogue = LoadRecordAsset<ColorConfigSO>(json, asset);
    if (!catalogue) return nullptr;
    for (size_t i = 0; i < catalogue->colorConfigs.size(); ++i) {
        // The break effect takes its colour from the material: an entry without one could
        // only ever leave blocks uncoloured.
        if (!catalogue->colorConfigs[i].material) {
            // The first entry without a material ends the load. A missing shadowMaterial is let
            // through, so code that reads it must be ready for null.
            return asset.Fail("/colorConfigs/" + std::to_string(i) + "/material",
                              "every colour needs a material");
        }
    }
    return catalogue;
}

}  // namespace

void BlockConfigSO::BlockTransformConfig::Describe(FieldTable<BlockTransformConfig>& fields) {
    DescribePlacement(fields);
}
void BrickConfigSO::BrickTransformConfig::Describe(FieldTable<BrickTransformConfig>& fields) {
    DescribePlacement(fields);
}
void GateConfigSO::GateTransformConfig::Describe(FieldTable<GateTransformConfig>& fields) {
    DescribePlacement(fields);
}

void BlockConfigSO::BlockTemplateConfig::Describe(FieldTable<BlockTemplateConfig>& fields) {
    fields.Add("name", &BlockTemplateConfig::name);
    fields.Add("rotate", &BlockTemplateConfig::rotate);
    // The member has a trailing underscore because template is a C++ keyword; the file's field
    // goes by the plain name.
    fields.Add("template", &BlockTemplateConfig::template_);
    fields.Add("transform", &BlockTemplateConfig::transform);
}
void BlockConfigSO::Describe(FieldTable<BlockConfigSO>& fields) {
    fields.Add("blockConfigs", &BlockConfigSO::blockConfigs);
}

void BrickConfigSO::BrickTemplateConfig::Describe(FieldTable<BrickTemplateConfig>& fields) {
    fields.Add("type", &BrickTemplateConfig::type);
    fields.Add("template", &BrickTemplateConfig::template_);
    fields.Add("transform", &BrickTemplateConfig::transform);
}
void BrickConfigSO::Describe(FieldTable<BrickConfigSO>& fields) {
    fields.Add("brickConfigs", &BrickConfigSO::brickConfigs);
}

void GateConfigSO::GateTemplateConfig::Describe(FieldTable<GateTemplateConfig>& fields) {
    fields.Add("name", &GateTemplateConfig::name);
    fields.Add("rotate", &GateTemplateConfig::rotate);
    fields.Add("template", &GateTemplateConfig::template_);
    fields.Add("transform", &GateTemplateConfig::transform);
}
void GateConfigSO::Describe(FieldTable<GateConfigSO>& fields) {
    fields.Add("gateConfigs", &GateConfigSO::gateConfigs);
}

void ColorConfigSO::ColorConfig::Describe(FieldTable<ColorConfig>& fields) {
    fields.Add("colorId", &ColorConfig::colorId);
    fields.Add("material", &ColorConfig::material);
    fields.Add("shadowMaterial", &ColorConfig::shadowMaterial);
}
void ColorConfigSO::Describe(FieldTable<ColorConfigSO>& fields) {
    fields.Add("colorConfigs", &ColorConfigSO::colorConfigs);
}

// Both keys must match: a shape that exists in the catalogue for one rotation is not used for
// another, and the result is null.
const BlockConfigSO::BlockTemplateConfig* BlockConfigSO::GetConfigForType(
    BlockGroupName name, ColorBlockRotate rotate) const {
    return FirstMatching(blockConfigs, [&](const BlockTemplateConfig& entry) {
        return entry.name == name && entry.rotate == rotate;
    });
}

const BrickConfigSO::BrickTemplateConfig* BrickConfigSO::GetConfigForType(
    Brick::BrickType type) const {
    return FirstMatching(brickConfigs,
                         [&](const BrickTemplateConfig& entry) { return entry.type == type; });
}

const GateConfigSO::GateTemplateConfig* GateConfigSO::GetConfigForType(
    ColorGateName name, ColorBlockRotate rotate) const {
    return FirstMatching(gateConfigs, [&](const GateTemplateConfig& entry) {
        return entry.name == name && entry.rotate == rotate;
    });
}

// The id is compared with the entry's own colorId and not with its place in the list, so ids may
// have gaps and stand in any order.
const ColorConfigSO::ColorConfig* ColorConfigSO::GetConfigForColorId(int32_t colorId) const {
    return FirstMatching(colorConfigs,
                         [&](const ColorConfig& entry) { return entry.colorId == colorId; });
}

// Null means that no entry has this id, since a catalogue that came through the loader has a
// material in all its entries.
std::shared_ptr<const Material> ColorConfigSO::GetMaterialForColorId(int32_t colorId) const {
    const ColorConfig* entry = GetConfigForColorId(colorId);
    return entry ? entry->material : nullptr;
}

// Null has two meanings here: no entry has the id, or the entry was written without a shadow
// material.
std::shared_ptr<const Material> ColorConfigSO::GetShadowMaterialForColorId(int32_t colorId) const {
    const ColorConfig* entry = GetConfigForColorId(colorId);
    return entry ? entry->shadowMaterial : nullptr;
}

// The template catalogues need a lambda to hand the shared loader its list and the list's name for
// messages. The colour loader already takes just the JSON and the asset context, so it is passed
// as it is.
void RegisterCatalogueAssets() {
    Resources::RegisterType<BlockConfigSO>(
        ".json", [](const nlohmann::json& json, const AssetContext& asset) {
            return LoadTemplateCatalogue(json, asset, &BlockConfigSO::blockConfigs, "blockConfigs");
        });
    Resources::RegisterType<BrickConfigSO>(
        ".json", [](const nlohmann::json& json, const AssetContext& asset) {
            return LoadTemplateCatalogue(json, asset, &BrickConfigSO::brickConfigs, "brickConfigs");
        });
    Resources::RegisterType<GateConfigSO>(
        ".json", [](const nlohmann::json& json, const AssetContext& asset) {
            return LoadTemplateCatalogue(json, asset, &GateConfigSO::gateConfigs, "gateConfigs");
        });
    Resources::RegisterType<ColorConfigSO>(".json", &LoadColorCatalogue);
}

}  // namespace hg
