/*
 * Keeps an image in step with the language by polling: Start applies the picture once, then Update
 * compares strings each frame, so no language change has to be announced.
 */
#include "game/LocalizationImage.h"

#include "game/LocalizationManager.h"
#include "platform/assets/FieldTable.h"
#include "platform/core/GameObject.h"
#include "platform/ui/Image.h"

namespace hg {

void LocalizationImage::Describe(FieldTable<LocalizationImage>& fields) {
    fields.Add("key", &LocalizationImage::key);
    fields.Add("zh", &LocalizationImage::zh);
    fields.Add("en", &LocalizationImage::en);
}

void LocalizationImage::Start() {
    Apply();
}

void LocalizationImage::Update() {
    if (key != LocalizationManager::GetInstance().language()) Apply();
}

void LocalizationImage::Apply() {
    // Recorded before the image is looked up, so an object without one is not searched again every
    // frame.
    key = LocalizationManager::GetInstance().language();
    Image* image = GetComponent<Image>();
    if (!image) return;
    if (key == LocalizationManager::chinese) {
        image->sprite = zh;
    } else if (key == LocalizationManager::english) {
        image->sprite = en;
    }
}

}  // namespace hg
