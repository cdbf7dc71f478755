#pragma once

#include <memory>

struct SDL_Renderer;

namespace hg {

// How old the picture is that a window's back buffer holds once the previous frame was
// presented, asked of the OpenGL window system that SDL's renderer draws through: the buffer
// age of EGL (EGL_EXT_buffer_age) or GLX (GLX_EXT_buffer_age), or 1 for an EGL surface whose
// presents leave its one buffer as it is (a pixel buffer, as SDL's offscreen driver draws
// into, or one that preserves its contents on a swap). 0 when nothing is known: another
// renderer or window system (the browser's WebGL clears its buffer once shown), or an age the
// system does not report. Only what SDL's renderer picked is asked: a query through the other
// window system's functions could reach a stub.
class SdlBufferAge final {
  public:
    // The renderer must draw into a window and outlive this.
    explicit SdlBufferAge(SDL_Renderer* renderer);
    ~SdlBufferAge();
    SdlBufferAge(const SdlBufferAge&) = delete;
    SdlBufferAge& operator=(const SdlBufferAge&) = delete;

    // The age of the back buffer now, between a present and the next frame's first draw.
    int Now() const;

    // The window system's functions, found once.
    struct Query;

  private:
    std::unique_ptr<Query> query_;
};

}  // namespace hg
