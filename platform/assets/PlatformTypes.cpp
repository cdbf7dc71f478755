/*
 * Ties the platform's own classes to the names that designer data and asset paths use for them.
 * Asset classes are registered with a file extension and a loader, which Resources keeps in its
 * own table; component classes go into the registry passed in, under a type name and, for some, a
 * function that maps field names to member pointers. Registering an asset type opens no file: its
 * loader runs when Resources is first asked for a path of that type.
 */
#include "platform/assets/PlatformTypes.h"

#include "platform/assets/ComponentRegistry.h"
#include "platform/assets/Resources.h"
#include "platform/assets/SceneLoader.h"
#include "platform/assets/Template.h"
#include "platform/physics/BoxCollider2D.h"
#include "platform/physics/Rigidbody2D.h"
#include "platform/render/Camera.h"
#include "platform/render/Material.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/Sprite.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/ui/Animation.h"
#include "platform/ui/Button.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"

namespace hg {
namespace {

// The quoted names stand apart from the C++ members they point to: renaming a member leaves the
// data format alone, while changing a string changes the key that the field is known by.
void DescribeCamera(FieldTable<Camera>& fields) {
    fields.Add("orthographicSize", &Camera::orthographicSize);
    fields.Add("backgroundColor", &Camera::backgroundColor);
}

void DescribeBoxCollider(FieldTable<BoxCollider2D>& fields) {
    fields.Add("size", &BoxCollider2D::size);
    fields.Add("offset", &BoxCollider2D::offset);
    fields.Add("isTrigger", &BoxCollider2D::isTrigger);
}

void DescribeRigidbody(FieldTable<Rigidbody2D>& fields) {
    fields.Add("bodyType", &Rigidbody2D::bodyType);
    fields.Add("gravityScale", &Rigidbody2D::gravityScale);
    fields.Add("linearDrag", &Rigidbody2D::linearDrag);
    fields.Add("angularDrag", &Rigidbody2D::angularDrag);
    fields.Add("freezeRotation", &Rigidbody2D::freezeRotation);
}

void DescribeCanvasGroup(FieldTable<CanvasGroup>& fields) {
    fields.Add("alpha", &CanvasGroup::alpha);
    fields.Add("interactable", &CanvasGroup::interactable);
    fields.Add("blocksRaycasts", &CanvasGroup::blocksRaycasts);
    fields.Add("modal", &CanvasGroup::modal);
}

void DescribeRectTransform(FieldTable<RectTransform>& fields) {
    fields.Add("anchorMin", &RectTransform::anchorMin);
    fields.Add("anchorMax", &RectTransform::anchorMax);
    fields.Add("anchoredPosition", &RectTransform::anchoredPosition);
    fields.Add("sizeDelta", &RectTransform::sizeDelta);
    fields.Add("pivot", &RectTransform::pivot);
}

// Never refuses: an empty file gives an asset with empty text. A missing file does not get this
// far, because the type is registered without MissingFile::Allow.
std::shared_ptr<TextAsset> LoadTextAsset(const std::string& contents, const AssetContext&) {
    return std::make_shared<TextAsset>(TextAsset{contents});
}

}  // namespace

void RegisterPlatformAssetTypes() {
    // Three types can share ".json" because Resources looks types up by C++ type, not by
    // extension. One path asked for as two types gives two separate cache entries.
    Resources::RegisterType<Template>(".json", &Template::Load);
    Resources::RegisterType<SceneAsset>(".json", &SceneAsset::Load);
    Resources::RegisterType<Material>(".json", &Material::Load);
    // With Allow, Sprite::Load also runs for an absent image, with empty contents and
    // FileMissing() set, so it has to handle that case itself.
    Resources::RegisterFileType<Sprite>(".png", &Sprite::Load, MissingFile::Allow);
    Resources::RegisterFileType<TextAsset>(".txt", &LoadTextAsset);
}

void RegisterPlatformComponents(ComponentRegistry& registry) {
    registry.Register<Transform>("Transform");
    registry.Register<Camera>("Camera", DescribeCamera);
    registry.Register<SpriteRenderer>("SpriteRenderer");
    registry.Register<ParticleSystem>("ParticleSystem");
    registry.Register<BoxCollider2D>("BoxCollider2D", DescribeBoxCollider);
    registry.Register<Rigidbody2D>("Rigidbody2D", DescribeRigidbody);
    registry.Register<CanvasGroup>("CanvasGroup", DescribeCanvasGroup);
    registry.Register<RectTransform>("RectTransform", DescribeRectTransform);
    registry.Register<Text>("Text");
    registry.Register<Button>("Button");
    registry.Register<Image>("Image");
    registry.Register<Animation>("Animation");
}

}  // namespace hg
