// The floors the game's drawing is measured against: bare SDL2 programs that open the same
// 540 x 960 window and show the picture the game shows in bench/scenarios/drag.hgs (the
// largest shipped board in play): as many draws of the same kinds and sizes as the game's,
// textured quads through SDL_RenderGeometry, scaled down from their images with linear
// filtering and blended, some of them at 60% opacity (the blocks' shadows), and the text images
// copied on top. Nothing but SDL.
//
//     floor [--frames N] [--draw naive|cached|damage|nothing]
//
//   naive    (the default) redraws the whole picture every frame, as a program with no cache
//            would;
//   cached   the cheapest way SDL's renderer shows a frame of the drag: the still picture is
//            drawn once into a texture, and each frame clears the window (its buffer keeps
//            nothing once presented), copies back the boxes the game copies back, draws the
//            one moving block (its shadow, itself, its arrow and the mark of the held block,
//            swinging along its row as in the drag) and the clock, and presents;
//   damage   the cheapest way where the window's buffer keeps its picture once presented (SDL's
//            offscreen driver draws into one pixel buffer, which a present leaves as it is):
//            the first frame as cached, then each frame only the box the moving block left
//            and entered is copied back from the still picture and the block drawn in it, and
//            once a second the clock's box;
//   nothing  draws nothing and presents nothing: the cost of a frame in which nothing
//            changed (the idle level's floor).
//
// N frames (default 600), then exit.
//
// With HG_FIRST_FRAME_REPORT set it prints the wall-clock moment of its first presented
// frame, as `huegates script --window` does, so bench/compare.sh can time both the same way.

#include <SDL.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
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

// Read off the game's draw list for a frame of the drag on level 134 (149 sprites, 11 texts):
// the sprites that stay still, board and controls, by kind.
constexpr std::array<DrawKind, 27> kSprites{{
    {85, 128, 128, 48, 48, 255},  // floor, walls, a narrow gate, the small blocks, a control
    {6, 128, 128, 48, 144, 255},  {4, 128, 128, 144, 48, 255},  // wide gates, long blocks
    {3, 128, 128, 48, 144, 153},  {2, 128, 128, 144, 48, 153},  // their shadows
    {2, 128, 128, 48, 48, 153},   {2, 128, 128, 48, 96, 255},  {1, 128, 128, 48, 96, 153},
    {2, 256, 256, 96, 96, 153},  // blocks: shadow, then block
    {2, 256, 256, 96, 96, 255},   {2, 384, 256, 144, 96, 153}, {2, 384, 256, 144, 96, 255},
    {1, 256, 384, 96, 144, 153},  {1, 256, 384, 96, 144, 255}, {1, 384, 384, 144, 144, 153},
    {1, 384, 384, 144, 144, 255}, {6, 56, 104, 39, 21, 255},  // arrows
    {1, 56, 104, 21, 39, 255},    {3, 104, 56, 21, 39, 255},   {4, 160, 128, 105, 105, 255},
    {4, 128, 128, 75, 75, 255},                                // boosters, their counts
    {4, 64, 64, 38, 38, 255},     {2, 160, 128, 95, 45, 255},  // buttons and panels
    {1, 160, 128, 125, 45, 255},  {1, 160, 128, 150, 52, 255}, {1, 160, 128, 165, 52, 255},
    {1, 128, 128, 50, 50, 255},
}};

// The dragged block as the game draws it while held, in its order: shadow, block, its arrow,
// and the mark of the held block over it; where it rests, on the 540 x 960 window.
struct MovingDraw {
    int imageWidth;
    int imageHeight;
    SDL_FRect box;
    Uint8 alpha;
};
constexpr std::array<MovingDraw, 4> kMoving{{
    {128, 128, {143.27f, 363.84f, 48, 48}, 153},
    {128, 128, {141.34f, 360.00f, 48, 48}, 255},
    {56, 104, {145.84f, 373.50f, 39, 21}, 255},
    {128, 128, {141.34f, 360.00f, 48, 48}, 255},
}};

// The texts, the level's name first and the clock second.
constexpr std::array<std::array<int, 2>, 11> kTexts{{{104, 41},
                                                     {72, 41},
                                                     {16, 41},
                                                     {44, 32},
                                                     {44, 32},
                                                     {12, 32},
                                                     {12, 32},
                                                     {12, 32},
                                                     {12, 32},
                                                     {13, 34},
                                                     {26, 38}}};
constexpr SDL_FRect kClockBox{234, 72, 72, 41};

// The boxes of the game's cached picture that are not background, as it copies them back each
// drawn frame: the board, the title, the clock, the coins, the pause button, the boosters, the
// replay button and the hearts.
constexpr std::array<SDL_Rect, 8> kStillBoxes{{{52, 214, 438, 535},
                                               {216, 2, 108, 45},
                                               {205, 68, 130, 49},
                                               {368, 18, 154, 56},
                                               {423, 83, 99, 49},
                                               {153, 799, 370, 121},
                                               {28, 799, 120, 121},
                                               {18, 18, 169, 114}}};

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

// The drag's swing, as bench/make_scenarios.py writes it: 0.4 cells either side, 40 frames.
constexpr int kSwingPeriod = 40;
constexpr float kSwingReach = 0.4f;

float SwingOffset(int frame) {
    const float phase = static_cast<float>(frame % kSwingPeriod) / kSwingPeriod;
    const float wave = phase < 0.25f ? 4 * phase : phase < 0.75f ? 2 - 4 * phase : 4 * phase - 4;
    return kSwingReach * wave * kCell;
}

enum class Mode { Naive, Cached, Damage, Nothing };
constexpr int kFramesPerClockTick = 60;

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

// The still sprites laid out row by row over the board's box (9 x 11 cells), in the order the
// game draws them; where each of them lies does not change what a frame costs, as the copies
// back are of the game's boxes whatever they hold.
std::vector<Draw> LayOutStill(SDL_Renderer* renderer, std::vector<SDL_Texture*>& owned) {
    std::vector<Draw> draws;
    const float left = static_cast<float>(kStillBoxes[0].x);
    const float top = static_cast<float>(kStillBoxes[0].y);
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

std::vector<Draw> LayOutMoving(SDL_Renderer* renderer, std::vector<SDL_Texture*>& owned) {
    std::vector<Draw> draws;
    Uint32 seed = static_cast<Uint32>(owned.size());
    for (const MovingDraw& moving : kMoving) {
        SDL_Texture* image = MakeImage(renderer, moving.imageWidth, moving.imageHeight, seed++);
        if (!image) continue;
        owned.push_back(image);
        draws.push_back({image, moving.box, moving.alpha});
    }
    return draws;
}

// The texts along the top, the clock in its own place.
std::vector<Draw> LayOutTexts(SDL_Renderer* renderer, std::vector<SDL_Texture*>& owned) {
    std::vector<Draw> draws;
    float x = 4;
    for (const auto& [w, h] : kTexts) {
        SDL_Texture* image = MakeImage(renderer, w, h, static_cast<Uint32>(owned.size()));
        if (!image) continue;
        owned.push_back(image);
        const SDL_FRect box{x, 4, static_cast<float>(w), static_cast<float>(h)};
        draws.push_back({image, draws.size() == 1 ? kClockBox : box, 255});
        x += static_cast<float>(w) + 4;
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

void DrawText(SDL_Renderer* renderer, const Draw& text) {
    SDL_RenderCopyF(renderer, text.texture, nullptr, &text.box);
}

// What the cached floor keeps: the picture without the moving block and the clock, drawn once.
SDL_Texture* DrawStillPicture(SDL_Renderer* renderer, const std::vector<Draw>& sprites,
                              const std::vector<Draw>& texts) {
    SDL_Texture* still = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888,
                                           SDL_TEXTUREACCESS_TARGET, kWidth, kHeight);
    if (!still) return nullptr;
    SDL_SetTextureBlendMode(still, SDL_BLENDMODE_NONE);
    SDL_SetRenderTarget(renderer, still);
    SDL_SetRenderDrawColor(renderer, 28, 34, 46, 255);
    SDL_RenderClear(renderer);
    for (const Draw& sprite : sprites) DrawQuad(renderer, sprite);
    for (size_t i = 0; i < texts.size(); ++i) {
        if (i != 1) DrawText(renderer, texts[i]);
    }
    SDL_SetRenderTarget(renderer, nullptr);
    return still;
}

// The moving draws where the swing has them at this frame.
std::vector<Draw> MovingAt(const std::vector<Draw>& moving, int frame) {
    std::vector<Draw> draws = moving;
    for (Draw& draw : draws) draw.box.x += SwingOffset(frame);
    return draws;
}

void DrawMoving(SDL_Renderer* renderer, const std::vector<Draw>& moving, int frame) {
    for (const Draw& draw : MovingAt(moving, frame)) DrawQuad(renderer, draw);
}

// The box of whole pixels that holds these draws.
SDL_Rect BoxOf(const std::vector<Draw>& draws) {
    float left = kWidth;
    float top = kHeight;
    float right = 0;
    float bottom = 0;
    for (const Draw& draw : draws) {
        left = std::min(left, draw.box.x);
        top = std::min(top, draw.box.y);
        right = std::max(right, draw.box.x + draw.box.w);
        bottom = std::max(bottom, draw.box.y + draw.box.h);
    }
    const int x = static_cast<int>(std::floor(left));
    const int y = static_cast<int>(std::floor(top));
    return {x, y, static_cast<int>(std::ceil(right)) - x, static_cast<int>(std::ceil(bottom)) - y};
}

// Redraws, over the previous frame's picture, the box the moving draws left and entered (a
// pixel wider for smoothing), and the clock's box when it ticks.
void DrawDamage(SDL_Renderer* renderer, SDL_Texture* still, const std::vector<Draw>& moving,
                const Draw& clock, int frame) {
    std::vector<Draw> both = MovingAt(moving, frame - 1);
    const std::vector<Draw> now = MovingAt(moving, frame);
    both.insert(both.end(), now.begin(), now.end());
    SDL_Rect box = BoxOf(both);
    box = {box.x - 1, box.y - 1, box.w + 2, box.h + 2};
    SDL_RenderSetClipRect(renderer, &box);
    SDL_RenderCopy(renderer, still, &box, &box);
    for (const Draw& draw : now) DrawQuad(renderer, draw);
    SDL_RenderSetClipRect(renderer, nullptr);
    if (frame % kFramesPerClockTick != 0) return;
    const SDL_Rect tick = BoxOf({clock});
    SDL_RenderCopy(renderer, still, &tick, &tick);
    DrawText(renderer, clock);
}

}  // namespace

int main(int argc, char** argv) {
    int frames = kDefaultFrames;
    Mode mode = Mode::Naive;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--frames") == 0 && i + 1 < argc) {
            frames = std::atoi(argv[++i]);
        } else if (std::strcmp(argv[i], "--draw") == 0 && i + 1 < argc) {
            const std::string name = argv[++i];
            if (name == "naive") {
                mode = Mode::Naive;
            } else if (name == "cached") {
                mode = Mode::Cached;
            } else if (name == "damage") {
                mode = Mode::Damage;
            } else if (name == "nothing") {
                mode = Mode::Nothing;
            } else {
                std::fprintf(stderr, "floor: --draw is naive, cached, damage or nothing\n");
                return 2;
            }
        } else {
            std::fprintf(stderr,
                         "usage: floor [--frames N] [--draw naive|cached|damage|nothing]\n");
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
    const std::vector<Draw> sprites = LayOutStill(renderer, owned);
    const std::vector<Draw> moving = LayOutMoving(renderer, owned);
    const std::vector<Draw> texts = LayOutTexts(renderer, owned);
    if (owned.size() != kSprites.size() + kMoving.size() + kTexts.size()) {
        std::fprintf(stderr, "floor: cannot make the images: %s\n", SDL_GetError());
        return 1;
    }
    SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_BLEND);
    SDL_Texture* still = nullptr;
    if (mode == Mode::Cached || mode == Mode::Damage) {
        still = DrawStillPicture(renderer, sprites, texts);
        if (!still) {
            std::fprintf(stderr, "floor: no texture for the still picture: %s\n", SDL_GetError());
            return 1;
        }
    }
    for (int frame = 0; frame < frames; ++frame) {
        SDL_PumpEvents();
        SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
        if (mode == Mode::Nothing && frame > 0) continue;
        if (mode == Mode::Damage && frame > 0) {
            DrawDamage(renderer, still, moving, texts[1], frame);
            SDL_RenderPresent(renderer);
            continue;
        }
        SDL_SetRenderDrawColor(renderer, 28, 34, 46, 255);
        SDL_RenderClear(renderer);
        if (still) {
            for (const SDL_Rect& box : kStillBoxes) SDL_RenderCopy(renderer, still, &box, &box);
            DrawMoving(renderer, moving, frame);
            DrawText(renderer, texts[1]);
        } else {
            for (const Draw& draw : sprites) DrawQuad(renderer, draw);
            DrawMoving(renderer, moving, frame);
            for (const Draw& text : texts) DrawText(renderer, text);
        }
        SDL_RenderPresent(renderer);
        if (frame == 0) ReportFirstFrame(renderer);
    }
    if (still) SDL_DestroyTexture(still);
    for (SDL_Texture* texture : owned) SDL_DestroyTexture(texture);
    SDL_DestroyRenderer(renderer);
    SDL_DestroyWindow(window);
    SDL_Quit();
    return 0;
}
