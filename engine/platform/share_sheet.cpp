/*
 * Logs and records a share before trying it, so refused ones stay in the list too; an empty string
 * from Show means it was accepted.
 */
#include "engine/platform/share_sheet.h"

#include "engine/core/log.h"

namespace aha {

bool ShareSheet::Share(const ShareRequest& request) {
    if (request.Text.empty()) {
        log::Error("share: the text is empty; nothing shared");
        return false;
    }
    log::Info("share: " + request.Text);
    shared.push_back(request);
    std::string refused = Show(request);
    if (refused.empty()) return true;
    log::Error("share: could not share " + request.Text + " (" + refused + ")");
    return false;
}

}  // namespace aha
