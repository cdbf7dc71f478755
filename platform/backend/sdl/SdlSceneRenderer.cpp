#include "platform/backend/sdl/SdlSceneRenderer.h"

#include <SDL.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <vector>

#include "platform/backend/sdl/DrawBatches.h"
#include "platform/backend/sdl/SdlSpriteImages.h"
#include "platform/backend/sdl/SdlTextImages.h"
#include "platform/core/ComponentIndex.h"
#include "platform/core/Engine.h"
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

bool SameView(const WorldView& a, const WorldView& b) {
    return a.eye == b.eye && a.halfWidth == b.halfWidth && a.halfHeight == b.halfHeight &&
           a.pixelWidth == b.pixelWidth && a.pixelHeight == b.pixelHeight;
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
    bool operator==(const CanvasView&) const = default;
};

// Where a widget stands on the canvas and how opaque its canvas groups leave it: both follow
// from its parent's, so they are carried down the walk of the UI.
struct CanvasPlace {
    Rect rect;
    float alpha = 1;
    bool operator==(const CanvasPlace&) const = default;
};

// Everything a widget's draw is made from besides its place and the view, kept from the
// listing that made the draw and compared in full at the next: a widget none of whose inputs
// changed lists the same draw again instead of laying it out anew. Widget fields are written
// directly by game code, so a change is found by comparing, never by being told: nothing that
// decides a draw may be left out of these.
struct ImageInputs {
    CanvasPlace place;
    bool faded = false;  // on a button that cannot be pressed
    Color color;
    const Sprite* sprite = nullptr;
    ImageType type = ImageType::Simple;
    bool preserveAspect = false;
    FillMethod fillMethod = FillMethod::Horizontal;
    int32_t fillOrigin = 0;
    float fillAmount = 1;
    float pixelsPerUnitMultiplier = 1;
    bool operator==(const ImageInputs&) const = default;
};

struct ButtonInputs {
    CanvasPlace place;
    bool interactable = true;
    Color color;
    float cornerRadius = 0;
    bool operator==(const ButtonInputs&) const = default;
};

// The text itself is compared apart, against the copy kept in the memo.
struct TextInputs {
    CanvasPlace place;
    Color color;
    int fontSize = 0;
    bool operator==(const TextInputs&) const = default;
};

// A widget's inputs as of the listing that last drew it, and where its draw lies in that
// listing's draws.
template <typename Inputs>
struct WidgetMemo {
    ObjectId source;
    uint64_t listing = 0;
    int item = -1;
    Inputs inputs;
};

struct ImageMemo : WidgetMemo<ImageInputs> {
    // Held so that the sprite compared by address cannot give its address to another.
    std::shared_ptr<const Sprite> sprite;
};

struct TextMemo : WidgetMemo<TextInputs> {
    std::string text;
    size_t slot = 0;  // of its image among the rendered texts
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
    // It has changed since it first appeared (a block dragged, a clock ticking): it takes
    // longer to settle, so that a held block that pauses does not go into the cached picture
    // only to come out of it again at the next move.
    bool restless = false;
    bool cached = false;  // drawn into the cached picture as it stands
    bool live = false;    // drawn over the cached picture this frame
    // The previous frame's draw this one was copied from, unchanged (a sprite that did not
    // move); -1 when it was made anew.
    int copiedFrom = -1;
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

bool Overlap(const SDL_Rect& a, const SDL_Rect& b) {
    return a.x < b.x + b.w && b.x < a.x + a.w && a.y < b.y + b.h && b.y < a.y + a.h;
}

SDL_Rect Union(const SDL_Rect& a, const SDL_Rect& b) {
    const int left = std::min(a.x, b.x);
    const int top = std::min(a.y, b.y);
    return {left, top, std::max(a.x + a.w, b.x + b.w) - left, std::max(a.y + a.h, b.y + b.h) - top};
}

// Positions are kept at the precision of the screen's sub-pixels: a block that creeps by a
// hundredth of a pixel (the drag's smoothing, the physics settling) changes no pixel, and now
// no draw either. The same positions go to the cached and the uncached drawing.
constexpr float kSubpixels = 64;

float OnSubpixel(float coordinate) {
    return std::round(coordinate * kSubpixels) / kSubpixels;
}

// Pixels beyond a shape's outline that smoothing and rounding may still touch.
constexpr float kBoundsMargin = 2;
// Frames a draw must look the same before it joins the cached picture, so that a block
// that pauses for a frame during a drag does not rebuild the picture twice.
constexpr int kSettleFrames = 10;
// The same for a draw that has changed since it appeared: two seconds at 60 frames.
constexpr int kRestlessSettleFrames = 120;
// How many of the previous frame's draws may have gone between two that stayed, and still be
// recognised as gone rather than every later draw taken for a new one.
constexpr size_t kResyncWindow = 8;

// The pixels to redraw: a few whole-pixel rectangles within the output. Overlapping ones
// merge, and beyond the few the nearest merge, so no pixel is drawn twice.
class Region {
  public:
    void Clear() { count_ = 0; }
    bool Empty() const { return count_ == 0; }
    const SDL_Rect* begin() const { return rects_.data(); }
    const SDL_Rect* end() const { return rects_.data() + count_; }

    void SetWhole(int width, int height) {
        rects_[0] = {0, 0, width, height};
        count_ = width > 0 && height > 0 ? 1 : 0;
    }

    // Whether the rectangle that holds these bounds meets one of the region's, and whether it
    // lies wholly inside that one.
    enum class Reach { Outside, Across, Inside };
    Reach ReachOf(const SDL_FRect& bounds, int width, int height) const {
        const SDL_Rect rect = PixelsOf(bounds, width, height);
        if (rect.w <= 0) return Reach::Outside;
        for (size_t i = 0; i < count_; ++i) {
            const SDL_Rect& in = rects_[i];
            if (!Overlap(in, rect)) continue;
            const bool inside = rect.x >= in.x && rect.y >= in.y &&
                                rect.x + rect.w <= in.x + in.w && rect.y + rect.h <= in.y + in.h;
            return inside ? Reach::Inside : Reach::Across;
        }
        return Reach::Outside;
    }

    void Add(const SDL_FRect& bounds, int width, int height) {
        SDL_Rect rect = PixelsOf(bounds, width, height);
        if (rect.w <= 0) return;
        for (;;) {
            size_t merge = count_;
            for (size_t i = 0; i < count_ && merge == count_; ++i) {
                if (Overlap(rects_[i], rect)) merge = i;
            }
            if (merge == count_ && count_ < rects_.size()) {
                rects_[count_++] = rect;
                return;
            }
            if (merge == count_) merge = Nearest(rect);
            rect = Union(rect, rects_[merge]);
            rects_[merge] = rects_[--count_];
        }
    }

    void Add(const Region& other, int width, int height) {
        for (const SDL_Rect& rect : other) {
            Add(SDL_FRect{static_cast<float>(rect.x), static_cast<float>(rect.y),
                          static_cast<float>(rect.w), static_cast<float>(rect.h)},
                width, height);
        }
    }

  private:
    // The whole pixels that hold these bounds within the output; empty when none does.
    static SDL_Rect PixelsOf(const SDL_FRect& bounds, int width, int height) {
        const int left = std::max(0, static_cast<int>(std::floor(bounds.x)));
        const int top = std::max(0, static_cast<int>(std::floor(bounds.y)));
        const int right = std::min(width, static_cast<int>(std::ceil(bounds.x + bounds.w)));
        const int bottom = std::min(height, static_cast<int>(std::ceil(bounds.y + bounds.h)));
        if (right <= left || bottom <= top) return {};
        return {left, top, right - left, bottom - top};
    }

    // The rectangle whose union with `rect` adds the least area.
    size_t Nearest(const SDL_Rect& rect) const {
        size_t best = 0;
        long bestArea = std::numeric_limits<long>::max();
        for (size_t i = 0; i < count_; ++i) {
            const SDL_Rect joined = Union(rects_[i], rect);
            const long area = static_cast<long>(joined.w) * joined.h;
            if (area < bestArea) {
                bestArea = area;
                best = i;
            }
        }
        return best;
    }

    std::array<SDL_Rect, 8> rects_{};
    size_t count_ = 0;
};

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

    bool Draw(int pictureAge);
    void Invalidate() {
        forceDraw_ = true;
        // The renderer may have lost its textures too.
        cacheCurrent_ = false;
    }
    void SetCacheEnabled(bool enabled) {
        cacheEnabled_ = enabled;
        reuseEnabled_ = enabled;
        forceDraw_ = true;
        cacheCurrent_ = false;
    }
    Counts counts() const { return counts_; }

  private:
    struct SortedSprite {
        int order;
        uint32_t listed;
        const SpriteRenderer* renderer;
        // What its draw was made from in the previous frame (its index there, or -1), so that
        // a sprite of which nothing changed reuses the draw instead of placing it again.
        int item = -1;
        uint64_t stamp = 0;
        Color tint{};
        const Sprite* sprite = nullptr;
        bool flipX = false;
        bool flipY = false;
    };
    bool ReuseDraw(SortedSprite& entry, uint64_t stamp, Color tint);
    int CopyPreviousDraw(int item);
    template <typename Memo, typename Inputs>
    bool CanReuseWidgetDraw(const Memo& memo, ObjectId source, const Inputs& inputs) const;
    template <typename Memo>
    void ReuseWidgetDraw(Memo& memo);
    template <typename Memo, typename Inputs>
    void RememberWidgetDraw(Memo& memo, ObjectId source, const Inputs& inputs, size_t listed);
    template <typename Memo, typename Inputs, typename ListAnew>
    bool ListWidget(Memo& memo, ObjectId source, const Inputs& inputs, ListAnew listAnew);
    template <typename Memo>
    static Memo& MemoOf(std::vector<Memo>& memos, ObjectId source);

    // Building the frame's draw list.
    void ListSprites(const WorldView& view);
    void ListSprite(SortedSprite& entry, bool reusable, uint64_t sweep, const WorldView& view);
    void ListImage(const SpriteRenderer& renderer, const SpriteImage& image, const Sprite& sprite,
                   const Placement& placement, SDL_Color color, const WorldView& view);
    void ListPlaceholder(const SpriteRenderer& renderer, const Sprite& sprite,
                         const Placement& placement, SDL_Color color, const WorldView& view);
    void ListParticles(const WorldView& view);
    void ListCanvas(int pixelWidth, int pixelHeight);
    template <typename Widget>
    void MarkBranchesOf(ComponentIndex::List<Widget> widgets);
    bool OnMarkedBranch(const GameObject& object) const;
    void ListCanvasBranch(const GameObject& object, const CanvasPlace& outer,
                          const CanvasView& view);
    void ListCanvasObject(const GameObject& object, const CanvasPlace& place,
                          const CanvasView& view);
    void ListButton(const Button& button, const CanvasPlace& place, const CanvasView& view);
    void ListButtonAnew(const Button& button, const CanvasPlace& place, const CanvasView& view,
                        float alpha);
    void ListUiImage(const Image& image, const CanvasPlace& place, const CanvasView& view);
    void ListUiImageAnew(const Image& image, const CanvasPlace& place, const CanvasView& view,
                         float alpha);
    void ListText(const Text& text, const CanvasPlace& place, const CanvasView& view);
    bool ReuseTextDraw(TextMemo& memo, const Text& text, const TextInputs& inputs);
    const TextImage* ListTextAnew(const Text& text, const CanvasPlace& place,
                                  const CanvasView& view, float alpha);
    void BeginItem(ObjectId source, SDL_Texture* texture);
    void EndItem();

    // Drawing it.
    bool CompareWithPrevious();
    bool AddDamageSince(int pictureAge);
    void RememberDamage(bool whole);
    void Forget(const DrawItem& gone);
    void ChooseLiveDraws();
    bool MakeCache();
    void UpdateCache();
    void CloseDamageOverLiveDraws();
    void DrawDamage();
    void DrawWhole();
    enum class Layer { Cached, Live };
    void FillBackground(const SDL_Rect& rect);
    void DrawItemsIn(const SDL_Rect& rect, Layer layer);
    template <typename Wanted>
    void DrawItemsGrouped(Wanted wanted);
    void DrawItemAt(const DrawItem& item);

    SDL_Renderer* renderer_;
    SdlSpriteImages images_;
    SdlTextImages texts_;
    const std::vector<Vector2> placeholderOutline_ = RoundedSquareOutline();
    WorldView listedView_;  // the view the previous frame's sprites were placed in
    // Objects on the way from a widget to its root, by object slot: marked with the walk's
    // number, so a new walk needs no clearing.
    std::vector<uint64_t> branchMarks_;
    uint64_t canvasWalk_ = 0;
    size_t markedRoots_ = 0;  // the roots marked by this walk
    // Each listing's number: a widget's memo is of use only to the listing after its own.
    uint64_t listing_ = 0;
    CanvasView listedCanvas_;  // the view the previous listing's widgets were laid out in
    bool canvasReusable_ = false;
    // By the widget's slot among objects, as the branch marks are.
    std::vector<ImageMemo> imageMemos_;
    std::vector<WidgetMemo<ButtonInputs>> buttonMemos_;
    std::vector<TextMemo> textMemos_;
    std::vector<SortedSprite> unsorted_;  // this frame's sprites in the index's order
    std::vector<SortedSprite> sprites_;   // and sorted
    std::vector<SDL_FRect> liveBounds_;   // scratch: the live draws' bounds so far

    // Scratch for one pass: its draws in painting order, and the order they are handed over in.
    std::vector<const DrawItem*> wanted_;
    DrawBatches batches_;

    // This frame's draws and the previous frame's, swapped every frame.
    DrawList frame_;
    DrawList previous_;
    bool sameOutput_ = false;  // this frame's size and background are the previous one's
    bool drawnBefore_ = false;
    bool forceDraw_ = true;
    bool cacheEnabled_ = true;
    bool reuseEnabled_ = true;  // unchanged sprites and widgets list last frame's draws
    // What changed on screen since the previous frame, and in the cached picture.
    Region damage_;
    Region cacheDamage_;
    // What changed on screen in each of the last frames drawn, the latest first: a target
    // that holds an older picture than the last (a window whose buffers take turns) is
    // brought up to date by redrawing what changed since.
    static constexpr size_t kRememberedFrames = 4;
    std::array<Region, kRememberedFrames> pastDamage_{};
    size_t pastFrames_ = 0;
    // The settled draws over the background, drawn at the output's size: where a draw moves,
    // what lay under it is copied back from here and the draws above it drawn again.
    SDL_Texture* cache_ = nullptr;
    int cacheWidth_ = 0;
    int cacheHeight_ = 0;
    bool cacheCurrent_ = false;  // it holds exactly the draws marked cached, and some
    Region cacheContent_;        // where its draws lie; the rest is background
    SDL_Color cacheBackground_{};
    Counts counts_;
};

SdlSceneRenderer::SdlSceneRenderer(SDL_Renderer* renderer)
    : drawing_(std::make_unique<Drawing>(renderer)) {}

SdlSceneRenderer::~SdlSceneRenderer() = default;

bool SdlSceneRenderer::Draw(int pictureAge) {
    return drawing_->Draw(pictureAge);
}

void SdlSceneRenderer::Invalidate() {
    drawing_->Invalidate();
}

void SdlSceneRenderer::SetCacheEnabled(bool enabled) {
    drawing_->SetCacheEnabled(enabled);
}

SdlSceneRenderer::Counts SdlSceneRenderer::counts() const {
    return drawing_->counts();
}

bool SdlSceneRenderer::Drawing::Draw(int pictureAge) {
    int width = 0;
    int height = 0;
    if (SDL_GetRendererOutputSize(renderer_, &width, &height) != 0 || width <= 0 || height <= 0) {
        return false;  // a minimised window has nothing to draw into
    }
    std::swap(frame_, previous_);
    frame_.Clear();
    ++listing_;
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

    damage_.Clear();
    cacheDamage_.Clear();
    const bool changed = CompareWithPrevious();
    if (!changed && drawnBefore_ && !forceDraw_ && cacheEnabled_) return false;
    ChooseLiveDraws();
    UpdateCache();
    const Region ownDamage = damage_;
    const bool whole = !cacheEnabled_ || !sameOutput_ || !drawnBefore_ || forceDraw_ ||
                       !AddDamageSince(pictureAge);
    if (whole) {
        DrawWhole();
    } else {
        CloseDamageOverLiveDraws();
        DrawDamage();
    }
    damage_ = ownDamage;
    RememberDamage(whole);
    ++counts_.framesDrawn;
    drawnBefore_ = true;
    forceDraw_ = false;
    return true;
}

// Carries each draw's history over from the previous frame and notes where the picture
// changed; true when it did. Draws are matched in order by what they draw, so that one that
// went (a block out through its gate) leaves the draws after it unchanged.
bool SdlSceneRenderer::Drawing::CompareWithPrevious() {
    sameOutput_ = frame_.width == previous_.width && frame_.height == previous_.height &&
                  SameColor(frame_.background, previous_.background);
    bool changed = !sameOutput_;
    const std::vector<DrawItem>& before = previous_.items;
    size_t next = 0;  // the first of the previous frame's draws not yet matched
    for (DrawItem& item : frame_.items) {
        const DrawItem* match = nullptr;
        if (sameOutput_) {
            size_t at = next;
            while (at < before.size() && at < next + kResyncWindow &&
                   !(before[at].source == item.source)) {
                ++at;
            }
            if (at < before.size() && before[at].source == item.source) {
                changed = changed || next < at;
                for (; next < at; ++next) Forget(before[next]);
                match = &before[next++];
            }
        }
        const bool copied = match && item.copiedFrom == static_cast<int>(match - before.data());
        if (match && (copied || SameDraw(item, frame_, *match, previous_))) {
            item.stableFrames = match->stableFrames + 1;
            item.restless = match->restless;
            item.cached = match->cached;
            continue;
        }
        changed = true;
        damage_.Add(item.bounds, frame_.width, frame_.height);
        if (match) {
            item.restless = true;
            Forget(*match);
        }
    }
    for (; next < before.size(); ++next) {
        Forget(before[next]);
        changed = true;
    }
    return changed;
}

// Adds to this frame's damage what changed in the frames drawn since the target's picture, the
// one drawn `pictureAge` frames ago; false when that is not known (nothing is known of the
// picture, or it is older than the frames remembered), and the frame must be drawn whole.
bool SdlSceneRenderer::Drawing::AddDamageSince(int pictureAge) {
    if (pictureAge < 1 || static_cast<size_t>(pictureAge - 1) > pastFrames_) return false;
    for (size_t i = 0; i + 1 < static_cast<size_t>(pictureAge); ++i) {
        damage_.Add(pastDamage_[i], frame_.width, frame_.height);
    }
    return true;
}

// Notes what this frame changed on screen (all of it, when drawn whole) for the frames after.
void SdlSceneRenderer::Drawing::RememberDamage(bool whole) {
    std::move_backward(pastDamage_.begin(), pastDamage_.end() - 1, pastDamage_.end());
    pastDamage_[0] = damage_;
    if (whole) pastDamage_[0].SetWhole(frame_.width, frame_.height);
    pastFrames_ = std::min(pastFrames_ + 1, kRememberedFrames);
}

// A previous draw that is no longer on screen as it was: its pixels are redrawn, on screen and
// in the cached picture if it was there.
void SdlSceneRenderer::Drawing::Forget(const DrawItem& gone) {
    damage_.Add(gone.bounds, frame_.width, frame_.height);
    if (gone.cached) cacheDamage_.Add(gone.bounds, frame_.width, frame_.height);
}

// A draw is live (drawn over the cached picture every frame) while it has not settled, and
// also when it comes after a live draw that it overlaps: drawn into the picture it would end
// up under that draw instead of over it. Everything else is drawn into the picture once.
// Only the live draws are compared with, so a board of thousands of settled draws with one
// moving costs a pass over them.
void SdlSceneRenderer::Drawing::ChooseLiveDraws() {
    liveBounds_.clear();
    for (DrawItem& item : frame_.items) {
        const int settle = item.restless ? kRestlessSettleFrames : kSettleFrames;
        item.live = !cacheEnabled_ || item.stableFrames < settle;
        for (size_t i = 0; i < liveBounds_.size() && !item.live; ++i) {
            item.live = Overlap(liveBounds_[i], item.bounds);
        }
        if (item.live) liveBounds_.push_back(item.bounds);
    }
}

// The cached picture at the output's size, made or made again when it is missing or too
// small; false when the renderer cannot make it.
bool SdlSceneRenderer::Drawing::MakeCache() {
    if (cache_ && cacheWidth_ == frame_.width && cacheHeight_ == frame_.height) return true;
    if (cache_) SDL_DestroyTexture(cache_);
    cache_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET,
                               frame_.width, frame_.height);
    cacheCurrent_ = false;
    if (!cache_) return false;
    cacheWidth_ = frame_.width;
    cacheHeight_ = frame_.height;
    SDL_SetTextureBlendMode(cache_, SDL_BLENDMODE_NONE);
    SDL_SetTextureScaleMode(cache_, SDL_ScaleModeNearest);
    return true;
}

// Brings the cached picture in line with the draws now settled: where a draw joined it or left
// it, that rectangle is cleared to the background and the settled draws in it drawn again.
void SdlSceneRenderer::Drawing::UpdateCache() {
    if (!cacheEnabled_) {
        for (DrawItem& item : frame_.items) item.cached = false;
        return;
    }
    bool anyCached = false;
    for (DrawItem& item : frame_.items) {
        if (item.cached == item.live) cacheDamage_.Add(item.bounds, frame_.width, frame_.height);
        item.cached = !item.live;
        anyCached = anyCached || item.cached;
    }
    if (!anyCached) {
        // Everything is live (a scene just opened): no picture is worth making yet.
        cacheCurrent_ = false;
        return;
    }
    if (!MakeCache()) {
        // No picture to keep: everything is drawn every frame, which looks the same.
        cacheEnabled_ = false;
        ChooseLiveDraws();
        for (DrawItem& item : frame_.items) item.cached = false;
        return;
    }
    if (!cacheCurrent_ || !SameColor(cacheBackground_, frame_.background)) {
        cacheDamage_.SetWhole(frame_.width, frame_.height);
    }
    if (cacheDamage_.Empty()) return;
    cacheCurrent_ = true;
    cacheBackground_ = frame_.background;
    cacheContent_.Clear();
    for (const DrawItem& item : frame_.items) {
        if (item.cached) cacheContent_.Add(item.bounds, frame_.width, frame_.height);
    }
    ++counts_.cacheUpdates;
    // The frame may itself be drawn into a texture (the window's canvas): the picture is
    // updated aside and that target restored.
    SDL_Texture* const frameTarget = SDL_GetRenderTarget(renderer_);
    SDL_SetRenderTarget(renderer_, cache_);
    for (const SDL_Rect& rect : cacheDamage_) {
        SDL_RenderSetClipRect(renderer_, &rect);
        FillBackground(rect);
        DrawItemsIn(rect, Layer::Cached);
    }
    SDL_RenderSetClipRect(renderer_, nullptr);
    SDL_SetRenderTarget(renderer_, frameTarget);
}

// Grows the damaged rectangles until each live draw that reaches into one lies wholly inside
// it: redrawn uncut over what the rectangle copies back, it puts down exactly what a whole
// frame would, on any renderer. Live draws are few (what moves, and what lies over it).
void SdlSceneRenderer::Drawing::CloseDamageOverLiveDraws() {
    for (bool grew = true; grew;) {
        grew = false;
        for (const DrawItem& item : frame_.items) {
            if (!item.live || damage_.ReachOf(item.bounds, frame_.width, frame_.height) !=
                                  Region::Reach::Across) {
                continue;
            }
            damage_.Add(item.bounds, frame_.width, frame_.height);
            grew = true;
        }
    }
}

// Redraws what changed on screen: in each damaged rectangle the cached picture (or the
// background) is copied back and the live draws in it drawn over it, in order.
void SdlSceneRenderer::Drawing::DrawDamage() {
    for (const SDL_Rect& rect : damage_) {
        counts_.pixelsRedrawn += static_cast<int64_t>(rect.w) * rect.h;
        if (cacheEnabled_ && cacheCurrent_) {
            // Copied as it is: the cached picture already holds the background under its draws.
            SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
            SDL_RenderCopy(renderer_, cache_, &rect, &rect);
        } else {
            FillBackground(rect);
        }
        DrawItemsIn(rect, Layer::Live);
    }
}

void SdlSceneRenderer::Drawing::FillBackground(const SDL_Rect& rect) {
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(renderer_, frame_.background.r, frame_.background.g, frame_.background.b,
                           255);
    SDL_RenderFillRect(renderer_, &rect);
}

// The draws of one layer that reach into the rectangle, in order.
void SdlSceneRenderer::Drawing::DrawItemsIn(const SDL_Rect& rect, Layer layer) {
    const SDL_FRect area{static_cast<float>(rect.x), static_cast<float>(rect.y),
                         static_cast<float>(rect.w), static_cast<float>(rect.h)};
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
    DrawItemsGrouped([&](const DrawItem& item) {
        const bool inLayer = layer == Layer::Cached ? item.cached : item.live;
        return inLayer && Overlap(item.bounds, area);
    });
}

// The wanted draws, those of one image together where no draw in between touches them: the
// same picture, with fewer changes of the renderer's state (see DrawBatches).
template <typename Wanted>
void SdlSceneRenderer::Drawing::DrawItemsGrouped(Wanted wanted) {
    wanted_.clear();
    batches_.Clear();
    for (const DrawItem& item : frame_.items) {
        if (!wanted(item)) continue;
        wanted_.push_back(&item);
        batches_.Add(item.texture, {item.bounds.x, item.bounds.y, item.bounds.w, item.bounds.h});
    }
    for (const int draw : batches_.Order()) DrawItemAt(*wanted_[static_cast<size_t>(draw)]);
}

// Draws the whole frame: the background, the cached picture copied back where it has draws,
// and the live draws over it. A target that keeps nothing (a window's buffer once presented)
// is drawn this way every frame; so the copy is of what the picture holds, not all of it.
void SdlSceneRenderer::Drawing::DrawWhole() {
    counts_.pixelsRedrawn += static_cast<int64_t>(frame_.width) * frame_.height;
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(renderer_, frame_.background.r, frame_.background.g, frame_.background.b,
                           255);
    SDL_RenderClear(renderer_);
    if (cacheEnabled_ && cacheCurrent_) {
        for (const SDL_Rect& rect : cacheContent_) SDL_RenderCopy(renderer_, cache_, &rect, &rect);
    }
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
    DrawItemsGrouped([](const DrawItem& item) { return item.live; });
}

void SdlSceneRenderer::Drawing::DrawItemAt(const DrawItem& item) {
    if (item.isCopy) {
        SDL_SetTextureColorMod(item.texture, item.color.r, item.color.g, item.color.b);
        SDL_SetTextureAlphaMod(item.texture, item.color.a);
        SDL_RenderCopyF(renderer_, item.texture, nullptr, &item.target);
        return;
    }
    SDL_RenderGeometry(renderer_, item.texture, frame_.vertices.data() + item.firstVertex,
                       item.vertexCount, frame_.indices.data() + item.firstIndex, item.indexCount);
}

void SdlSceneRenderer::Drawing::BeginItem(ObjectId source, SDL_Texture* texture) {
    DrawItem item;
    item.source = source;
    item.texture = texture;
    item.firstVertex = static_cast<int>(frame_.vertices.size());
    item.firstIndex = static_cast<int>(frame_.indices.size());
    frame_.items.push_back(item);
}

// Closes the draw begun last: counts its vertices and indices, puts them on the screen's
// sub-pixels and measures its bounds.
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
        SDL_FPoint& at = frame_.vertices[static_cast<size_t>(item.firstVertex + i)].position;
        at = {OnSubpixel(at.x), OnSubpixel(at.y)};
        left = std::min(left, at.x);
        top = std::min(top, at.y);
        right = std::max(right, at.x);
        bottom = std::max(bottom, at.y);
    }
    item.bounds = {left - kBoundsMargin, top - kBoundsMargin, right - left + 2 * kBoundsMargin,
                   bottom - top + 2 * kBoundsMargin};
}

void SdlSceneRenderer::Drawing::ListSprites(const WorldView& view) {
    // By sorting order, and in creation order (the order of the index) among equal ones. The
    // order is sorted again only when the sprites or their sorting orders changed since the
    // previous frame; sorted in place, so a frame allocates nothing.
    bool same = true;
    size_t count = 0;
    for (const SpriteRenderer* renderer : ComponentIndex::Of<SpriteRenderer>()) {
        if (!renderer->isActiveAndEnabled()) continue;
        const SortedSprite entry{renderer->sortingOrder, static_cast<uint32_t>(count), renderer};
        if (count < unsorted_.size()) {
            const SortedSprite& was = unsorted_[count];
            same = same && was.renderer == renderer && was.order == entry.order;
            unsorted_[count] = entry;
        } else {
            same = false;
            unsorted_.push_back(entry);
        }
        ++count;
    }
    if (count != unsorted_.size()) {
        same = false;
        unsorted_.resize(count);
    }
    const bool reusable =
        reuseEnabled_ && same && sprites_.size() == count && SameView(view, listedView_);
    listedView_ = view;
    if (!same || sprites_.size() != count) {
        sprites_.assign(unsorted_.begin(), unsorted_.end());
        std::sort(sprites_.begin(), sprites_.end(),
                  [](const SortedSprite& a, const SortedSprite& b) {
                      return a.order != b.order ? a.order < b.order : a.listed < b.listed;
                  });
    }
    const uint64_t sweep = Transform::NewStampSweep();
    for (SortedSprite& sprite : sprites_) ListSprite(sprite, reusable, sweep, view);
}

// Lists the previous frame's draw of this sprite again when the sprite, its colour, flips and
// world placement are as they were then; false when something changed.
bool SdlSceneRenderer::Drawing::ReuseDraw(SortedSprite& entry, uint64_t stamp, Color tint) {
    const SpriteRenderer& renderer = *entry.renderer;
    const bool same = entry.item >= 0 && entry.stamp == stamp && entry.tint == tint &&
                      entry.sprite == renderer.sprite.get() && entry.flipX == renderer.flipX &&
                      entry.flipY == renderer.flipY &&
                      static_cast<size_t>(entry.item) < previous_.items.size() &&
                      previous_.items[static_cast<size_t>(entry.item)].source == renderer.Id();
    if (!same) return false;
    entry.item = CopyPreviousDraw(entry.item);
    return true;
}

// Lists the previous frame's draw again as it was, with its vertices; its index in this frame.
int SdlSceneRenderer::Drawing::CopyPreviousDraw(int item) {
    const DrawItem& was = previous_.items[static_cast<size_t>(item)];
    DrawItem copy = was;
    copy.copiedFrom = item;
    // Its history is carried over by the comparison with the previous frame, as for any draw.
    copy.stableFrames = 0;
    copy.restless = false;
    copy.cached = false;
    copy.live = false;
    copy.firstVertex = static_cast<int>(frame_.vertices.size());
    copy.firstIndex = static_cast<int>(frame_.indices.size());
    const auto vertices = previous_.vertices.begin() + was.firstVertex;
    frame_.vertices.insert(frame_.vertices.end(), vertices, vertices + was.vertexCount);
    const auto indices = previous_.indices.begin() + was.firstIndex;
    frame_.indices.insert(frame_.indices.end(), indices, indices + was.indexCount);
    frame_.items.push_back(copy);
    return static_cast<int>(frame_.items.size()) - 1;
}

// A widget's draw is listed again when the previous listing made it from the same inputs in
// the same view, and it is still there.
template <typename Memo, typename Inputs>
bool SdlSceneRenderer::Drawing::CanReuseWidgetDraw(const Memo& memo, ObjectId source,
                                                   const Inputs& inputs) const {
    return canvasReusable_ && memo.source == source && memo.listing + 1 == listing_ &&
           memo.item >= 0 && static_cast<size_t>(memo.item) < previous_.items.size() &&
           previous_.items[static_cast<size_t>(memo.item)].source == source &&
           memo.inputs == inputs;
}

template <typename Memo>
void SdlSceneRenderer::Drawing::ReuseWidgetDraw(Memo& memo) {
    memo.item = CopyPreviousDraw(memo.item);
    memo.listing = listing_;
}

// Notes what the widget's draw, the one listed from `listed` on (if any), was made from.
template <typename Memo, typename Inputs>
void SdlSceneRenderer::Drawing::RememberWidgetDraw(Memo& memo, ObjectId source,
                                                   const Inputs& inputs, size_t listed) {
    memo.source = source;
    memo.listing = listing_;
    memo.inputs = inputs;
    memo.item = frame_.items.size() > listed ? static_cast<int>(listed) : -1;
}

// The widget's previous draw when its memo allows, else the one `listAnew` lists, remembered;
// true in that case.
template <typename Memo, typename Inputs, typename ListAnew>
bool SdlSceneRenderer::Drawing::ListWidget(Memo& memo, ObjectId source, const Inputs& inputs,
                                           ListAnew listAnew) {
    if (CanReuseWidgetDraw(memo, source, inputs)) {
        ReuseWidgetDraw(memo);
        return false;
    }
    const size_t listed = frame_.items.size();
    listAnew();
    RememberWidgetDraw(memo, source, inputs, listed);
    return true;
}

template <typename Memo>
Memo& SdlSceneRenderer::Drawing::MemoOf(std::vector<Memo>& memos, ObjectId source) {
    const size_t slot = source.index;
    if (slot >= memos.size()) memos.resize(slot + 1);
    return memos[slot];
}

void SdlSceneRenderer::Drawing::ListSprite(SortedSprite& entry, bool reusable, uint64_t sweep,
                                           const WorldView& view) {
    const SpriteRenderer& renderer = *entry.renderer;
    const int item = entry.item;
    entry.item = -1;
    // A renderer with no sprite at all draws nothing, as it would on any engine.
    if (!renderer.sprite) return;
    const Color tint =
        renderer.material ? Tint(renderer.color, renderer.material->color) : renderer.color;
    if (tint.a < kInvisible) return;
    const uint64_t stamp = renderer.transform().WorldStamp(sweep);
    entry.item = reusable ? item : -1;
    if (ReuseDraw(entry, stamp, tint)) return;
    const size_t listed = frame_.items.size();
    const Sprite& sprite = *renderer.sprite;
    const Placement placement = PlacementOf(renderer);
    const SpriteImage* image = sprite.HasImage() ? &images_.For(sprite) : nullptr;
    if (image && image->texture) {
        ListImage(renderer, *image, sprite, placement, ToSdlColor(tint), view);
    } else {
        ListPlaceholder(renderer, sprite, placement, ToSdlColor(tint), view);
    }
    entry.item = frame_.items.size() > listed ? static_cast<int>(listed) : -1;
    entry.stamp = stamp;
    entry.tint = tint;
    entry.sprite = renderer.sprite.get();
    entry.flipX = renderer.flipX;
    entry.flipY = renderer.flipY;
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
    canvasReusable_ = reuseEnabled_ && view == listedCanvas_;
    listedCanvas_ = view;
    // The order the pointer's hit test takes (CanvasLayout::VisitInDrawOrder): a button's label
    // (its child) lies over it and a later panel over an earlier one. Only the branches that
    // hold a widget are walked: a board's thousands of objects have none.
    ++canvasWalk_;
    markedRoots_ = 0;
    MarkBranchesOf(ComponentIndex::Of<Image>());
    MarkBranchesOf(ComponentIndex::Of<Button>());
    MarkBranchesOf(ComponentIndex::Of<Text>());
    // The roots are walked in the order of the scene's objects; once the last root that holds
    // a widget is drawn, the rest of the scene (a board's objects, made after the UI) is not
    // looked at.
    size_t rootsLeft = markedRoots_;
    for (const auto& object : Engine::Get().Objects()) {
        if (rootsLeft == 0) break;
        if (!OnMarkedBranch(*object) || object->transform().parent()) continue;
        --rootsLeft;
        ListCanvasBranch(*object, {{0, 0, CanvasLayout::kWidth, CanvasLayout::kHeight}, 1}, view);
    }
}

template <typename Widget>
void SdlSceneRenderer::Drawing::MarkBranchesOf(ComponentIndex::List<Widget> widgets) {
    for (const Widget* widget : widgets) {
        // One switched off, or on an inactive object, draws nothing.
        if (!widget->isActiveAndEnabled()) continue;
        for (const Transform* at = &widget->transform(); at; at = at->parent()) {
            const size_t slot = at->gameObject().Id().index;
            if (slot >= branchMarks_.size()) branchMarks_.resize(slot + 1, 0);
            if (branchMarks_[slot] == canvasWalk_) break;  // and so is everything above it
            branchMarks_[slot] = canvasWalk_;
            if (!at->parent()) ++markedRoots_;
        }
    }
}

bool SdlSceneRenderer::Drawing::OnMarkedBranch(const GameObject& object) const {
    const size_t slot = object.Id().index;
    return slot < branchMarks_.size() && branchMarks_[slot] == canvasWalk_;
}

// Each object's place follows from its parent's, found on the way down. A branch its canvas
// groups fade out is left at once: an opacity only shrinks on the way down, so nothing in it
// would show (the screens not open sit faded out, and they are most of the UI).
void SdlSceneRenderer::Drawing::ListCanvasBranch(const GameObject& object, const CanvasPlace& outer,
                                                 const CanvasView& view) {
    if (!object.activeSelf() || object.IsBeingDestroyed()) return;
    const float alpha = outer.alpha * CanvasLayout::OwnAlpha(object);
    if (alpha < kInvisible) return;
    const CanvasPlace place{CanvasLayout::RectWithin(object, outer.rect), alpha};
    ListCanvasObject(object, place, view);
    for (const Transform* child : object.transform().children()) {
        if (OnMarkedBranch(child->gameObject())) ListCanvasBranch(child->gameObject(), place, view);
    }
}

void SdlSceneRenderer::Drawing::ListCanvasObject(const GameObject& object, const CanvasPlace& place,
                                                 const CanvasView& view) {
    for (const auto& component : object.components()) {
        if (const Image* image = detail::ComponentAs<Image>(component.get())) {
            ListUiImage(*image, place, view);
        }
    }
    for (const auto& component : object.components()) {
        if (const Button* button = detail::ComponentAs<Button>(component.get())) {
            ListButton(*button, place, view);
        }
    }
    for (const auto& component : object.components()) {
        if (const Text* text = detail::ComponentAs<Text>(component.get())) {
            ListText(*text, place, view);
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
    const ButtonInputs inputs{place, button.interactable, button.color, button.cornerRadius};
    ListWidget(MemoOf(buttonMemos_, button.Id()), button.Id(), inputs,
               [&] { ListButtonAnew(button, place, view, alpha); });
}

void SdlSceneRenderer::Drawing::ListButtonAnew(const Button& button, const CanvasPlace& place,
                                               const CanvasView& view, float alpha) {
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
    const ImageInputs inputs{place,
                             faded != 1,
                             image.color,
                             image.sprite.get(),
                             image.type,
                             image.preserveAspect,
                             image.fillMethod,
                             image.fillOrigin,
                             image.fillAmount,
                             image.pixelsPerUnitMultiplier};
    ImageMemo& memo = MemoOf(imageMemos_, image.Id());
    const bool anew =
        ListWidget(memo, image.Id(), inputs, [&] { ListUiImageAnew(image, place, view, alpha); });
    if (anew) memo.sprite = image.sprite;
}

void SdlSceneRenderer::Drawing::ListUiImageAnew(const Image& image, const CanvasPlace& place,
                                                const CanvasView& view, float alpha) {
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
    const TextInputs inputs{place, text.color, text.fontSize};
    TextMemo& memo = MemoOf(textMemos_, text.Id());
    if (ReuseTextDraw(memo, text, inputs)) return;
    const size_t listed = frame_.items.size();
    const TextImage* image = ListTextAnew(text, place, view, alpha);
    RememberWidgetDraw(memo, text.Id(), inputs, listed);
    memo.text = text.text;
    if (image) memo.slot = texts_.SlotOf(*image);
}

// A text's draw is reused as a widget's is, and its image kept as the lookup would keep it.
bool SdlSceneRenderer::Drawing::ReuseTextDraw(TextMemo& memo, const Text& text,
                                              const TextInputs& inputs) {
    if (!CanReuseWidgetDraw(memo, text.Id(), inputs) || memo.text != text.text) return false;
    const DrawItem& was = previous_.items[static_cast<size_t>(memo.item)];
    if (!texts_.Keep(memo.slot, was.texture)) return false;
    ReuseWidgetDraw(memo);
    return true;
}

// The text's image, looked up or rendered, and its draw; nullptr when it draws nothing.
const TextImage* SdlSceneRenderer::Drawing::ListTextAnew(const Text& text, const CanvasPlace& place,
                                                         const CanvasView& view, float alpha) {
    const int pixels = TextPixels(text.fontSize, view.ShapeScale());
    const SDL_FRect box = view.ToPixels(place.rect);
    const TextImage* image =
        texts_.For(text.text, pixels, static_cast<int>(box.w), static_cast<int>(box.h));
    if (!image) return nullptr;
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
    return image;
}

}  // namespace hg
