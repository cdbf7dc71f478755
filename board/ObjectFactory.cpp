/*
 * Turns board data into scene objects. Bricks, gates and blocks share one path: check that the
 * catalogue is set, look up the entry, instantiate its template under the given parent, then write
 * the caller's values into the game component. A missing catalogue or entry is logged and gives
 * null, so callers have to expect null from these methods. Planes skip the lookup and the setup,
 * as they come straight from a single template.
 */
#include "board/ObjectFactory.h"

#include "board/Block.h"
#include "board/Gate.h"
#include "platform/assets/FieldTable.h"
#include "platform/assets/Template.h"
#include "platform/core/Format.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"

namespace hg {
namespace {

// Reuses a component the template already carries, so its other fields keep their template values,
// and adds one only when there is none. The object owns the component behind the returned
// reference.
template <class T>
T& FindOrAdd(GameObject& object) {
    if (T* found = object.GetComponent<T>()) return *found;
    return *object.AddComponent<T>();
}

// Where a catalogue entry puts its object: the cell centre shifted by the entry's offset,
// with the offset's z as the depth.
Vector3 PlacedAt(Vector2 cellCentre, const TransformConfig& placement) {
    // A centre of (2, 3) with an offset of (0.5, 0, -1) gives (2.5, 3, -1).
    return {cellCentre.x + placement.offset.x, cellCentre.y + placement.offset.y,
            placement.offset.z};
}

// The scene must supply every catalogue; one that is missing is reported instead of being
// followed, and the board goes on without the object.
bool HasCatalogue(const void* catalogue, const char* field) {
    // The field name is passed in because the pointer alone could not tell the log which catalogue
    // is unset.
    if (catalogue) return true;
    Log::Error(std::string("ObjectFactory has no ") + field);
    return false;
}

}  // namespace

void ObjectFactory::Describe(FieldTable<ObjectFactory>& fields) {
    fields.Add("planeTemplate", &ObjectFactory::planeTemplate);
    fields.Add("brickConfig", &ObjectFactory::brickConfig);
    fields.Add("gateConfig", &ObjectFactory::gateConfig);
    fields.Add("blockConfig", &ObjectFactory::blockConfig);
    fields.Add("colorConfig", &ObjectFactory::colorConfig);
}

GameObject* ObjectFactory::CreatePlane(Vector2 position, Transform* parent) {
    // There is no catalogue entry to supply an offset or rotation, so the plane sits exactly on
    // the given position at depth 0, unturned.
    return Instantiate(planeTemplate, Vector3{position.x, position.y, 0}, Vector3{}, parent);
}

GameObject* ObjectFactory::CreateBrick(Brick::BrickType type, Vector2 position, Transform* parent) {
    if (!HasCatalogue(brickConfig.get(), "brickConfig")) return nullptr;
    const BrickConfigSO::BrickTemplateConfig* entry = brickConfig->GetConfigForType(type);
    // A catalogue that is present may still lack this type, so the lookup is checked separately
    // and the type goes into the log.
    if (!entry) {
        Log::Error(Format("No configuration found for brick type: {0}", type));
        return nullptr;
    }
    GameObject* piece = Instantiate(entry->template_, PlacedAt(position, entry->transform),
                                    entry->transform.rotation, parent);
    // A failed instantiation is passed on as null before the component is touched.
    if (!piece) return nullptr;
    // Written after instantiation, so the requested type replaces whatever the template's own
    // Brick held.
    FindOrAdd<Brick>(*piece).type = type;
    return piece;
}

GameObject* ObjectFactory::CreateNewBrick(Brick::BrickType type, Vector2 position,
                                          Transform* parent, float rotationZ) {
    if (!HasCatalogue(brickConfig.get(), "brickConfig")) return nullptr;
    const BrickConfigSO::BrickTemplateConfig* entry = brickConfig->GetConfigForType(type);
    if (!entry) {
        Log::Error(Format("No configuration found for brick type: {0}", type));
        return nullptr;
    }
    // Pieces laid along a cell's edge take only the caller's turn: the catalogue's placement
    // is for pieces standing on a wall cell.
    GameObject* piece = Instantiate(entry->template_, Vector3{position.x, position.y, 0},
                                    Vector3{0, 0, rotationZ}, parent);
    if (!piece) return nullptr;
    Brick& brick = FindOrAdd<Brick>(*piece);
    brick.type = type;
    // This flag is the one field that CreateBrick leaves as the template has it, and it marks the
    // pieces placed by this method.
    brick.isNewGeneration = true;
    return piece;
}

GameObject* ObjectFactory::CreateGate(ColorGateName gateName, ColorBlockRotate rotate,
                                      int32_t colorId, Vector2 position, Transform* parent) {
    if (!HasCatalogue(gateConfig.get(), "gateConfig")) return nullptr;
    // Entries are looked up by name and rotation together, so a gate name known in one rotation
    // can still fail in another. The log therefore gives both.
    const GateConfigSO::GateTemplateConfig* entry = gateConfig->GetConfigForType(gateName, rotate);
    if (!entry) {
        Log::Error(
            Format("No configuration found for gate name: {0}, rotate: {1}", gateName, rotate));
        return nullptr;
    }
    GameObject* object = Instantiate(entry->template_, PlacedAt(position, entry->transform),
                                     entry->transform.rotation, parent);
    if (!object) return nullptr;
    Gate& gate = FindOrAdd<Gate>(*object);
    gate.colorId = colorId;
    gate.colorBlockRotate = rotate;
    // SetColor is handed the colour catalogue but no id, so colorId has to be stored on the gate
    // before this call.
    gate.SetColor(colorConfig.get());
    return object;
}

GameObject* ObjectFactory::CreateBlock(BlockGroupName blockName, ColorBlockRotate rotate,
                                       BlockGroupMoveType moveType, int32_t colorId,
                                       Vector2 position, Transform* parent) {
    if (!HasCatalogue(blockConfig.get(), "blockConfig")) return nullptr;
    // As with gates, the rotation helps choose the entry, and the turn applied to the object comes
    // from that entry's transform, not from the rotate argument itself.
    const BlockConfigSO::BlockTemplateConfig* entry =
        blockConfig->GetConfigForType(blockName, rotate);
    if (!entry) {
        Log::Error(
            Format("No configuration found for block name: {0}, rotate: {1}", blockName, rotate));
        return nullptr;
    }
    GameObject* object = Instantiate(entry->template_, PlacedAt(position, entry->transform),
                                     entry->transform.rotation, parent);
    if (!object) return nullptr;
    Block& block = FindOrAdd<Block>(*object);
    block.name = blockName;
    block.colorBlockRotate = rotate;
    block.colorId = colorId;
    block.moveType = moveType;
    // SetArrow takes no arguments and can only work from the block's own state, so the rotation
    // and move type are stored first.
    block.SetArrow();
    block.SetColor(colorId, colorConfig.get());
    return object;
}

}  // namespace hg
