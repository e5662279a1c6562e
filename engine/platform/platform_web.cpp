// The browser platform (emscripten). See platform.h. The page's side of these calls lives in
// web/pre.js (the data folder on IndexedDB, the exit report) and web/index.html.

#include "engine/platform/platform.h"

#include <emscripten.h>
#include <emscripten/html5.h>

#include <string>

#include "engine/core/log.h"
#include "engine/platform/flushing_key_value_store.h"
#include "engine/platform/key_value_store.h"
#include "engine/platform/share_sheet.h"
#include "engine/platform/url_opener.h"
#include "engine/platform/vibrator.h"

namespace aha {

namespace {

struct FrameLoop {
    std::function<bool()> Step;
    std::function<int()> ExitCode;
    FrameLoopSinks Sinks;
};

void RunOneFrame(void* arg) {
    auto* loop = static_cast<FrameLoop*>(arg);
    if (loop->Step()) return;
    emscripten_cancel_main_loop();
    int code = loop->ExitCode();
    FlushDataFolder();
    // The page learns how the run ended (the tests read it; a player never sees it).
    EM_ASM(
        {
            if (Module.onGameExit) Module.onGameExit($0);
        },
        code);
}

EM_BOOL OnVisibility(int, const EmscriptenVisibilityChangeEvent* event, void* arg) {
    auto* loop = static_cast<FrameLoop*>(arg);
    log::Info(event->hidden ? "page hidden: the game pauses" : "page visible: the game resumes");
    if (event->hidden) FlushDataFolder();  // a hidden tab may be closed without another word
    if (loop->Sinks.Pause) loop->Sinks.Pause(event->hidden != 0);
    return EM_FALSE;
}

class WebVibrator final : public Vibrator {
public:
    // Desktop browsers offer the Vibration API too but have nothing to shake, so only a touch
    // device with the API counts as having a motor; everyone else gets the shake and the buzz.
    // The formatter would split JavaScript's === apart.
    // clang-format off
    bool HasMotor() const override {
        return EM_ASM_INT({
            const touch = (navigator.maxTouchPoints || 0) > 0 &&
                          typeof matchMedia === 'function' && matchMedia('(pointer: coarse)').matches;
            return touch && typeof navigator.vibrate === 'function' ? 1 : 0;
        }) != 0;
    }

private:
    void Rumble() override {
        EM_ASM({ if (typeof navigator.vibrate === 'function') navigator.vibrate($0); }, kVibrateMilliseconds);
    }
    // clang-format on
};

class WindowOpenUrlOpener final : public UrlOpener {
private:
    UrlOpenResult Open(const std::string& url) override {
        // A new tab without a handle back to the game's page; a blocked pop-up reads as null.
        int opened = EM_ASM_INT(
            {
                var w = window.open(UTF8ToString($0), '_blank');
                if (!w) return 0;
                try {
                    w.opener = null;
                } catch (e) {
                }
                return 1;
            },
            url.c_str());
        if (opened) return {};
        return {false, "the browser blocked the new tab"};
    }
};

class WebShareSheet final : public ShareSheet {
private:
    std::string Show(const ShareRequest& request) override {
        // navigator.share answers later; a refusal (the player closed the sheet) is only logged.
        int started = EM_ASM_INT(
            {
                if (!navigator.share) return 0;
                var title = UTF8ToString($1);
                var data = {text : UTF8ToString($0)};
                if (title) data.title = title;
                navigator.share(data).catch(function(e) { console.log('share: ' + e.name); });
                return 1;
            },
            request.Text.c_str(), request.ChooserTitle.c_str());
        if (started) return {};
        return "this browser has no share sheet";
    }
};

}  // namespace

int RunFrameLoop(std::function<bool()> step, std::function<int()> exitCode, FrameLoopSinks sinks) {
    // Lives as long as the page: the browser calls it back after main() has gone.
    auto* loop = new FrameLoop{std::move(step), std::move(exitCode), std::move(sinks)};
    emscripten_set_visibilitychange_callback(loop, EM_FALSE, OnVisibility);
    emscripten_set_main_loop_arg(RunOneFrame, loop, 0, EM_TRUE);
    return 0;  // not reached: the loop above unwinds main
}

std::unique_ptr<Vibrator> CreatePlatformVibrator() {
    return std::make_unique<WebVibrator>();
}

std::unique_ptr<UrlOpener> CreatePlatformUrlOpener() {
    return std::make_unique<WindowOpenUrlOpener>();
}

std::unique_ptr<ShareSheet> CreatePlatformShareSheet() {
    return std::make_unique<WebShareSheet>();
}

std::unique_ptr<KeyValueStore> AdaptPlatformStore(std::unique_ptr<KeyValueStore> store) {
    return std::make_unique<FlushingKeyValueStore>(std::move(store), FlushDataFolder);
}

std::function<void(const std::string&)> PlatformEventEcho() {
    return [](const std::string& line) {
        EM_ASM({ console.log('event: ' + UTF8ToString($0)); }, line.c_str());
        FlushDataFolder();
    };
}

void FlushDataFolder() {
    EM_ASM({
        if (Module.ahaFlushData) Module.ahaFlushData();
    });
}

}  // namespace aha
