#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "platform/core/Engine.h"
#include "platform/core/Loaded.h"

struct SDL_Window;
struct SDL_Renderer;

namespace hg {

class SdlLibraries;
class SdlSceneRenderer;
class SdlWindowCanvas;

// A window that shows a scripted run: at every frame's draw stage it draws the scene and
// presents it, through the same canvas as the game's window, while the frames themselves keep the
// script's fixed time and injected input. So a scripted session costs what a player's does and
// gives the same results as a headless one. Where there is no display it opens on SDL's offscreen
// video driver, which draws the same way into memory.
class SdlScriptWindow final : private EngineSystem {
  public:
    static constexpr int kWidth = 540;
    static constexpr int kHeight = 960;

    // The reason when SDL cannot open a window or a renderer.
    static Loaded<std::unique_ptr<SdlScriptWindow>> Open();
    ~SdlScriptWindow() override;
    SdlScriptWindow(const SdlScriptWindow&) = delete;
    SdlScriptWindow& operator=(const SdlScriptWindow&) = delete;

    int64_t FramesPresented() const { return framesPresented_; }

  private:
    SdlScriptWindow() = default;
    void OnFrameStage(FrameStage stage) override;
    void ReportFirstFrame() const;

    // Declared in the order they are made, so they are torn down the other way round.
    std::unique_ptr<SdlLibraries> libraries_;
    SDL_Window* window_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    std::unique_ptr<SdlSceneRenderer> scene_;
    std::unique_ptr<SdlWindowCanvas> canvas_;
    int64_t framesPresented_ = 0;
};

}  // namespace hg
