#pragma once
// Sharing a text through the system's share sheet (the chooser of apps that accept it). Every
// request is logged ("share: <text>") and kept in a list the tests can read, whatever the
// provider does with it. Main thread only.
//
// The desktop has no share sheet: the null provider only logs and records, so desktop and
// headless runs show what a phone would have offered; a browser with the Web Share API shows its
// own. The Android provider (an ACTION_SEND intent wrapped in a chooser, started on the current
// activity) belongs to the Android port.

#include <memory>
#include <string>
#include <vector>

namespace aha {

struct ShareRequest {
    std::string Text;                     // what is shared, e.g. a store page address
    std::string MimeType = "text/plain";  // the intent type the receiving apps filter on
    std::string ChooserTitle;             // title of the chooser; empty: the system's own
};

class ShareSheet {
public:
    virtual ~ShareSheet() = default;

    // Logs the text and hands the request to the system. False (with a log error) when the text
    // is empty or the system refused it; the game carries on either way.
    bool Share(const ShareRequest& request);
    // Every request with a non-empty text passed to Share, oldest first.
    const std::vector<ShareRequest>& SharedRequests() const { return shared; }

private:
    // The provider's part: show the sheet for a request with a non-empty text. Returns the
    // system's reason when it refused, empty on success.
    virtual std::string Show(const ShareRequest& request) = 0;

    std::vector<ShareRequest> shared;
};

// Shows nothing; desktop and headless runs and tests, which read SharedRequests().
class NullShareSheet final : public ShareSheet {
private:
    std::string Show(const ShareRequest&) override { return {}; }
};

// The provider for the platform this binary was built for (platform_<name>.cpp): the null one on
// desktop, the Web Share API in a browser that has it; the Android port adds its own.
std::unique_ptr<ShareSheet> CreatePlatformShareSheet();

}  // namespace aha
