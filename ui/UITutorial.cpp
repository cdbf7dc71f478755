#include "ui/UITutorial.h"

#include <optional>

#include "board/BoardManager.h"
#include "game/GameManager.h"
#include "platform/assets/FieldTable.h"
#include "platform/core/GameObject.h"
#include "platform/render/Camera.h"
#include "platform/ui/Animation.h"
#include "platform/ui/CanvasLayout.h"

namespace hg {
namespace {

// A world point as an anchored position in a rectangle of the canvas, anchored at its centre.
Vector2 InRectangle(const Camera& camera, Vector2 world, const Rect& rect) {
    const Vector3 screen = camera.WorldToScreenPoint({world.x, world.y, 0});
    const Vector2 canvas = CanvasLayout::ScreenToCanvas({screen.x, screen.y});
    return {canvas.x - (rect.x + rect.width / 2), canvas.y - (rect.y + rect.height / 2)};
}

}  // namespace

void UITutorial::Describe(FieldTable<UITutorial>& fields) {
    fields.AddBase<UIPanel>();
}

void UITutorial::Show() {
    UIPanel::Show();
    AimHandAtTheBoard();
}

// The hand is a child of the panel, anchored at its centre. Without a board to read the clip
// keeps the designer's path.
void UITutorial::AimHandAtTheBoard() {
    auto* animation = GetComponent<Animation>();
    const GameManager* game = GameManager::Instance();
    const BoardManager* board = game ? game->boardManager.Get() : nullptr;
    const Camera* camera = Camera::main();
    if (!animation || !board || !camera) return;
    const std::optional<BoardManager::DragHint> drag = board->TutorialDrag();
    if (!drag) return;
    const Rect panel = CanvasLayout::RectOf(gameObject());
    const Vector2 press = InRectangle(*camera, drag->from, panel);
    const Vector2 release = InRectangle(*camera, drag->to, panel);
    for (AnimationCurve& curve : animation->clip.curves) {
        if (curve.property != AnimatedProperty::AnchoredPosition || curve.keys.empty()) continue;
        const Vector3 first = curve.keys.front().value;
        for (AnimationKey& key : curve.keys) {
            const Vector2 at = key.value == first ? press : release;
            key.value = {at.x, at.y, 0};
        }
    }
    animation->Play();
}

}  // namespace hg
