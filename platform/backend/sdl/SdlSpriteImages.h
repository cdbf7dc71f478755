#pragma once

#include <string>
#include <unordered_map>

#include "platform/core/Math.h"

struct SDL_Renderer;
struct SDL_Texture;

namespace hg {

struct Sprite;

// An image loaded for drawing, and its size in world units.
struct SpriteImage {
    SDL_Texture* texture = nullptr;  // none when the file could not be drawn
    Vector2 worldSize{1, 1};
};

// The sprite images of one SDL renderer (a texture belongs to the renderer that made it),
// each loaded the first time it is drawn and kept. A file that cannot be drawn is reported
// once and kept as an image without a texture, for which a placeholder stands in.
class SdlSpriteImages final {
  public:
    // The renderer is not owned and must outlive this.
    explicit SdlSpriteImages(SDL_Renderer* renderer) : renderer_(renderer) {}
    ~SdlSpriteImages();
    SdlSpriteImages(const SdlSpriteImages&) = delete;
    SdlSpriteImages& operator=(const SdlSpriteImages&) = delete;

    const SpriteImage& For(const Sprite& sprite);

  private:
    SpriteImage Load(const Sprite& sprite) const;

    SDL_Renderer* renderer_;
    std::unordered_map<std::string, SpriteImage> images_;
};

}  // namespace hg
