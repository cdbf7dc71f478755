#include "platform/backend/sdl/SdlSpriteImages.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <filesystem>

#include "platform/assets/AssetsFolder.h"
#include "platform/core/Log.h"
#include "platform/render/Sprite.h"

namespace hg {
namespace {

// The size of an image in world units: its pixels over the pixels per unit its settings file
// gives. An image with no settings has no known scale, so it is fitted into one cell.
Vector2 ImageWorldSize(const Sprite& sprite, int width, int height) {
    if (sprite.hasSettings) {
        return {static_cast<float>(width) / sprite.pixelsPerUnit,
                static_cast<float>(height) / sprite.pixelsPerUnit};
    }
    const float longer = static_cast<float>(std::max(width, height));
    return {static_cast<float>(width) / longer, static_cast<float>(height) / longer};
}

}  // namespace

SdlSpriteImages::~SdlSpriteImages() {
    for (auto& [file, image] : images_) {
        if (image.texture) SDL_DestroyTexture(image.texture);
    }
}

const SpriteImage& SdlSpriteImages::For(const Sprite& sprite) {
    auto found = images_.find(sprite.file);
    if (found == images_.end()) found = images_.emplace(sprite.file, Load(sprite)).first;
    return found->second;
}

SpriteImage SdlSpriteImages::Load(const Sprite& sprite) const {
    const std::filesystem::path file = Assets::Root() / sprite.file;
    SDL_Surface* surface = IMG_Load(file.string().c_str());
    if (!surface) {
        // Logged once: the failure is cached with the file's name, as a placeholder.
        Log::Error("The sprite " + sprite.file + " cannot be drawn (" + IMG_GetError() +
                   "); a plain square stands in for it");
        return {};
    }
    SpriteImage image;
    image.worldSize = ImageWorldSize(sprite, surface->w, surface->h);
    image.texture = SDL_CreateTextureFromSurface(renderer_, surface);
    SDL_FreeSurface(surface);
    if (!image.texture) {
        Log::Error("The sprite " + sprite.file + " cannot be made a texture (" + SDL_GetError() +
                   "); a plain square stands in for it");
        return {};
    }
    SDL_SetTextureBlendMode(image.texture, SDL_BLENDMODE_BLEND);
    SDL_SetTextureScaleMode(image.texture, SDL_ScaleModeLinear);
    return image;
}

}  // namespace hg
