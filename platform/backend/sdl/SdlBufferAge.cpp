#include "platform/backend/sdl/SdlBufferAge.h"

#include <SDL.h>

#include <algorithm>
#include <string_view>

#if defined(__linux__) && !defined(__EMSCRIPTEN__)
#include <SDL_egl.h>
#define HG_ASKS_BUFFER_AGE 1
#endif

namespace hg {

#ifdef HG_ASKS_BUFFER_AGE

namespace {

enum class WindowSystem { None, Egl, Glx };

// Whether a list of extensions, separated by spaces, names this one.
bool Lists(const char* extensions, std::string_view name) {
    if (!extensions) return false;
    std::string_view rest = extensions;
    while (!rest.empty()) {
        const size_t end = rest.find(' ');
        if (rest.substr(0, end) == name) return true;
        if (end == std::string_view::npos) break;
        rest.remove_prefix(end + 1);
    }
    return false;
}

// The window system SDL's OpenGL renderers draw through, as SDL picks it for its video driver;
// none for another renderer (the software one keeps no age) or a driver not known here.
WindowSystem SystemOf(SDL_Renderer* renderer) {
    SDL_RendererInfo info{};
    if (SDL_GetRendererInfo(renderer, &info) != 0 || !info.name) return WindowSystem::None;
    const std::string_view name = info.name;
    if (name != "opengl" && name != "opengles2") return WindowSystem::None;
    const char* driver = SDL_GetCurrentVideoDriver();
    if (!driver) return WindowSystem::None;
    const std::string_view video = driver;
    if (video == "offscreen" || video == "wayland" || video == "KMSDRM" || video == "Android") {
        return WindowSystem::Egl;
    }
    // X11 draws desktop OpenGL through GLX unless told to take EGL; its OpenGL ES contexts may
    // go either way, so they are not asked.
    if (video == "x11" && name == "opengl" &&
        !SDL_GetHintBoolean(SDL_HINT_VIDEO_X11_FORCE_EGL, SDL_FALSE)) {
        return WindowSystem::Glx;
    }
    return WindowSystem::None;
}

template <typename Function>
Function Find(const char* name) {
    return reinterpret_cast<Function>(SDL_GL_GetProcAddress(name));
}

// GLX's types and names, without its header (which would bring Xlib's): a display and a
// context are pointers, a drawable an X id.
using GlxDisplay = void*;
using GlxContext = void*;
using GlxDrawable = unsigned long;
constexpr int kGlxScreen = 0x800C;       // GLX_SCREEN
constexpr int kGlxBufferAge = 0x20F4;    // GLX_BACK_BUFFER_AGE_EXT
constexpr EGLint kNotAPixelBuffer = -1;  // left as it is when asked of another surface
// Any age past the few frames a drawing remembers means the same: drawn whole.
constexpr unsigned int kOlderThanAnyRemembered = 64;

}  // namespace

struct SdlBufferAge::Query {
    WindowSystem system = WindowSystem::None;
    PFNEGLGETCURRENTDISPLAYPROC eglDisplay = nullptr;
    PFNEGLGETCURRENTSURFACEPROC eglSurface = nullptr;
    PFNEGLQUERYSURFACEPROC eglQuery = nullptr;
    bool eglReportsAge = false;
    // SDL's offscreen driver draws into a pixel buffer; only there is a surface taken for one,
    // and only once the surface answers as one.
    bool eglMayBePixelBuffer = false;
    GlxDisplay (*glxDisplay)() = nullptr;
    GlxDrawable (*glxDrawable)() = nullptr;
    void (*glxQuery)(GlxDisplay, GlxDrawable, int, unsigned int*) = nullptr;

    int EglAge() const {
        const EGLDisplay display = eglDisplay();
        const EGLSurface surface = display ? eglSurface(EGL_DRAW) : EGL_NO_SURFACE;
        if (surface == EGL_NO_SURFACE) return 0;
        // A pixel buffer is one buffer, which a present leaves as it is.
        EGLint largest = kNotAPixelBuffer;
        if (eglMayBePixelBuffer &&
            eglQuery(display, surface, EGL_LARGEST_PBUFFER, &largest) == EGL_TRUE &&
            largest != kNotAPixelBuffer) {
            return 1;
        }
        EGLint value = 0;
        if (eglReportsAge) {
            return eglQuery(display, surface, EGL_BUFFER_AGE_EXT, &value) == EGL_TRUE && value > 0
                       ? value
                       : 0;
        }
        const bool preserved = eglQuery(display, surface, EGL_SWAP_BEHAVIOR, &value) == EGL_TRUE &&
                               value == EGL_BUFFER_PRESERVED;
        return preserved ? 1 : 0;
    }

    int GlxAge() const {
        const GlxDisplay display = glxDisplay();
        const GlxDrawable drawable = display ? glxDrawable() : 0;
        if (drawable == 0) return 0;
        unsigned int age = 0;
        glxQuery(display, drawable, kGlxBufferAge, &age);
        return static_cast<int>(std::min(age, kOlderThanAnyRemembered));
    }
};

namespace {

// EGL's functions, when its context is current; none without.
bool FindEgl(SdlBufferAge::Query& query) {
    query.eglDisplay = Find<PFNEGLGETCURRENTDISPLAYPROC>("eglGetCurrentDisplay");
    query.eglSurface = Find<PFNEGLGETCURRENTSURFACEPROC>("eglGetCurrentSurface");
    query.eglQuery = Find<PFNEGLQUERYSURFACEPROC>("eglQuerySurface");
    const auto extensions = Find<PFNEGLQUERYSTRINGPROC>("eglQueryString");
    if (!query.eglDisplay || !query.eglSurface || !query.eglQuery || !extensions) return false;
    const EGLDisplay display = query.eglDisplay();
    if (display == EGL_NO_DISPLAY) return false;
    const char* listed = extensions(display, EGL_EXTENSIONS);
    query.eglReportsAge =
        Lists(listed, "EGL_EXT_buffer_age") || Lists(listed, "EGL_KHR_partial_update");
    return true;
}

// GLX's functions, when its context is current and its server reports the age; none without
// (asking for an attribute the server does not know is an X error, which ends the process).
bool FindGlx(SdlBufferAge::Query& query) {
    query.glxDisplay = Find<GlxDisplay (*)()>("glXGetCurrentDisplay");
    query.glxDrawable = Find<GlxDrawable (*)()>("glXGetCurrentDrawable");
    query.glxQuery =
        Find<void (*)(GlxDisplay, GlxDrawable, int, unsigned int*)>("glXQueryDrawable");
    const auto context = Find<GlxContext (*)()>("glXGetCurrentContext");
    const auto queryContext = Find<int (*)(GlxDisplay, GlxContext, int, int*)>("glXQueryContext");
    const auto extensions = Find<const char* (*)(GlxDisplay, int)>("glXQueryExtensionsString");
    if (!query.glxDisplay || !query.glxDrawable || !query.glxQuery || !context || !queryContext ||
        !extensions) {
        return false;
    }
    const GlxDisplay display = query.glxDisplay();
    const GlxContext current = display ? context() : nullptr;
    int screen = 0;
    if (!current || queryContext(display, current, kGlxScreen, &screen) != 0) return false;
    return Lists(extensions(display, screen), "GLX_EXT_buffer_age");
}

}  // namespace

SdlBufferAge::SdlBufferAge(SDL_Renderer* renderer) : query_(std::make_unique<Query>()) {
    Query& query = *query_;
    // The renderer's context is current once it is made, and stays so: it is the only one.
    const WindowSystem system = SystemOf(renderer);
    const bool found = (system == WindowSystem::Egl && FindEgl(query)) ||
                       (system == WindowSystem::Glx && FindGlx(query));
    query.system = found ? system : WindowSystem::None;
    const char* driver = SDL_GetCurrentVideoDriver();
    query.eglMayBePixelBuffer = driver && std::string_view(driver) == "offscreen";
}

int SdlBufferAge::Now() const {
    switch (query_->system) {
        case WindowSystem::Egl:
            return query_->EglAge();
        case WindowSystem::Glx:
            return query_->GlxAge();
        case WindowSystem::None:
            break;
    }
    return 0;
}

#else

// Elsewhere (the browser's WebGL clears its buffer once shown) nothing is known.
struct SdlBufferAge::Query {};

SdlBufferAge::SdlBufferAge(SDL_Renderer* /*renderer*/) : query_(std::make_unique<Query>()) {}

int SdlBufferAge::Now() const {
    return 0;
}

#endif

SdlBufferAge::~SdlBufferAge() = default;

}  // namespace hg
