// The floor the game's drawing is measured against: a bare SDL2 program that opens the same
// 540 x 960 window and issues, every frame, as many draws of the same kinds and sizes as the
// game does in bench/scenarios/drag.hgs (the largest shipped board in play): textured quads
// through SDL_RenderGeometry, scaled down from their images with linear filtering and blended,
// some of them at 60% opacity (the blocks' shadows), and two text images copied on top. It
// redraws the whole picture every frame, as a program with no cache would. Nothing but SDL.
//
//     floor [--frames N]     N frames (default 600), then exit
//
// With HG_FIRST_FRAME_REPORT set it prints the wall-clock moment of its first presented
// frame, as `huegates script --window` does, so bench/compare.sh can time both the same way.

#include <SDL.h>

#include <array>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

constexpr int kWidth = 540;
constexpr int kHeight = 960;
constexpr int kCell = 48;  // a board cell on the 540 x 960 window
constexpr int kDefaultFrames = 600;

// One kind of draw of the game's scene: how many, the image's size, the size it is drawn at,
// and its opacity.
struct DrawKind {
    int count;
    int imageWidth;
    int imageHeight;
    int drawWidth;
    int drawHeight;
    Uint8 alpha;
};

// Read off the game's draw list for one frame of the drag (131 sprites, 2 texts).
constexpr std::array<DrawKind, 19> kSprites{{
    {63, 128, 128, 48, 48, 255},  // floor
    {32, 128, 128, 48, 48, 255},  // walls and corners
    {3, 128, 128, 48, 48, 153},   // gates
    {3, 128, 128, 48, 48, 255},  {3, 128, 128, 96, 48, 153},
    {3, 128, 128, 96, 48, 255},  {2, 128, 128, 48, 144, 153},
    {2, 128, 128, 48, 96, 255},  {3, 256, 128, 96, 48, 153},  // blocks: shadow, then block
    {3, 256, 128, 96, 48, 255},  {2, 256, 384, 96, 144, 153},
    {2, 256, 384, 96, 144, 255}, {2, 256, 256, 96, 96, 153},
    {2, 256, 256, 96, 96, 255},  {1, 128, 256, 48, 96, 153},
    {1, 128, 256, 48, 96, 255},  {2, 128, 128, 48, 48, 255},  // the small block and its shadow
    {4, 104, 56, 39, 21, 255},                                // arrows
    {4, 56, 104, 21, 39, 255},
}};
constexpr std::array<std::array<int, 2>, 2> kTexts{{{88, 41}, {72, 41}}};

// An image of that size with a soft-edged opaque body, like the game's sprites.
SDL_Texture* MakeImage(SDL_Renderer* renderer, int width, int height, Uint32 seed) {
    SDL_Surface* surface =
        SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_RGBA32);
    if (!surface) return nullptr;
    auto* pixels = static_cast<Uint8*>(surface->pixels);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            Uint8* p = pixels + y * surface->pitch + x * 4;
            const bool edge = x < 4 || y < 4 || x >= width - 4 || y >= height - 4;
            p[0] = static_cast<Uint8>((x * 7 + seed * 40) & 0xff);
            p[1] = static_cast<Uint8>((y * 5 + seed * 90) & 0xff);
            p[2] = static_cast<Uint8>((x + y + seed * 20) & 0xff);
            p[3] = edge ? 96 : 255;
        }
    }
    SDL_Texture* texture = SDL_CreateTextureFromSurface(renderer, surface);
    SDL_FreeSurface(surface);
    if (!texture) return nullptr;
    SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
    SDL_SetTextureScaleMode(texture, SDL_ScaleModeLinear);
    return texture;
}

struct Draw {
    SDL_Texture* texture;
    SDL_FRect box;
    Uint8 alpha;
};

void DrawQuad(SDL_Renderer* renderer, const Draw& draw) {
    const SDL_Color color{255, 255, 255, draw.alpha};
    const SDL_FRect& b = draw.box;
    const std::array<SDL_Vertex, 4> quad{{
        {{b.x, b.y + b.h}, color, {0, 1}},
        {{b.x + b.w, b.y + b.h}, color, {1, 1}},
        {{b.x + b.w, b.y}, color, {1, 0}},
        {{b.x, b.y}, color, {0, 0}},
    }};
    constexpr std::array<int, 6> kIndices{0, 1, 2, 2, 3, 0};
    SDL_RenderGeometry(renderer, draw.texture, quad.data(), 4, kIndices.data(), 6);
}

// The sprites laid out row by row over the board's area (9 x 11 cells, centred), in the
// order the game draws them.
std::vector<Draw> LayOut(SDL_Renderer* renderer, std::vector<SDL_Texture*>& owned) {
    std::vector<Draw> draws;
    const float left = (kWidth - 9.0f * kCell) / 2;
    const float top = (kHeight - 11.0f * kCell) / 2;
    int slot = 0;
    Uint32 seed = 0;
    for (const DrawKind& kind : kSprites) {
        SDL_Texture* image = MakeImage(renderer, kind.imageWidth, kind.imageHeight, seed++);
        if (!image) continue;
        owned.push_back(image);
        for (int i = 0; i < kind.count; ++i, ++slot) {
            const float x = left + static_cast<float>((slot % 9) * kCell);
            const float y = top + static_cast<float>((slot / 9) % 11 * kCell);
            draws.push_back(
                {image,
                 {x, y, static_cast<float>(kind.drawWidth), static_cast<float>(kind.drawHeight)},
                 kind.alpha});
        }
    }
    return draws;
}

void ReportFirstFrame(SDL_Renderer* renderer) {
    if (!std::getenv("HG_FIRST_FRAME_REPORT")) return;
    using namespace std::chrono;
    const auto now = duration_cast<nanoseconds>(system_clock::now().time_since_epoch()).count();
    SDL_RendererInfo info{};
    SDL_GetRendererInfo(renderer, &info);
    std::fprintf(stderr, "first-frame-unix-ns %lld renderer %s\n", static_cast<long long>(now),
                 info.name ? info.name : "?");
}

}  // namespace

int main(int argc, char** argv) {
    int frames = kDefaultFrames;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--frames") == 0 && i + 1 < argc) {
            frames = std::atoi(argv[++i]);
        } else {
            std::fprintf(stderr, "usage: floor [--frames N]\n");
            return 2;
        }
    }
    // The game opens its window on the offscreen driver where there is no display; so does
    // the floor, so that both draw the same way.
    if (!std::getenv("SDL_VIDEODRIVER") && !std::getenv("DISPLAY") &&
        !std::getenv("WAYLAND_DISPLAY")) {
        SDL_SetHint(SDL_HINT_VIDEODRIVER, "offscreen");
    }
    if (SDL_Init(SDL_INIT_VIDEO) != 0) {
        std::fprintf(stderr, "floor: SDL cannot start: %s\n", SDL_GetError());
        return 1;
    }
    SDL_Window* window = SDL_CreateWindow("floor", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                          kWidth, kHeight, 0);
    SDL_Renderer* renderer =
        window ? SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED) : nullptr;
    if (window && !renderer) renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
    if (!renderer) {
        std::fprintf(stderr, "floor: no window or renderer: %s\n", SDL_GetError());
        SDL_Quit();
        return 1;
    }
    std::vector<SDL_Texture*> owned;
    const std::vector<Draw> sprites = LayOut(renderer, owned);
    std::vector<Draw> texts;
    for (const auto& [w, h] : kTexts) {
        SDL_Texture* image = MakeImage(renderer, w, h, static_cast<Uint32>(owned.size()));
        if (!image) continue;
        owned.push_back(image);
        texts.push_back(
            {image,
             {(kWidth - static_cast<float>(w)) / 2, 40.0f * static_cast<float>(texts.size() + 1),
              static_cast<float>(w), static_cast<float>(h)},
             255});
    }
    SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_BLEND);
    for (int frame = 0; frame < frames; ++frame) {
        SDL_PumpEvents();
        SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
        SDL_SetRenderDrawColor(renderer, 28, 34, 46, 255);
        SDL_RenderClear(renderer);
        for (const Draw& draw : sprites) DrawQuad(renderer, draw);
        for (const Draw& text : texts) SDL_RenderCopyF(renderer, text.texture, nullptr, &text.box);
        SDL_RenderPresent(renderer);
        if (frame == 0) ReportFirstFrame(renderer);
    }
    for (SDL_Texture* texture : owned) SDL_DestroyTexture(texture);
    SDL_DestroyRenderer(renderer);
    SDL_DestroyWindow(window);
    SDL_Quit();
    return 0;
}
