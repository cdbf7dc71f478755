/*
 * Passes addresses to SDL_OpenURL and turns its status code into a bool, logging SDL's reason on
 * failure.
 */
#include "platform/backend/sdl/SdlBrowser.h"

#include <SDL.h>

#include <string>

#include "platform/core/Log.h"

namespace hg {

SdlBrowser::SdlBrowser() {
    Browser::SetBackend(this);
}

SdlBrowser::~SdlBrowser() {
    // A backend set after this one stays in place.
    if (Browser::Backend() == this) Browser::SetBackend(nullptr);
}

bool SdlBrowser::OpenURL(std::string_view url) {
    const std::string address(url);
    if (SDL_OpenURL(address.c_str()) != 0) {
        Log::Error("The browser cannot open " + address + ": " + SDL_GetError());
        return false;
    }
    return true;
}

}  // namespace hg
