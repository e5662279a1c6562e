// The game executable: parse the command line, boot, run the frame loop.

#include <cstdio>
#include <string>
#include <vector>

#include "app/application.h"
#include "engine/core/log.h"

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    aha::app::ParseResult parsed = aha::app::ParseOptions(args);
    if (!parsed.Error.empty()) {
        std::fprintf(stderr, "aha: %s\n%s", parsed.Error.c_str(), aha::app::UsageText().c_str());
        return 2;
    }
    if (parsed.Options.ShowHelp) {
        std::printf("%s", aha::app::UsageText().c_str());
        return 0;
    }
    aha::app::Application app(parsed.Options);
    if (!app.Boot()) return 1;
    return app.Run();
}
