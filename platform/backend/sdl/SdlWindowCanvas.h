#pragma once

#include "platform/backend/sdl/WindowGeometry.h"

struct SDL_Renderer;
struct SDL_Texture;

namespace hg {

class SdlSceneRenderer;

// How a window shows the scene. Where the canvas's shape leaves bars around it, the scene is
// drawn into a texture at the viewport's size (the canvas), which keeps its picture from one
// frame to the next, so only what changed is redrawn in it; the canvas is then copied into the
// letterboxed viewport and presented. Where the canvas fills the output (a window of the
// canvas's shape, a phone's screen) the scene is drawn straight into the window, whole, as
// its buffer keeps nothing once presented. The player's window and the scripted one draw
// this way, so a measured run costs what a played one does.
class SdlWindowCanvas final {
  public:
    // Neither is owned; both must outlive this.
    SdlWindowCanvas(SDL_Renderer* renderer, SdlSceneRenderer& scene);
    ~SdlWindowCanvas();
    SdlWindowCanvas(const SdlWindowCanvas&) = delete;
    SdlWindowCanvas& operator=(const SdlWindowCanvas&) = delete;

    // Draws the scene and presents it in `viewport` of an output of that size, unless nothing
    // on screen changed; true when a frame was presented.
    bool DrawAndPresent(const PixelRect& viewport, int outputWidth, int outputHeight);
    // Forgets the canvas (its size changed, or the renderer lost its textures); the next frame
    // makes a new one and draws it whole.
    void Drop();

  private:
    SDL_Texture* CanvasOfSize(int width, int height);

    SDL_Renderer* renderer_;
    SdlSceneRenderer& scene_;
    SDL_Texture* canvas_ = nullptr;
    int width_ = 0;
    int height_ = 0;
};

}  // namespace hg
