#include "ui/UITutorial.h"

#include "board/BoardManager.h"
#include "game/GameManager.h"
#include "platform/assets/FieldTable.h"
#include "platform/core/GameObject.h"
#include "platform/render/Camera.h"
#include "platform/ui/CanvasLayout.h"

namespace hg {
namespace {

// A world point as an anchored position in a rectangle of the canvas, anchored at its centre.
Vector2 InRectangle(const Camera& camera, Vector2 world, const Rect& rect) {
    const Vector3 screen = camera.WorldToScreenPoint({world.x, world.y, 0});
    const Vector2 canvas = CanvasLayout::ScreenToCanvas({screen.x, screen.y});
    return {canvas.x - (rect.x + rect.width / 2), canvas.y - (rect.y + rect.height / 2)};
}

// The keys of the way's inner points, between a key at `from` and one at `to` seconds, each at
// the time its share of the way's length gives; backwards for the hand's way back.
void AddTurns(const std::vector<Vector2>& way, float from, float to, bool backwards,
              std::vector<AnimationKey>& keys) {
    if (way.size() < 3) return;
    std::vector<float> along(way.size(), 0);
    for (size_t i = 1; i < way.size(); ++i)
        along[i] = along[i - 1] + Vector2::Distance(way[i - 1], way[i]);
    const float length = along.back();
    if (length <= 0) return;
    for (size_t n = 1; n + 1 < way.size(); ++n) {
        const size_t i = backwards ? way.size() - 1 - n : n;
        const float share = backwards ? 1 - along[i] / length : along[i] / length;
        keys.push_back({from + (to - from) * share, {way[i].x, way[i].y, 0}});
    }
}

}  // namespace

void UITutorial::Describe(FieldTable<UITutorial>& fields) {
    fields.AddBase<UIPanel>();
    fields.Add("label", &UITutorial::label);
}

void UITutorial::Show() {
    UIPanel::Show();
    if (label) label->SetActive(true);
    const GameManager* game = GameManager::Instance();
    const BoardManager* board = game ? game->boardManager.Get() : nullptr;
    const std::optional<BoardManager::DragHint> drag = board ? board->TutorialDrag() : std::nullopt;
    if (drag) AimHand({drag->from, drag->to});
}

void UITutorial::ShowDrag(const std::vector<Vector2>& way) {
    UIPanel::Show();
    if (label) label->SetActive(false);
    AimHand(way);
}

// The hand is a child of the panel, anchored at its centre. Without a board to read the clip
// keeps the designer's path.
void UITutorial::AimHand(const std::vector<Vector2>& way) {
    auto* animation = GetComponent<Animation>();
    const Camera* camera = Camera::main();
    if (!animation || !camera || way.size() < 2) return;
    if (!designerClip_) designerClip_ = animation->clip;
    const Rect panel = CanvasLayout::RectOf(gameObject());
    std::vector<Vector2> points;
    for (const Vector2& world : way) points.push_back(InRectangle(*camera, world, panel));
    animation->clip = *designerClip_;
    for (AnimationCurve& curve : animation->clip.curves) {
        if (curve.property != AnimatedProperty::AnchoredPosition || curve.keys.empty()) continue;
        const Vector3 first = curve.keys.front().value;
        std::vector<AnimationKey> keys;
        for (size_t i = 0; i < curve.keys.size(); ++i) {
            const bool pressed = curve.keys[i].value == first;
            if (i > 0 && pressed != (curve.keys[i - 1].value == first)) {
                AddTurns(points, curve.keys[i - 1].time, curve.keys[i].time, pressed, keys);
            }
            const Vector2 at = pressed ? points.front() : points.back();
            keys.push_back({curve.keys[i].time, {at.x, at.y, 0}});
        }
        curve.keys = std::move(keys);
    }
    animation->Play();
}

}  // namespace hg
