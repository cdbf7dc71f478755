#pragma once

#include <memory>

struct SDL_Renderer;

namespace hg {

// Draws what the scene shows into an SDL renderer: the main camera's background, every
// active sprite through the camera's orthographic projection (by sortingOrder, then creation
// order), the particles, then the UI (images, button backgrounds and texts, in the order the
// pointer sees them) on the reference canvas scaled to the output.
// Textures belong to one SDL renderer, so each renderer has its own caches of sprite images
// (SdlSpriteImages) and texts (SdlTextImages). The window and the offscreen screenshots use the
// same drawing.
class SdlSceneRenderer final {
  public:
    // The renderer is not owned and must outlive this.
    explicit SdlSceneRenderer(SDL_Renderer* renderer);
    ~SdlSceneRenderer();
    SdlSceneRenderer(const SdlSceneRenderer&) = delete;
    SdlSceneRenderer& operator=(const SdlSceneRenderer&) = delete;

    // Clears the renderer's target and draws the current scene onto it, at the target's size.
    // False when there was nothing to draw into (a minimised window).
    //
    // Only what changed is drawn: the draws that have looked the same for a few frames are
    // kept in one cached picture and redrawn only when one of them changes; the rest is drawn
    // over it. When nothing on screen changed since the previous call, nothing is drawn and
    // Draw returns false: the target still holds that picture (a window need not present).
    bool Draw();

    // The next call draws even if nothing changed: what the target showed was lost (a window
    // uncovered on a desktop that keeps no copy of it).
    void Invalidate();

    // With the cache off every call draws every draw (tests compare the two pictures).
    void SetCacheEnabled(bool enabled);

  private:
    class Drawing;
    std::unique_ptr<Drawing> drawing_;
};

}  // namespace hg
