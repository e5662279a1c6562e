#pragma once
// Opening a web or store address in the system's browser or store app. Every request is logged
// ("open url: <address>") and kept in a list the tests can read. Main thread only.

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace aha {

struct UrlOpenResult {
    bool Ok = true;
    std::string Error;  // the system's reason, when !Ok
};

class UrlOpener {
public:
    virtual ~UrlOpener() = default;

    // Logs the address and hands it to the system. False (with a log error) when the address is
    // empty or the system refused it; the game carries on either way.
    bool OpenUrl(std::string_view url);
    // Every non-empty address passed to OpenUrl, oldest first.
    const std::vector<std::string>& OpenedUrls() const { return opened; }

private:
    // The provider's part: hand a non-empty address to the system.
    virtual UrlOpenResult Open(const std::string& url) = 0;

    std::vector<std::string> opened;
};

// Opens nothing; for tests and headless runs, which read OpenedUrls().
class NullUrlOpener final : public UrlOpener {
private:
    UrlOpenResult Open(const std::string&) override { return {}; }
};

// SDL_OpenURL: the desktop's default handler, the browser or store app on a phone.
std::unique_ptr<UrlOpener> CreateSdlUrlOpener();

}  // namespace aha
