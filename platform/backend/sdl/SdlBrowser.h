#pragma once

#include "platform/system/Browser.h"

namespace hg {

// The system browser through SDL_OpenURL. While it lives it is the backend of Browser.
class SdlBrowser final : public BrowserBackend {
  public:
    SdlBrowser();
    ~SdlBrowser() override;
    SdlBrowser(const SdlBrowser&) = delete;
    SdlBrowser& operator=(const SdlBrowser&) = delete;

    bool OpenURL(std::string_view url) override;
};

}  // namespace hg
