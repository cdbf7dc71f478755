#include "platform/backend/sdl/SdlSceneRenderer.h"

#include <SDL.h>
#include <SDL_image.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <system_error>
#include <unordered_map>
#include <vector>

#include "platform/assets/AssetsFolder.h"
#include "platform/backend/sdl/UiFont.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/render/Camera.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/ui/Button.h"
#include "platform/ui/CanvasLayout.h"
#include "platform/ui/Text.h"

namespace hg {
namespace {

constexpr Color kNoCameraBackground{0, 0, 0, 1};
// A sprite without an image stands in as a cell-sized square with rounded corners, so a
// board can be read (and played) before its art exists.
constexpr float kPlaceholderCornerRadius = 0.16f;
constexpr int kPlaceholderCornerSegments = 4;
constexpr int kLargestFontPixels = 512;
// Below this opacity nothing shows in 8-bit colour; drawing it would only cost time.
constexpr float kInvisible = 1.0f / 512;
constexpr std::array<int, 6> kQuadIndices{0, 1, 2, 2, 3, 0};
constexpr int kButtonCornerSegments = 8;
constexpr float kNotInteractableOpacity = 0.5f;

uint8_t ToByte(float channel) {
    return static_cast<uint8_t>(std::lround(math::Clamp01(channel) * 255));
}

SDL_Color ToSdlColor(Color color) {
    return {ToByte(color.r), ToByte(color.g), ToByte(color.b), ToByte(color.a)};
}

Color Tint(Color a, Color b) {
    return {a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a};
}

// World units to output pixels (origin top left, y down) through an orthographic camera.
struct WorldView {
    Vector2 eye;
    float halfWidth = 1;
    float halfHeight = 1;
    float pixelWidth = 1;
    float pixelHeight = 1;

    SDL_FPoint ToPixels(Vector2 world) const {
        return {((world.x - eye.x) / (2 * halfWidth) + 0.5f) * pixelWidth,
                (0.5f - (world.y - eye.y) / (2 * halfHeight)) * pixelHeight};
    }
};

WorldView ViewOf(const Camera& camera, int pixelWidth, int pixelHeight) {
    const float halfHeight = camera.orthographicSize;
    // The width follows the output's aspect, as the camera's own screen conversions do when
    // the screen is the output.
    const float halfWidth =
        halfHeight * static_cast<float>(pixelWidth) / static_cast<float>(pixelHeight);
    return {camera.transform().position().xy(), halfWidth, halfHeight,
            static_cast<float>(pixelWidth), static_cast<float>(pixelHeight)};
}

// Canvas units (origin bottom left, y up) to output pixels (origin top left, y down). The
// canvas stretches over the output; shapes and glyphs keep their proportions and fit the
// narrower way.
struct CanvasView {
    float scaleX = 1;
    float scaleY = 1;
    float pixelHeight = 1;

    SDL_FRect ToPixels(Rect rect) const {
        return {rect.x * scaleX, pixelHeight - (rect.y + rect.height) * scaleY, rect.width * scaleX,
                rect.height * scaleY};
    }
    float ShapeScale() const { return std::min(scaleX, scaleY); }
};

// Where a sprite's local geometry (world units around its pivot) lands in the world: mirrored
// by its flips, scaled, turned about z and moved to its object.
struct Placement {
    Vector2 position;
    float cosine = 1;
    float sine = 0;
    Vector2 scale{1, 1};

    Vector2 ToWorld(Vector2 local) const {
        const Vector2 scaled{local.x * scale.x, local.y * scale.y};
        return {position.x + scaled.x * cosine - scaled.y * sine,
                position.y + scaled.x * sine + scaled.y * cosine};
    }
};

Placement PlacementOf(const SpriteRenderer& renderer) {
    const Transform& transform = renderer.transform();
    const float radians = transform.rotation() * math::kDeg2Rad;
    const Vector3 scale = transform.lossyScale();
    return {transform.position().xy(),
            std::cos(radians),
            std::sin(radians),
            {renderer.flipX ? -scale.x : scale.x, renderer.flipY ? -scale.y : scale.y}};
}

// The outline of a 1 x 1 square with rounded corners, centred on the origin, anticlockwise.
std::vector<Vector2> RoundedSquareOutline() {
    constexpr float kHalf = 0.5f;
    constexpr float kInner = kHalf - kPlaceholderCornerRadius;
    constexpr std::array<Vector2, 4> kCornerCentres{
        {{kInner, -kInner}, {kInner, kInner}, {-kInner, kInner}, {-kInner, -kInner}}};
    std::vector<Vector2> outline;
    for (size_t corner = 0; corner < kCornerCentres.size(); ++corner) {
        const float start = (static_cast<float>(corner) - 1) * 90 * math::kDeg2Rad;
        for (int step = 0; step <= kPlaceholderCornerSegments; ++step) {
            const float angle = start + static_cast<float>(step) /
                                            static_cast<float>(kPlaceholderCornerSegments) * 90 *
                                            math::kDeg2Rad;
            outline.push_back(kCornerCentres[corner] +
                              Vector2{std::cos(angle), std::sin(angle)} * kPlaceholderCornerRadius);
        }
    }
    return outline;
}

// An image loaded for drawing, and its size in world units.
struct SpriteImage {
    SDL_Texture* texture = nullptr;
    Vector2 worldSize{1, 1};
};

// A text rendered once at one pixel size, white, to be tinted when drawn.
struct TextImage {
    SDL_Texture* texture = nullptr;
    int width = 0;
    int height = 0;
    bool used = false;  // drawn in the current frame; the rest are dropped after it
};

// The size of an image in world units: its pixels over the pixels per unit its settings file
// gives. An image with no settings has no known scale, so it is fitted into one cell.
Vector2 ImageWorldSize(const Sprite& sprite, const std::filesystem::path& image, int width,
                       int height) {
    std::filesystem::path settings = image;
    settings.replace_extension(".json");
    std::error_code error;
    if (std::filesystem::exists(settings, error)) {
        return {static_cast<float>(width) / sprite.pixelsPerUnit,
                static_cast<float>(height) / sprite.pixelsPerUnit};
    }
    const float longer = static_cast<float>(std::max(width, height));
    return {static_cast<float>(width) / longer, static_cast<float>(height) / longer};
}

}  // namespace

class SdlSceneRenderer::Caches final {
  public:
    explicit Caches(SDL_Renderer* renderer) : renderer_(renderer) {}
    ~Caches() {
        for (auto& [file, image] : images_) {
            if (image.texture) SDL_DestroyTexture(image.texture);
        }
        DropTexts(true);
        for (auto& [size, font] : fonts_) {
            if (font) TTF_CloseFont(font);
        }
    }
    Caches(const Caches&) = delete;
    Caches& operator=(const Caches&) = delete;

    bool Draw();

  private:
    void DrawSprites(const WorldView& view);
    void DrawSprite(const SpriteRenderer& renderer, const WorldView& view);
    void DrawImage(const SpriteImage& image, const Sprite& sprite, const Placement& placement,
                   SDL_Color color, const WorldView& view);
    void DrawPlaceholder(const Sprite& sprite, const Placement& placement, SDL_Color color,
                         const WorldView& view);
    void DrawParticles(const WorldView& view);
    void DrawCanvas(int pixelWidth, int pixelHeight);
    void DrawButton(const Button& button, const CanvasView& view);
    void DrawText(const Text& text, const CanvasView& view);

    const SpriteImage& ImageFor(const Sprite& sprite);
    SpriteImage LoadImage(const Sprite& sprite) const;
    TTF_Font* FontFor(int pixels);
    const TextImage* TextFor(const std::string& text, int pixels);
    void DropTexts(bool all);

    SDL_Renderer* renderer_;
    std::unordered_map<std::string, SpriteImage> images_;
    std::map<int, TTF_Font*> fonts_;
    std::unordered_map<std::string, TextImage> texts_;
    std::optional<std::optional<FontFile>> fontFile_;  // looked up at the first text
    const std::vector<Vector2> placeholderOutline_ = RoundedSquareOutline();
    std::vector<SDL_Vertex> vertices_;
    std::vector<int> indices_;
};

SdlSceneRenderer::SdlSceneRenderer(SDL_Renderer* renderer)
    : caches_(std::make_unique<Caches>(renderer)) {}

SdlSceneRenderer::~SdlSceneRenderer() = default;

bool SdlSceneRenderer::Draw() {
    return caches_->Draw();
}

bool SdlSceneRenderer::Caches::Draw() {
    int width = 0;
    int height = 0;
    if (SDL_GetRendererOutputSize(renderer_, &width, &height) != 0 || width <= 0 || height <= 0) {
        return false;  // a minimised window has nothing to draw into
    }
    const Camera* camera = Camera::main();
    const SDL_Color background = ToSdlColor(camera ? camera->backgroundColor : kNoCameraBackground);
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(renderer_, background.r, background.g, background.b, 255);
    SDL_RenderClear(renderer_);
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
    if (camera) {
        const WorldView view = ViewOf(*camera, width, height);
        DrawSprites(view);
        DrawParticles(view);
    }
    DrawCanvas(width, height);
    DropTexts(false);
    return true;
}

void SdlSceneRenderer::Caches::DrawSprites(const WorldView& view) {
    std::vector<SpriteRenderer*> renderers = Engine::Get().FindComponents<SpriteRenderer>(false);
    std::erase_if(renderers, [](const SpriteRenderer* renderer) { return !renderer->enabled(); });
    // Found in creation order; the stable sort keeps it among equal sorting orders.
    std::stable_sort(renderers.begin(), renderers.end(),
                     [](const SpriteRenderer* a, const SpriteRenderer* b) {
                         return a->sortingOrder < b->sortingOrder;
                     });
    for (const SpriteRenderer* renderer : renderers) DrawSprite(*renderer, view);
}

void SdlSceneRenderer::Caches::DrawSprite(const SpriteRenderer& renderer, const WorldView& view) {
    // A renderer with no sprite at all draws nothing, as it would on any engine.
    if (!renderer.sprite) return;
    const Color tint =
        renderer.material ? Tint(renderer.color, renderer.material->color) : renderer.color;
    if (tint.a < kInvisible) return;
    const Sprite& sprite = *renderer.sprite;
    const Placement placement = PlacementOf(renderer);
    if (sprite.HasImage()) {
        const SpriteImage& image = ImageFor(sprite);
        if (image.texture) {
            DrawImage(image, sprite, placement, ToSdlColor(tint), view);
            return;
        }
    }
    DrawPlaceholder(sprite, placement, ToSdlColor(tint), view);
}

void SdlSceneRenderer::Caches::DrawImage(const SpriteImage& image, const Sprite& sprite,
                                         const Placement& placement, SDL_Color color,
                                         const WorldView& view) {
    const Vector2 size = image.worldSize;
    const float left = -sprite.pivot.x * size.x;
    const float bottom = -sprite.pivot.y * size.y;
    const float right = left + size.x;
    const float top = bottom + size.y;
    // Texture coordinates run from the image's top left; world y runs up.
    const std::array<SDL_Vertex, 4> quad{{
        {view.ToPixels(placement.ToWorld({left, bottom})), color, {0, 1}},
        {view.ToPixels(placement.ToWorld({right, bottom})), color, {1, 1}},
        {view.ToPixels(placement.ToWorld({right, top})), color, {1, 0}},
        {view.ToPixels(placement.ToWorld({left, top})), color, {0, 0}},
    }};
    SDL_RenderGeometry(renderer_, image.texture, quad.data(), static_cast<int>(quad.size()),
                       kQuadIndices.data(), static_cast<int>(kQuadIndices.size()));
}

void SdlSceneRenderer::Caches::DrawPlaceholder(const Sprite& sprite, const Placement& placement,
                                               SDL_Color color, const WorldView& view) {
    // The square's centre sits where the pivot puts the middle of a 1 x 1 image.
    const Vector2 centre{0.5f - sprite.pivot.x, 0.5f - sprite.pivot.y};
    vertices_.clear();
    indices_.clear();
    vertices_.push_back({view.ToPixels(placement.ToWorld(centre)), color, {0, 0}});
    for (const Vector2 point : placeholderOutline_) {
        vertices_.push_back({view.ToPixels(placement.ToWorld(centre + point)), color, {0, 0}});
    }
    const int rim = static_cast<int>(placeholderOutline_.size());
    for (int i = 0; i < rim; ++i) {
        indices_.insert(indices_.end(), {0, 1 + i, 1 + (i + 1) % rim});
    }
    SDL_RenderGeometry(renderer_, nullptr, vertices_.data(), static_cast<int>(vertices_.size()),
                       indices_.data(), static_cast<int>(indices_.size()));
}

void SdlSceneRenderer::Caches::DrawParticles(const WorldView& view) {
    vertices_.clear();
    indices_.clear();
    for (const ParticleSystem* system : Engine::Get().FindComponents<ParticleSystem>(false)) {
        if (!system->enabled()) continue;
        for (const Particle& particle : system->particles()) {
            const Color color = ParticleSystem::DrawColor(particle);
            if (color.a < kInvisible) continue;
            const SDL_Color sdlColor = ToSdlColor(color);
            const float half = particle.size / 2;
            const Vector2 at = particle.position.xy();
            const int first = static_cast<int>(vertices_.size());
            for (const Vector2 corner : {Vector2{-half, -half}, Vector2{half, -half},
                                         Vector2{half, half}, Vector2{-half, half}}) {
                vertices_.push_back({view.ToPixels(at + corner), sdlColor, {0, 0}});
            }
            for (const int index : kQuadIndices) indices_.push_back(first + index);
        }
    }
    if (indices_.empty()) return;
    SDL_RenderGeometry(renderer_, nullptr, vertices_.data(), static_cast<int>(vertices_.size()),
                       indices_.data(), static_cast<int>(indices_.size()));
}

void SdlSceneRenderer::Caches::DrawCanvas(int pixelWidth, int pixelHeight) {
    const CanvasView view{static_cast<float>(pixelWidth) / CanvasLayout::kWidth,
                          static_cast<float>(pixelHeight) / CanvasLayout::kHeight,
                          static_cast<float>(pixelHeight)};
    // One walk in draw order, the one the pointer's hit test takes, so a button's label
    // (its child) lies over it and a later panel over an earlier one.
    CanvasLayout::VisitInDrawOrder([&](GameObject& object) {
        for (const Button* button : object.GetComponents<Button>()) DrawButton(*button, view);
        for (const Text* text : object.GetComponents<Text>()) DrawText(*text, view);
    });
}

void SdlSceneRenderer::Caches::DrawButton(const Button& button, const CanvasView& view) {
    if (!button.enabled()) return;
    const GameObject& object = button.gameObject();
    // A button that cannot be pressed shows faded, as players expect of a greyed-out one.
    const float faded = button.interactable ? 1 : kNotInteractableOpacity;
    const float alpha = CanvasLayout::AlphaOf(object) * math::Clamp01(button.color.a) * faded;
    if (alpha < kInvisible) return;
    const SDL_FRect box = view.ToPixels(CanvasLayout::RectOf(object));
    if (box.w <= 0 || box.h <= 0) return;
    const float radius =
        std::clamp(button.cornerRadius * view.ShapeScale(), 0.0f, std::min(box.w, box.h) / 2);
    const SDL_Color color = ToSdlColor({button.color.r, button.color.g, button.color.b, alpha});
    vertices_.clear();
    indices_.clear();
    vertices_.push_back({{box.x + box.w / 2, box.y + box.h / 2}, color, {0, 0}});
    // Corner centres clockwise on screen from the top left; each corner sweeps 90 degrees.
    const std::array<SDL_FPoint, 4> corners{{{box.x + radius, box.y + radius},
                                             {box.x + box.w - radius, box.y + radius},
                                             {box.x + box.w - radius, box.y + box.h - radius},
                                             {box.x + radius, box.y + box.h - radius}}};
    for (size_t corner = 0; corner < corners.size(); ++corner) {
        const float start = (180 + 90 * static_cast<float>(corner)) * math::kDeg2Rad;
        for (int step = 0; step <= kButtonCornerSegments; ++step) {
            const float angle = start + static_cast<float>(step) /
                                            static_cast<float>(kButtonCornerSegments) * 90 *
                                            math::kDeg2Rad;
            vertices_.push_back({{corners[corner].x + std::cos(angle) * radius,
                                  corners[corner].y + std::sin(angle) * radius},
                                 color,
                                 {0, 0}});
        }
    }
    const int rim = static_cast<int>(vertices_.size()) - 1;
    for (int i = 0; i < rim; ++i) indices_.insert(indices_.end(), {0, 1 + i, 1 + (i + 1) % rim});
    SDL_RenderGeometry(renderer_, nullptr, vertices_.data(), static_cast<int>(vertices_.size()),
                       indices_.data(), static_cast<int>(indices_.size()));
}

void SdlSceneRenderer::Caches::DrawText(const Text& text, const CanvasView& view) {
    if (!text.enabled() || text.text.empty()) return;
    const GameObject& object = text.gameObject();
    const float alpha = CanvasLayout::AlphaOf(object) * math::Clamp01(text.color.a);
    if (alpha < kInvisible) return;
    const int pixels = std::clamp(
        static_cast<int>(std::lround(static_cast<float>(text.fontSize) * view.ShapeScale())), 1,
        kLargestFontPixels);
    const TextImage* image = TextFor(text.text, pixels);
    if (!image) return;
    const SDL_FRect box = view.ToPixels(CanvasLayout::RectOf(object));
    const float centreX = box.x + box.w / 2;
    const float centreY = box.y + box.h / 2;
    const SDL_FRect target{centreX - static_cast<float>(image->width) / 2,
                           centreY - static_cast<float>(image->height) / 2,
                           static_cast<float>(image->width), static_cast<float>(image->height)};
    const SDL_Color color = ToSdlColor({text.color.r, text.color.g, text.color.b, alpha});
    SDL_SetTextureColorMod(image->texture, color.r, color.g, color.b);
    SDL_SetTextureAlphaMod(image->texture, color.a);
    SDL_RenderCopyF(renderer_, image->texture, nullptr, &target);
}

const SpriteImage& SdlSceneRenderer::Caches::ImageFor(const Sprite& sprite) {
    auto found = images_.find(sprite.file);
    if (found == images_.end()) found = images_.emplace(sprite.file, LoadImage(sprite)).first;
    return found->second;
}

SpriteImage SdlSceneRenderer::Caches::LoadImage(const Sprite& sprite) const {
    const std::filesystem::path file = Assets::Root() / sprite.file;
    SDL_Surface* surface = IMG_Load(file.string().c_str());
    if (!surface) {
        // Logged once: the failure is cached with the file's name, as a placeholder.
        Log::Error("The sprite " + sprite.file + " cannot be drawn (" + IMG_GetError() +
                   "); a plain square stands in for it");
        return {};
    }
    SpriteImage image;
    image.worldSize = ImageWorldSize(sprite, file, surface->w, surface->h);
    image.texture = SDL_CreateTextureFromSurface(renderer_, surface);
    SDL_FreeSurface(surface);
    if (!image.texture) {
        Log::Error("The sprite " + sprite.file + " cannot be made a texture (" + SDL_GetError() +
                   "); a plain square stands in for it");
        return {};
    }
    SDL_SetTextureBlendMode(image.texture, SDL_BLENDMODE_BLEND);
    SDL_SetTextureScaleMode(image.texture, SDL_ScaleModeLinear);
    return image;
}

TTF_Font* SdlSceneRenderer::Caches::FontFor(int pixels) {
    if (!fontFile_) {
        std::vector<std::string> looked;
        fontFile_ = FindUiFont(Assets::Root(), &looked);
        if (!*fontFile_) {
            std::string places;
            for (const std::string& place : looked) places += (places.empty() ? "" : ", ") + place;
            Log::Error(
                "No font for the UI texts, so they are not drawn: put a .ttf, .otf or .ttc font "
                "in assets/fonts/ or install Noto Sans CJK (Debian: fonts-noto-cjk); looked in " +
                places);
        }
    }
    if (!*fontFile_) return nullptr;
    auto found = fonts_.find(pixels);
    if (found != fonts_.end()) return found->second;
    const FontFile& file = **fontFile_;
    // SDL_ttf sizes in points at 72 dots per inch, which makes a point one pixel.
    TTF_Font* font = TTF_OpenFontIndex(file.path.string().c_str(), pixels, file.faceIndex);
    if (!font) {
        Log::Error("The font " + file.path.string() + " cannot be opened at " +
                   std::to_string(pixels) + " pixels: " + TTF_GetError());
    }
    fonts_.emplace(pixels, font);  // a failure is kept too, so it is reported once
    return font;
}

const TextImage* SdlSceneRenderer::Caches::TextFor(const std::string& text, int pixels) {
    const std::string key = std::to_string(pixels) + '\n' + text;
    if (auto found = texts_.find(key); found != texts_.end()) {
        found->second.used = true;
        return found->second.texture ? &found->second : nullptr;
    }
    TextImage image;
    image.used = true;
    if (TTF_Font* font = FontFor(pixels)) {
        // A wrap length of 0 breaks lines at the text's own line breaks only.
        SDL_Surface* surface =
            TTF_RenderUTF8_Blended_Wrapped(font, text.c_str(), SDL_Color{255, 255, 255, 255}, 0);
        if (surface) {
            image.texture = SDL_CreateTextureFromSurface(renderer_, surface);
            image.width = surface->w;
            image.height = surface->h;
            SDL_FreeSurface(surface);
            if (image.texture) SDL_SetTextureBlendMode(image.texture, SDL_BLENDMODE_BLEND);
        } else {
            Log::Error("The text \"" + text + "\" cannot be drawn: " + TTF_GetError());
        }
    }
    const TextImage& stored = texts_.emplace(key, image).first->second;
    return stored.texture ? &stored : nullptr;
}

void SdlSceneRenderer::Caches::DropTexts(bool all) {
    // A text that changes (the clock) would otherwise leave one texture behind per value.
    for (auto it = texts_.begin(); it != texts_.end();) {
        if (all || !it->second.used) {
            if (it->second.texture) SDL_DestroyTexture(it->second.texture);
            it = texts_.erase(it);
        } else {
            it->second.used = false;
            ++it;
        }
    }
}

}  // namespace hg
