#include "platform/backend/sdl/SdlSceneRenderer.h"

#include <SDL.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <optional>
#include <vector>

#include "platform/backend/sdl/SdlSpriteImages.h"
#include "platform/backend/sdl/SdlTextImages.h"
#include "platform/core/ComponentIndex.h"
#include "platform/core/GameObject.h"
#include "platform/render/Camera.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/ui/Button.h"
#include "platform/ui/CanvasLayout.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "platform/ui/TextLayout.h"

namespace hg {
namespace {

constexpr Color kNoCameraBackground{0, 0, 0, 1};
// A sprite without an image stands in as a cell-sized square with rounded corners, so a
// board can be read (and played) before its art exists.
constexpr float kPlaceholderCornerRadius = 0.16f;
constexpr int kPlaceholderCornerSegments = 4;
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

// Where a widget stands on the canvas and how opaque its canvas groups leave it: both walk up
// to the root, so they are found once for all the widgets of an object.
struct CanvasPlace {
    Rect rect;
    float alpha = 1;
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

// One draw of a frame, with everything it needs, so that two frames' draws can be compared
// and a draw replayed into the cached picture or over it.
struct DrawItem {
    ObjectId source;  // the component it draws (none for the particles, drawn as one)
    SDL_Texture* texture = nullptr;
    // Triangles, in the frame's vertex and index lists; or, for a text, its image copied to
    // `target` tinted with `color`.
    int firstVertex = 0;
    int vertexCount = 0;
    int firstIndex = 0;
    int indexCount = 0;
    bool isCopy = false;
    SDL_FRect target{};
    SDL_Color color{};
    // The pixels it may touch, with a margin for smoothing, to tell which draws overlap.
    SDL_FRect bounds{};
    // Frames it has looked the same for; a draw that has settled goes into the cached picture.
    int stableFrames = 0;
    bool cached = false;  // drawn into the cached picture as it stands
    bool live = false;    // drawn over the cached picture this frame
};

// A frame's draws in drawing order, with the vertices and indices they use.
struct DrawList {
    std::vector<DrawItem> items;
    std::vector<SDL_Vertex> vertices;
    std::vector<int> indices;
    SDL_Color background{};
    int width = 0;
    int height = 0;

    void Clear() {
        items.clear();
        vertices.clear();
        indices.clear();
    }
};

bool SameVertex(const SDL_Vertex& a, const SDL_Vertex& b) {
    return a.position.x == b.position.x && a.position.y == b.position.y &&
           a.tex_coord.x == b.tex_coord.x && a.tex_coord.y == b.tex_coord.y &&
           a.color.r == b.color.r && a.color.g == b.color.g && a.color.b == b.color.b &&
           a.color.a == b.color.a;
}

bool SameColor(SDL_Color a, SDL_Color b) {
    return a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a;
}

bool SameRect(const SDL_FRect& a, const SDL_FRect& b) {
    return a.x == b.x && a.y == b.y && a.w == b.w && a.h == b.h;
}

// Whether two draws put the same pixels down.
bool SameDraw(const DrawItem& a, const DrawList& aList, const DrawItem& b, const DrawList& bList) {
    if (!(a.source == b.source) || a.texture != b.texture || a.isCopy != b.isCopy) return false;
    if (a.isCopy) return SameRect(a.target, b.target) && SameColor(a.color, b.color);
    if (a.vertexCount != b.vertexCount || a.indexCount != b.indexCount) return false;
    for (int i = 0; i < a.vertexCount; ++i) {
        if (!SameVertex(aList.vertices[static_cast<size_t>(a.firstVertex + i)],
                        bList.vertices[static_cast<size_t>(b.firstVertex + i)])) {
            return false;
        }
    }
    // Indices are relative to the draw's first vertex, so equal shapes compare equal.
    for (int i = 0; i < a.indexCount; ++i) {
        if (aList.indices[static_cast<size_t>(a.firstIndex + i)] !=
            bList.indices[static_cast<size_t>(b.firstIndex + i)]) {
            return false;
        }
    }
    return true;
}

bool Overlap(const SDL_FRect& a, const SDL_FRect& b) {
    return a.x < b.x + b.w && b.x < a.x + a.w && a.y < b.y + b.h && b.y < a.y + a.h;
}

SDL_FRect Union(const SDL_FRect& a, const SDL_FRect& b) {
    if (a.w <= 0 || a.h <= 0) return b;
    const float left = std::min(a.x, b.x);
    const float top = std::min(a.y, b.y);
    return {left, top, std::max(a.x + a.w, b.x + b.w) - left, std::max(a.y + a.h, b.y + b.h) - top};
}

// Pixels beyond a shape's outline that smoothing and rounding may still touch.
constexpr float kBoundsMargin = 2;
// Frames a draw must look the same before it joins the cached picture, so that a block
// that pauses for a frame during a drag does not rebuild the picture twice.
constexpr int kSettleFrames = 10;

}  // namespace

class SdlSceneRenderer::Drawing final {
  public:
    explicit Drawing(SDL_Renderer* renderer)
        : renderer_(renderer), images_(renderer), texts_(renderer) {}
    ~Drawing() {
        if (cache_) SDL_DestroyTexture(cache_);
    }
    Drawing(const Drawing&) = delete;
    Drawing& operator=(const Drawing&) = delete;

    bool Draw();
    void Invalidate() { forceDraw_ = true; }
    void SetCacheEnabled(bool enabled) {
        cacheEnabled_ = enabled;
        forceDraw_ = true;
    }

  private:
    // Building the frame's draw list.
    void ListSprites(const WorldView& view);
    void ListSprite(const SpriteRenderer& renderer, const WorldView& view);
    void ListImage(const SpriteRenderer& renderer, const SpriteImage& image, const Sprite& sprite,
                   const Placement& placement, SDL_Color color, const WorldView& view);
    void ListPlaceholder(const SpriteRenderer& renderer, const Sprite& sprite,
                         const Placement& placement, SDL_Color color, const WorldView& view);
    void ListParticles(const WorldView& view);
    void ListCanvas(int pixelWidth, int pixelHeight);
    void ListCanvasObject(const GameObject& object, const CanvasView& view);
    void ListButton(const Button& button, const CanvasPlace& place, const CanvasView& view);
    void ListUiImage(const Image& image, const CanvasPlace& place, const CanvasView& view);
    void ListText(const Text& text, const CanvasPlace& place, const CanvasView& view);
    void BeginItem(ObjectId source, SDL_Texture* texture);
    void EndItem();

    // Drawing it.
    bool CompareWithPrevious();
    void ChooseLiveDraws();
    bool CacheIsCurrent() const;
    void RebuildCache();
    void DrawItemAt(const DrawItem& item, const DrawList& list, float offsetX, float offsetY);

    SDL_Renderer* renderer_;
    SdlSpriteImages images_;
    SdlTextImages texts_;
    const std::vector<Vector2> placeholderOutline_ = RoundedSquareOutline();
    std::vector<const SpriteRenderer*> sprites_;  // scratch: this frame's sprites, sorted
    std::vector<SDL_Vertex> shifted_;             // scratch: a draw moved into the cache

    // This frame's draws and the previous frame's, swapped every frame.
    DrawList frame_;
    DrawList previous_;
    bool drawnBefore_ = false;
    bool forceDraw_ = true;
    bool cacheEnabled_ = true;
    // The settled draws, drawn once into a picture the size of their bounds, at cacheBox_.
    SDL_Texture* cache_ = nullptr;
    SDL_Rect cacheBox_{};
    int cachedCount_ = 0;
    SDL_Color cacheBackground_{};
};

SdlSceneRenderer::SdlSceneRenderer(SDL_Renderer* renderer)
    : drawing_(std::make_unique<Drawing>(renderer)) {}

SdlSceneRenderer::~SdlSceneRenderer() = default;

bool SdlSceneRenderer::Draw() {
    return drawing_->Draw();
}

void SdlSceneRenderer::Invalidate() {
    drawing_->Invalidate();
}

void SdlSceneRenderer::SetCacheEnabled(bool enabled) {
    drawing_->SetCacheEnabled(enabled);
}

bool SdlSceneRenderer::Drawing::Draw() {
    int width = 0;
    int height = 0;
    if (SDL_GetRendererOutputSize(renderer_, &width, &height) != 0 || width <= 0 || height <= 0) {
        return false;  // a minimised window has nothing to draw into
    }
    std::swap(frame_, previous_);
    frame_.Clear();
    frame_.width = width;
    frame_.height = height;
    const Camera* camera = Camera::main();
    frame_.background = ToSdlColor(camera ? camera->backgroundColor : kNoCameraBackground);
    frame_.background.a = 255;
    if (camera) {
        const WorldView view = ViewOf(*camera, width, height);
        ListSprites(view);
        ListParticles(view);
    }
    ListCanvas(width, height);
    texts_.DropUnused();

    const bool changed = CompareWithPrevious();
    if (!changed && drawnBefore_ && !forceDraw_ && cacheEnabled_) return false;
    ChooseLiveDraws();
    if (cacheEnabled_ && !CacheIsCurrent()) RebuildCache();

    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(renderer_, frame_.background.r, frame_.background.g, frame_.background.b,
                           255);
    SDL_RenderClear(renderer_);
    if (cache_ && cachedCount_ > 0) {
        // Copied as it is: the cached picture already holds the background under its draws.
        const SDL_Rect source{0, 0, cacheBox_.w, cacheBox_.h};
        SDL_RenderCopy(renderer_, cache_, &source, &cacheBox_);
    }
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
    for (const DrawItem& item : frame_.items) {
        if (item.live) DrawItemAt(item, frame_, 0, 0);
    }
    drawnBefore_ = true;
    forceDraw_ = false;
    return true;
}

// Carries each draw's history over from the previous frame; true when the picture changed.
bool SdlSceneRenderer::Drawing::CompareWithPrevious() {
    bool changed = !SameColor(frame_.background, previous_.background) ||
                   frame_.width != previous_.width || frame_.height != previous_.height ||
                   frame_.items.size() != previous_.items.size();
    const bool sameOutput = frame_.width == previous_.width && frame_.height == previous_.height &&
                            SameColor(frame_.background, previous_.background);
    for (size_t i = 0; i < frame_.items.size(); ++i) {
        DrawItem& item = frame_.items[i];
        const bool same = sameOutput && i < previous_.items.size() &&
                          SameDraw(item, frame_, previous_.items[i], previous_);
        if (same) {
            item.stableFrames = previous_.items[i].stableFrames + 1;
            item.cached = previous_.items[i].cached;
        } else {
            changed = true;
        }
    }
    return changed;
}

// A draw is live (drawn over the cached picture every frame) while it has not settled, and
// also when it comes after a live draw that it overlaps: drawn into the picture it would end
// up under that draw instead of over it. Everything else is drawn into the picture once.
void SdlSceneRenderer::Drawing::ChooseLiveDraws() {
    const size_t count = frame_.items.size();
    for (size_t i = 0; i < count; ++i) {
        DrawItem& item = frame_.items[i];
        item.live = !cacheEnabled_ || item.stableFrames < kSettleFrames;
        for (size_t before = 0; before < i && !item.live; ++before) {
            const DrawItem& earlier = frame_.items[before];
            item.live = earlier.live && Overlap(earlier.bounds, item.bounds);
        }
    }
}

// The picture holds exactly the settled draws, and they are the ones it was drawn from.
bool SdlSceneRenderer::Drawing::CacheIsCurrent() const {
    if (!SameColor(cacheBackground_, frame_.background)) return false;
    int settled = 0;
    for (const DrawItem& item : frame_.items) {
        if (item.live) continue;
        if (!item.cached) return false;
        ++settled;
    }
    return settled == cachedCount_;
}

void SdlSceneRenderer::Drawing::RebuildCache() {
    SDL_FRect bounds{};
    for (DrawItem& item : frame_.items) {
        item.cached = !item.live;
        if (item.cached) bounds = Union(bounds, item.bounds);
    }
    cachedCount_ = 0;
    cacheBackground_ = frame_.background;
    const int left = std::max(0, static_cast<int>(std::floor(bounds.x)));
    const int top = std::max(0, static_cast<int>(std::floor(bounds.y)));
    const int right = std::min(frame_.width, static_cast<int>(std::ceil(bounds.x + bounds.w)));
    const int bottom = std::min(frame_.height, static_cast<int>(std::ceil(bounds.y + bounds.h)));
    if (right <= left || bottom <= top) {
        for (DrawItem& item : frame_.items) item.cached = false;
        return;
    }
    cacheBox_ = {left, top, right - left, bottom - top};
    int textureWidth = 0;
    int textureHeight = 0;
    if (cache_) SDL_QueryTexture(cache_, nullptr, nullptr, &textureWidth, &textureHeight);
    if (!cache_ || textureWidth < cacheBox_.w || textureHeight < cacheBox_.h) {
        if (cache_) SDL_DestroyTexture(cache_);
        // Kept at least as large as the output, so a board that grows does not reallocate.
        cache_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET,
                                   std::max(cacheBox_.w, frame_.width),
                                   std::max(cacheBox_.h, frame_.height));
        if (!cache_) {
            // No picture to keep: everything is drawn every frame, which looks the same.
            cacheEnabled_ = false;
            for (DrawItem& item : frame_.items) {
                item.cached = false;
                item.live = true;
            }
            return;
        }
        SDL_SetTextureBlendMode(cache_, SDL_BLENDMODE_NONE);
        SDL_SetTextureScaleMode(cache_, SDL_ScaleModeNearest);
    }
    // The frame may itself be drawn into a texture (the window's letterboxed canvas): the
    // picture is built aside and that target restored, not the window's.
    SDL_Texture* const frameTarget = SDL_GetRenderTarget(renderer_);
    SDL_SetRenderTarget(renderer_, cache_);
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(renderer_, frame_.background.r, frame_.background.g, frame_.background.b,
                           255);
    SDL_RenderClear(renderer_);
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
    const auto offsetX = static_cast<float>(cacheBox_.x);
    const auto offsetY = static_cast<float>(cacheBox_.y);
    for (const DrawItem& item : frame_.items) {
        if (!item.cached) continue;
        DrawItemAt(item, frame_, offsetX, offsetY);
        ++cachedCount_;
    }
    SDL_SetRenderTarget(renderer_, frameTarget);
}

void SdlSceneRenderer::Drawing::DrawItemAt(const DrawItem& item, const DrawList& list,
                                           float offsetX, float offsetY) {
    if (item.isCopy) {
        const SDL_FRect target{item.target.x - offsetX, item.target.y - offsetY, item.target.w,
                               item.target.h};
        SDL_SetTextureColorMod(item.texture, item.color.r, item.color.g, item.color.b);
        SDL_SetTextureAlphaMod(item.texture, item.color.a);
        SDL_RenderCopyF(renderer_, item.texture, nullptr, &target);
        return;
    }
    const SDL_Vertex* vertices = list.vertices.data() + item.firstVertex;
    // The cached picture starts at whole pixels, so moving the vertices by it changes no pixel.
    if (offsetX != 0 || offsetY != 0) {
        shifted_.assign(vertices, vertices + item.vertexCount);
        for (SDL_Vertex& vertex : shifted_) {
            vertex.position.x -= offsetX;
            vertex.position.y -= offsetY;
        }
        vertices = shifted_.data();
    }
    SDL_RenderGeometry(renderer_, item.texture, vertices, item.vertexCount,
                       list.indices.data() + item.firstIndex, item.indexCount);
}

void SdlSceneRenderer::Drawing::BeginItem(ObjectId source, SDL_Texture* texture) {
    DrawItem item;
    item.source = source;
    item.texture = texture;
    item.firstVertex = static_cast<int>(frame_.vertices.size());
    item.firstIndex = static_cast<int>(frame_.indices.size());
    frame_.items.push_back(item);
}

// Closes the draw begun last: counts its vertices and indices and measures its bounds.
void SdlSceneRenderer::Drawing::EndItem() {
    DrawItem& item = frame_.items.back();
    item.vertexCount = static_cast<int>(frame_.vertices.size()) - item.firstVertex;
    item.indexCount = static_cast<int>(frame_.indices.size()) - item.firstIndex;
    if (item.indexCount == 0) {
        frame_.vertices.resize(static_cast<size_t>(item.firstVertex));
        frame_.items.pop_back();
        return;
    }
    float left = std::numeric_limits<float>::max();
    float top = left;
    float right = std::numeric_limits<float>::lowest();
    float bottom = right;
    for (int i = 0; i < item.vertexCount; ++i) {
        const SDL_FPoint at = frame_.vertices[static_cast<size_t>(item.firstVertex + i)].position;
        left = std::min(left, at.x);
        top = std::min(top, at.y);
        right = std::max(right, at.x);
        bottom = std::max(bottom, at.y);
    }
    item.bounds = {left - kBoundsMargin, top - kBoundsMargin, right - left + 2 * kBoundsMargin,
                   bottom - top + 2 * kBoundsMargin};
}

void SdlSceneRenderer::Drawing::ListSprites(const WorldView& view) {
    sprites_.clear();
    for (const SpriteRenderer* renderer : ComponentIndex::Of<SpriteRenderer>()) {
        if (renderer->isActiveAndEnabled()) sprites_.push_back(renderer);
    }
    // Listed in creation order, which stays the order among equal sorting orders. An
    // insertion sort: stable without a buffer, and quick on a list that is nearly sorted
    // (the same draws in the same order every frame).
    for (size_t i = 1; i < sprites_.size(); ++i) {
        const SpriteRenderer* moving = sprites_[i];
        size_t at = i;
        for (; at > 0 && sprites_[at - 1]->sortingOrder > moving->sortingOrder; --at) {
            sprites_[at] = sprites_[at - 1];
        }
        sprites_[at] = moving;
    }
    for (const SpriteRenderer* renderer : sprites_) ListSprite(*renderer, view);
}

void SdlSceneRenderer::Drawing::ListSprite(const SpriteRenderer& renderer, const WorldView& view) {
    // A renderer with no sprite at all draws nothing, as it would on any engine.
    if (!renderer.sprite) return;
    const Color tint =
        renderer.material ? Tint(renderer.color, renderer.material->color) : renderer.color;
    if (tint.a < kInvisible) return;
    const Sprite& sprite = *renderer.sprite;
    const Placement placement = PlacementOf(renderer);
    if (sprite.HasImage()) {
        const SpriteImage& image = images_.For(sprite);
        if (image.texture) {
            ListImage(renderer, image, sprite, placement, ToSdlColor(tint), view);
            return;
        }
    }
    ListPlaceholder(renderer, sprite, placement, ToSdlColor(tint), view);
}

void SdlSceneRenderer::Drawing::ListImage(const SpriteRenderer& renderer, const SpriteImage& image,
                                          const Sprite& sprite, const Placement& placement,
                                          SDL_Color color, const WorldView& view) {
    const Vector2 size = image.worldSize;
    const float left = -sprite.pivot.x * size.x;
    const float bottom = -sprite.pivot.y * size.y;
    const float right = left + size.x;
    const float top = bottom + size.y;
    BeginItem(renderer.Id(), image.texture);
    // Texture coordinates run from the image's top left; world y runs up.
    frame_.vertices.push_back({view.ToPixels(placement.ToWorld({left, bottom})), color, {0, 1}});
    frame_.vertices.push_back({view.ToPixels(placement.ToWorld({right, bottom})), color, {1, 1}});
    frame_.vertices.push_back({view.ToPixels(placement.ToWorld({right, top})), color, {1, 0}});
    frame_.vertices.push_back({view.ToPixels(placement.ToWorld({left, top})), color, {0, 0}});
    frame_.indices.insert(frame_.indices.end(), kQuadIndices.begin(), kQuadIndices.end());
    EndItem();
}

void SdlSceneRenderer::Drawing::ListPlaceholder(const SpriteRenderer& renderer,
                                                const Sprite& sprite, const Placement& placement,
                                                SDL_Color color, const WorldView& view) {
    // The square's centre sits where the pivot puts the middle of a 1 x 1 image.
    const Vector2 centre{0.5f - sprite.pivot.x, 0.5f - sprite.pivot.y};
    BeginItem(renderer.Id(), nullptr);
    frame_.vertices.push_back({view.ToPixels(placement.ToWorld(centre)), color, {0, 0}});
    for (const Vector2 point : placeholderOutline_) {
        frame_.vertices.push_back(
            {view.ToPixels(placement.ToWorld(centre + point)), color, {0, 0}});
    }
    const int rim = static_cast<int>(placeholderOutline_.size());
    for (int i = 0; i < rim; ++i) {
        frame_.indices.insert(frame_.indices.end(), {0, 1 + i, 1 + (i + 1) % rim});
    }
    EndItem();
}

void SdlSceneRenderer::Drawing::ListParticles(const WorldView& view) {
    // Every particle of every system in one draw, as they are drawn after all the sprites.
    BeginItem({}, nullptr);
    const int first = frame_.items.back().firstVertex;
    for (const ParticleSystem* system : ComponentIndex::Of<ParticleSystem>()) {
        if (!system->isActiveAndEnabled()) continue;
        for (const Particle& particle : system->particles()) {
            const Color color = ParticleSystem::DrawColor(particle);
            if (color.a < kInvisible) continue;
            const SDL_Color sdlColor = ToSdlColor(color);
            const float half = particle.size / 2;
            const Vector2 at = particle.position.xy();
            const int corner = static_cast<int>(frame_.vertices.size()) - first;
            for (const Vector2 offset : {Vector2{-half, -half}, Vector2{half, -half},
                                         Vector2{half, half}, Vector2{-half, half}}) {
                frame_.vertices.push_back({view.ToPixels(at + offset), sdlColor, {0, 0}});
            }
            for (const int index : kQuadIndices) frame_.indices.push_back(corner + index);
        }
    }
    EndItem();
}

void SdlSceneRenderer::Drawing::ListCanvas(int pixelWidth, int pixelHeight) {
    const CanvasView view{static_cast<float>(pixelWidth) / CanvasLayout::kWidth,
                          static_cast<float>(pixelHeight) / CanvasLayout::kHeight,
                          static_cast<float>(pixelHeight)};
    // The order the pointer's hit test takes: a button's label (its child) lies over it and a
    // later panel over an earlier one.
    CanvasLayout::VisitInDrawOrder(
        [&](const GameObject& object) { ListCanvasObject(object, view); });
}

void SdlSceneRenderer::Drawing::ListCanvasObject(const GameObject& object, const CanvasView& view) {
    // Most objects (a board's blocks, the layout's empty holders) have no widget at all, and
    // their place is not worth the walk to the root.
    std::optional<CanvasPlace> place;
    const auto placeOf = [&]() -> const CanvasPlace& {
        if (!place)
            place = CanvasPlace{CanvasLayout::RectOf(object), CanvasLayout::AlphaOf(object)};
        return *place;
    };
    for (const auto& component : object.components()) {
        if (const Image* image = detail::ComponentAs<Image>(component.get())) {
            ListUiImage(*image, placeOf(), view);
        }
    }
    for (const auto& component : object.components()) {
        if (const Button* button = detail::ComponentAs<Button>(component.get())) {
            ListButton(*button, placeOf(), view);
        }
    }
    for (const auto& component : object.components()) {
        if (const Text* text = detail::ComponentAs<Text>(component.get())) {
            ListText(*text, placeOf(), view);
        }
    }
}

void SdlSceneRenderer::Drawing::ListButton(const Button& button, const CanvasPlace& place,
                                           const CanvasView& view) {
    if (!button.enabled()) return;
    const GameObject& object = button.gameObject();
    // A button with an image is drawn by its image (see ListUiImage).
    if (object.GetComponent<Image>()) return;
    // A button that cannot be pressed shows faded, as players expect of a greyed-out one.
    const float faded = button.interactable ? 1 : kNotInteractableOpacity;
    const float alpha = place.alpha * math::Clamp01(button.color.a) * faded;
    if (alpha < kInvisible) return;
    const SDL_FRect box = view.ToPixels(place.rect);
    if (box.w <= 0 || box.h <= 0) return;
    const float radius =
        std::clamp(button.cornerRadius * view.ShapeScale(), 0.0f, std::min(box.w, box.h) / 2);
    const SDL_Color color = ToSdlColor({button.color.r, button.color.g, button.color.b, alpha});
    BeginItem(button.Id(), nullptr);
    frame_.vertices.push_back({{box.x + box.w / 2, box.y + box.h / 2}, color, {0, 0}});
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
            frame_.vertices.push_back({{corners[corner].x + std::cos(angle) * radius,
                                        corners[corner].y + std::sin(angle) * radius},
                                       color,
                                       {0, 0}});
        }
    }
    const int rim = static_cast<int>(frame_.vertices.size()) - frame_.items.back().firstVertex - 1;
    for (int i = 0; i < rim; ++i) {
        frame_.indices.insert(frame_.indices.end(), {0, 1 + i, 1 + (i + 1) % rim});
    }
    EndItem();
}

void SdlSceneRenderer::Drawing::ListUiImage(const Image& image, const CanvasPlace& place,
                                            const CanvasView& view) {
    if (!image.enabled()) return;
    const GameObject& object = image.gameObject();
    // The picture of a button that cannot be pressed fades, as the plain button does.
    const Button* button = object.GetComponent<Button>();
    const float faded = button && !button->interactable ? kNotInteractableOpacity : 1;
    const float alpha = place.alpha * math::Clamp01(image.color.a) * faded;
    if (alpha < kInvisible) return;
    const SpriteImage* picture = nullptr;
    if (image.sprite && image.sprite->HasImage()) {
        picture = &images_.For(*image.sprite);
        if (!picture->texture) picture = nullptr;  // reported once; a plain rectangle stands in
    }
    const SDL_Color color = ToSdlColor({image.color.r, image.color.g, image.color.b, alpha});
    BeginItem(image.Id(), picture ? picture->texture : nullptr);
    const int first = static_cast<int>(frame_.vertices.size());
    for (const ImageQuad& quad : image.Quads(place.rect)) {
        const SDL_FRect box = view.ToPixels(quad.canvas);
        // Texture coordinates run down from the image's top; the quad's run up from its bottom.
        const float u0 = quad.uv.x;
        const float u1 = quad.uv.x + quad.uv.width;
        const float v0 = 1 - quad.uv.y - quad.uv.height;
        const float v1 = 1 - quad.uv.y;
        const int corner = static_cast<int>(frame_.vertices.size()) - first;
        frame_.vertices.push_back({{box.x, box.y}, color, {u0, v0}});
        frame_.vertices.push_back({{box.x + box.w, box.y}, color, {u1, v0}});
        frame_.vertices.push_back({{box.x + box.w, box.y + box.h}, color, {u1, v1}});
        frame_.vertices.push_back({{box.x, box.y + box.h}, color, {u0, v1}});
        for (const int index : kQuadIndices) frame_.indices.push_back(corner + index);
    }
    EndItem();
}

void SdlSceneRenderer::Drawing::ListText(const Text& text, const CanvasPlace& place,
                                         const CanvasView& view) {
    if (!text.enabled() || text.text.empty()) return;
    const float alpha = place.alpha * math::Clamp01(text.color.a);
    if (alpha < kInvisible) return;
    const int pixels = TextPixels(text.fontSize, view.ShapeScale());
    const SDL_FRect box = view.ToPixels(place.rect);
    const TextImage* image =
        texts_.For(text.text, pixels, static_cast<int>(box.w), static_cast<int>(box.h));
    if (!image) return;
    // On whole pixels: a picture of glyphs copied between pixels is resampled and blurs.
    const PixelOrigin origin =
        CentredOnWholePixels(box.x, box.y, box.w, box.h, image->fit.width, image->fit.height);
    DrawItem item;
    item.source = text.Id();
    item.texture = image->texture;
    item.isCopy = true;
    item.target = {static_cast<float>(origin.x), static_cast<float>(origin.y),
                   static_cast<float>(image->fit.width), static_cast<float>(image->fit.height)};
    item.color = ToSdlColor({text.color.r, text.color.g, text.color.b, alpha});
    item.bounds = {item.target.x - kBoundsMargin, item.target.y - kBoundsMargin,
                   item.target.w + 2 * kBoundsMargin, item.target.h + 2 * kBoundsMargin};
    frame_.items.push_back(item);
}

}  // namespace hg
