#pragma once

#include "platform/backend/sdl/SdlBufferAge.h"
#include "platform/backend/sdl/WindowGeometry.h"

struct SDL_Renderer;
struct SDL_Texture;

namespace hg {

class SdlSceneRenderer;

// How a window shows the scene. Where the canvas's shape leaves bars around it, the scene is
// drawn into a texture at the viewport's size (the canvas), which keeps its picture from one
// frame to the next, so only what changed is redrawn in it; the canvas is then copied into the
// letterboxed viewport and presented. Where the canvas fills the output (a window of the
// canvas's shape, a phone's screen) the scene is drawn straight into the window: only what
// changed since the picture its back buffer holds, where the window system tells how old that
// is (SdlBufferAge), and whole where it does not. The player's window and the scripted one
// draw this way, so a measured run costs what a played one does.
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
    void Present();

    SDL_Renderer* renderer_;
    SdlSceneRenderer& scene_;
    SdlBufferAge bufferAge_;
    // The back buffer's age, asked once a present has handed it back: it holds until the next.
    int backBufferAge_ = 0;
    // The last frame went through the canvas: the window's buffers hold copies of it, not
    // what the scene drew.
    bool lastThroughCanvas_ = false;
    SDL_Texture* canvas_ = nullptr;
    int width_ = 0;
    int height_ = 0;
};

}  // namespace hg
