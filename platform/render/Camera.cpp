/*
 * Finds the main camera and converts between screen pixels and world units for an orthographic
 * view. Both conversions go through an offset from the screen's centre, as a fraction of its size,
 * and scale it by the full view: twice HalfWidth across, twice orthographicSize up. So each undoes
 * the other, apart from rounding. The camera's rotation plays no part, and z passes through
 * unchanged.
 */
#include "platform/render/Camera.h"

#include "platform/core/ComponentIndex.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/render/Screen.h"

namespace hg {

Camera* Camera::main() {
    // Asked several times a frame (drawing, the pointer, the board): read from the live list.
    for (Camera* camera : ComponentIndex::Of<Camera>()) {
        const GameObject& object = camera->gameObject();
        if (object.IsBeingDestroyed() || !object.activeInHierarchy()) continue;
        if (camera->enabled() && object.CompareTag(kMainCameraTag)) return camera;
    }
    return nullptr;
}

// With orthographicSize 5 on a 1080 x 1920 screen this is 5 * 1080 / 1920 = 2.8125 world units.
float Camera::HalfWidth() const {
    return orthographicSize * static_cast<float>(Screen::width()) /
           static_cast<float>(Screen::height());
}

Vector3 Camera::ScreenToWorldPoint(Vector3 screen) const {
    const Vector3 eye = transform().position();
    // On a 1080-pixel-wide screen, x = 810 gives 0.75 - 0.5 = 0.25: a quarter of the view to the
    // right of the eye.
    const float u = screen.x / static_cast<float>(Screen::width()) - 0.5f;
    const float v = screen.y / static_cast<float>(Screen::height()) - 0.5f;
    return {eye.x + u * 2 * HalfWidth(), eye.y + v * 2 * orthographicSize, screen.z};
}

Vector3 Camera::WorldToScreenPoint(Vector3 world) const {
    const Vector3 eye = transform().position();
    const float u = (world.x - eye.x) / (2 * HalfWidth()) + 0.5f;
    const float v = (world.y - eye.y) / (2 * orthographicSize) + 0.5f;
    return {u * static_cast<float>(Screen::width()), v * static_cast<float>(Screen::height()),
            world.z};
}

}  // namespace hg
