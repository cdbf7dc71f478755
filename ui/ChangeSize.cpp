/*
 * Derives a rectangle's size from the main camera each frame, through references looked up once at
 * start.
 */
#include "ui/ChangeSize.h"

#include "platform/assets/FieldTable.h"
#include "platform/render/Camera.h"
#include "platform/ui/RectTransform.h"

namespace hg {

void ChangeSize::Describe(FieldTable<ChangeSize>& fields) {
    fields.Add("cam", &ChangeSize::cam);
    fields.Add("rt", &ChangeSize::rt);
}

void ChangeSize::Start() {
    cam = Camera::main();
    rt = GetComponent<RectTransform>();
}

void ChangeSize::Update() {
    if (!cam || !rt) return;
    // A size of 5 gives a rectangle 6 wide and 10 high.
    const float size = cam->orthographicSize;
    rt->sizeDelta = {size * 1.2f, size * 2};
}

}  // namespace hg
