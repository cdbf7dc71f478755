#pragma once

#include <string_view>

namespace hg {

// Where a web address goes: the system's browser in the window build, a recorder headless.
class BrowserBackend {
  public:
    virtual ~BrowserBackend() = default;
    // False when the system could not open it.
    virtual bool OpenURL(std::string_view url) = 0;
};

// Opens web pages in the system browser. Only http and https addresses are handed on: an
// address that names a program or a local file never reaches the system. With no backend
// installed nothing opens.
class Browser final {
  public:
    static bool OpenURL(std::string_view url);
    static bool IsWebAddress(std::string_view url);

    // The backend is not owned; the caller removes it (nullptr) before destroying it.
    static void SetBackend(BrowserBackend* backend);
    static BrowserBackend* Backend();
};

}  // namespace hg
