#pragma once

#include <memory>

#include "board/Brick.h"
#include "board/Catalogues.h"
#include "board/model/BoardData.h"
#include "platform/core/Component.h"
#include "platform/core/Math.h"

namespace hg {

template <class T>
class FieldTable;
class GameObject;
class Template;
class Transform;

// Creates every board object from the designers' templates: places it, applies the
// catalogue's offset and rotation, finds or adds its game component and sets it up.
class ObjectFactory final : public Component {
  public:
    std::shared_ptr<const Template> planeTemplate;
    std::shared_ptr<const BrickConfigSO> brickConfig;
    std::shared_ptr<const GateConfigSO> gateConfig;
    std::shared_ptr<const BlockConfigSO> blockConfig;
    std::shared_ptr<const ColorConfigSO> colorConfig;

    static void Describe(FieldTable<ObjectFactory>& fields);

    GameObject* CreatePlane(Vector2 position, Transform* parent);
    GameObject* CreateBrick(Brick::BrickType type, Vector2 position, Transform* parent);
    GameObject* CreateNewBrick(Brick::BrickType type, Vector2 position, Transform* parent,
                               float rotationZ);
    GameObject* CreateGate(ColorGateName gateName, ColorBlockRotate rotate, int32_t colorId,
                           Vector2 position, Transform* parent);
    GameObject* CreateBlock(BlockGroupName blockName, ColorBlockRotate rotate,
                            BlockGroupMoveType moveType, int32_t colorId, Vector2 position,
                            Transform* parent);
};

}  // namespace hg
