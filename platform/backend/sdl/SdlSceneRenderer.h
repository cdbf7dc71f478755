#pragma once

#include <cstdint>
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

    // What the renderer's target holds when a call starts: the picture drawn that many calls
    // ago. A texture or a surface holds the last one (1). A window's back buffer, once
    // presented, holds the picture of as many presents ago as its buffers take turns (its
    // buffer age), or nothing known (0).
    static constexpr int kKeepsPicture = 1;
    static constexpr int kLosesPicture = 0;

    // Draws the current scene onto the renderer's target, at the target's size. False when
    // there was nothing to draw into (a minimised window).
    //
    // Only what changed is drawn: the draws that have looked the same for a few frames are
    // kept in a cached picture; where a draw moved, what lay under it is copied back from that
    // picture and the draws over it drawn again, and the rest of the target is left as it is.
    // A target holding an older picture has what changed since redrawn too; one whose picture
    // is not known, or older than the few frames remembered, is drawn whole. When nothing on
    // screen changed since the previous call, nothing is drawn and Draw returns false: the
    // target still holds that picture (a window need not present).
    bool Draw(int pictureAge = kKeepsPicture);

    // The next call draws everything, even if nothing changed: what the target showed was lost
    // (a window uncovered on a desktop that keeps no copy of it, a new canvas).
    void Invalidate();

    // With the cache off every call draws every draw, each made anew from the scene (tests
    // compare the two pictures).
    void SetCacheEnabled(bool enabled);

    // What the drawing has cost so far, for tests and measurements.
    struct Counts {
        int64_t framesDrawn = 0;
        int64_t cacheUpdates = 0;   // calls that redrew part or all of the cached picture
        int64_t pixelsRedrawn = 0;  // of the target, over all frames drawn
    };
    Counts counts() const;

  private:
    class Drawing;
    std::unique_ptr<Drawing> drawing_;
};

}  // namespace hg
