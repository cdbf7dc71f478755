#include "platform/backend/sdl/SdlWindowCanvas.h"

#include <SDL.h>

#include "platform/backend/sdl/SdlSceneRenderer.h"

namespace hg {

SdlWindowCanvas::SdlWindowCanvas(SDL_Renderer* renderer, SdlSceneRenderer& scene)
    : renderer_(renderer), scene_(scene), bufferAge_(renderer), backBufferAge_(bufferAge_.Now()) {}

SdlWindowCanvas::~SdlWindowCanvas() {
    Drop();
}

void SdlWindowCanvas::Drop() {
    if (canvas_) SDL_DestroyTexture(canvas_);
    canvas_ = nullptr;
}

SDL_Texture* SdlWindowCanvas::CanvasOfSize(int width, int height) {
    if (canvas_ && width_ == width && height_ == height) return canvas_;
    Drop();
    canvas_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGBA8888, SDL_TEXTUREACCESS_TARGET,
                                width, height);
    if (!canvas_) return nullptr;
    width_ = width;
    height_ = height;
    // Copied as it is: it already holds the background under the draws.
    SDL_SetTextureBlendMode(canvas_, SDL_BLENDMODE_NONE);
    // A new canvas starts blank, so the next frame is drawn whole even if nothing moved.
    scene_.Invalidate();
    return canvas_;
}

bool SdlWindowCanvas::DrawAndPresent(const PixelRect& viewport, int outputWidth, int outputHeight) {
    const bool letterboxed = viewport.x != 0 || viewport.y != 0 || viewport.width != outputWidth ||
                             viewport.height != outputHeight;
    // A canvas that would fill the output is no canvas: the scene is drawn straight into the
    // window, into what its back buffer still holds. That costs less than redrawing only what
    // changed in a canvas and then copying all of the canvas.
    SDL_Texture* canvas = letterboxed ? CanvasOfSize(viewport.width, viewport.height) : nullptr;
    if (!canvas) {
        // Without a canvas the scene fills the whole window (cropped or stretched, should the
        // renderer refuse the texture).
        if (!letterboxed) Drop();
        // The scene's own picture of the previous frames went to the canvas, not here.
        if (lastThroughCanvas_) scene_.Invalidate();
        lastThroughCanvas_ = false;
        if (!scene_.Draw(backBufferAge_)) return false;
        Present();
        return true;
    }
    lastThroughCanvas_ = true;
    SDL_SetRenderTarget(renderer_, canvas);
    const bool drawn = scene_.Draw(SdlSceneRenderer::kKeepsPicture);
    SDL_SetRenderTarget(renderer_, nullptr);
    if (!drawn) return false;
    SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);  // the bars
    SDL_RenderClear(renderer_);
    const SDL_Rect target{viewport.x, viewport.y, viewport.width, viewport.height};
    SDL_RenderCopy(renderer_, canvas, nullptr, &target);
    Present();
    return true;
}

void SdlWindowCanvas::Present() {
    SDL_RenderPresent(renderer_);
    backBufferAge_ = bufferAge_.Now();
}

}  // namespace hg
