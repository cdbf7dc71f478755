#pragma once

#include <memory>
#include <optional>
#include <vector>

#include "board/Brick.h"
#include "board/model/BoardData.h"
#include "platform/core/Math.h"

namespace hg {

template <class T>
class FieldTable;
struct Material;
class Template;

// Placement of an object the factory creates from a catalogue entry.
struct TransformConfig {
    Vector3 rotation{};  // Euler degrees; only z turns a board object
    Vector3 offset{};    // added to the cell centre; z is depth
};

// The four designer-made catalogues that map level-data keys to templates and colours.
// Each lookup returns the first entry whose keys match, or none.
class BlockConfigSO final {
  public:
    struct BlockTransformConfig : TransformConfig {
        static void Describe(FieldTable<BlockTransformConfig>& fields);
    };
    struct BlockTemplateConfig {
        BlockGroupName name = BlockGroupName::O1;
        ColorBlockRotate rotate = ColorBlockRotate::None;
        std::shared_ptr<const Template> template_;
        BlockTransformConfig transform;

        static void Describe(FieldTable<BlockTemplateConfig>& fields);
    };
    std::vector<BlockTemplateConfig> blockConfigs;

    static void Describe(FieldTable<BlockConfigSO>& fields);

    const BlockTemplateConfig* GetConfigForType(BlockGroupName name, ColorBlockRotate rotate) const;
};

class BrickConfigSO final {
  public:
    struct BrickTransformConfig : TransformConfig {
        static void Describe(FieldTable<BrickTransformConfig>& fields);
    };
    struct BrickTemplateConfig {
        Brick::BrickType type = Brick::BrickType::TopLeftCorner;
        std::shared_ptr<const Template> template_;
        BrickTransformConfig transform;

        static void Describe(FieldTable<BrickTemplateConfig>& fields);
    };
    std::vector<BrickTemplateConfig> brickConfigs;

    static void Describe(FieldTable<BrickConfigSO>& fields);

    const BrickTemplateConfig* GetConfigForType(Brick::BrickType type) const;
};

class GateConfigSO final {
  public:
    struct GateTransformConfig : TransformConfig {
        static void Describe(FieldTable<GateTransformConfig>& fields);
    };
    struct GateTemplateConfig {
        ColorGateName name = ColorGateName::Gate1;
        ColorBlockRotate rotate = ColorBlockRotate::None;
        std::shared_ptr<const Template> template_;
        GateTransformConfig transform;

        static void Describe(FieldTable<GateTemplateConfig>& fields);
    };
    std::vector<GateTemplateConfig> gateConfigs;

    static void Describe(FieldTable<GateConfigSO>& fields);

    const GateTemplateConfig* GetConfigForType(ColorGateName name, ColorBlockRotate rotate) const;
};

class ColorConfigSO final {
  public:
    struct ColorConfig {
        int32_t colorId = 0;
        std::shared_ptr<const Material> material;
        std::shared_ptr<const Material> shadowMaterial;

        static void Describe(FieldTable<ColorConfig>& fields);
    };
    std::vector<ColorConfig> colorConfigs;

    static void Describe(FieldTable<ColorConfigSO>& fields);

    const ColorConfig* GetConfigForColorId(int32_t colorId) const;
    std::shared_ptr<const Material> GetMaterialForColorId(int32_t colorId) const;
    std::shared_ptr<const Material> GetShadowMaterialForColorId(int32_t colorId) const;
};

// Registers the four catalogue asset types with Resources (".json" files under catalogues/).
void RegisterCatalogueAssets();

}  // namespace hg
