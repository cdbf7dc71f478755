#include "platform/system/Browser.h"

#include <string>
#include <string_view>

#include "platform/core/Log.h"

namespace hg {
namespace {

BrowserBackend*& CurrentBackend() {
    static BrowserBackend* backend = nullptr;
    return backend;
}

}  // namespace

bool Browser::IsWebAddress(std::string_view url) {
    for (const char c : url) {
        // Control characters and spaces have no place in an address and could split it.
        if (static_cast<unsigned char>(c) <= ' ' || c == 0x7f) return false;
    }
    // A scheme with nothing after it is no address.
    for (const std::string_view scheme : {"https://", "http://"}) {
        if (url.starts_with(scheme) && url.size() > scheme.size()) return true;
    }
    return false;
}

bool Browser::OpenURL(std::string_view url) {
    if (!IsWebAddress(url)) {
        Log::Error("Not opened: \"" + std::string(url) + "\" is not an http or https address");
        return false;
    }
    BrowserBackend* backend = CurrentBackend();
    if (!backend) {
        Log::Info("No browser to open " + std::string(url));
        return false;
    }
    Log::Info("Opening " + std::string(url));
    return backend->OpenURL(url);
}

void Browser::SetBackend(BrowserBackend* backend) {
    CurrentBackend() = backend;
}

BrowserBackend* Browser::Backend() {
    return CurrentBackend();
}

}  // namespace hg
