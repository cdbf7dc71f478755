#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/core/Loaded.h"

struct SDL_Renderer;
struct SDL_Surface;

namespace hg {

class SdlLibraries;
class SdlSceneRenderer;

struct Rgba {
    uint8_t r = 0;
    uint8_t g = 0;
    uint8_t b = 0;
    uint8_t a = 0;
    constexpr bool operator==(const Rgba&) const = default;
};

// A picture in memory: rows from the top, four bytes a pixel (red, green, blue, alpha).
struct Picture {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> rgba;

    // x from the left, y from the top; transparent black outside the picture.
    Rgba At(int x, int y) const;
};

// Writes a picture as a PNG; the problem, naming the file, when it cannot.
std::optional<std::string> SavePng(const Picture& picture, const std::filesystem::path& file);
// Reads a PNG into memory; the error names the file.
Loaded<Picture> LoadPng(const std::filesystem::path& file);

// Draws the scene as the window would show it, into memory instead of a window: SDL's
// software renderer on a surface, so it needs no display and no video driver. Scenario
// screenshots use it at the size of the reference canvas.
class OffscreenRenderer final {
  public:
    static constexpr int kWidth = 1080;
    static constexpr int kHeight = 1920;

    // None (logged) when SDL cannot make the surface or the renderer.
    static std::unique_ptr<OffscreenRenderer> Create(int width = kWidth, int height = kHeight);
    ~OffscreenRenderer();
    OffscreenRenderer(const OffscreenRenderer&) = delete;
    OffscreenRenderer& operator=(const OffscreenRenderer&) = delete;

    // Draws the current scene and returns the picture.
    Picture Capture();
    // Draws the current scene as a window's frame does: false when nothing on screen changed
    // since the previous call, so nothing was drawn (the picture already shows the scene).
    bool Render();
    // The picture as the last draw left it.
    Picture Read() const;
    // With the cache off every draw draws everything (to compare against the cached drawing).
    void SetCacheEnabled(bool enabled);
    // Draws as into a window whose `buffers` take turns: a present shows the one drawn and
    // hands back the one shown longest ago, so each frame starts from the picture of that many
    // presents ago, and is told so when `ageKnown`. Told nothing, it finds its buffer wiped, to
    // show that it relies on nothing left there, and draws whole. With no buffers it draws
    // into a plain surface, which keeps its picture (the default).
    void DrawAsWindow(int buffers, bool ageKnown);
    // What the window's buffers held is gone (another picture went there, a resize), and the
    // drawing is told so, as a window tells the game it must draw again.
    void LoseWindowContents();
    // What its drawing has cost so far (SdlSceneRenderer::Counts).
    int64_t FramesDrawn() const;
    int64_t CacheUpdates() const;
    int64_t PixelsRedrawn() const;
    // Draws the current scene and writes it as a PNG; the problem when the file cannot be
    // written.
    std::optional<std::string> SaveScreenshot(const std::filesystem::path& file);

  private:
    OffscreenRenderer() = default;
    bool DrawScene();

    // Declared in the order they are made, so they are torn down the other way round.
    std::unique_ptr<SdlLibraries> libraries_;
    SDL_Surface* surface_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    std::unique_ptr<SdlSceneRenderer> scene_;
    int BringBackBuffer();
    void Present();

    // The window's other buffers, the next one handed back first, with the present that last
    // showed each (0: none yet). The surface drawn into is the one handed back.
    std::vector<SDL_Surface*> buffers_;
    std::vector<int64_t> shownAt_;
    size_t nextBuffer_ = 0;
    int64_t presents_ = 0;
    bool ageKnown_ = false;
};

}  // namespace hg
