/*
 * Boots whole applications on the headless backend and checks scripted input, boot failures and
 * the frame budget. HeadlessOptions gives the tests their common setup, which each then alters
 * before constructing an Application. Replay runs the tap script on it and returns the events
 * noted by TouchRecorder, whose type is registered through a callback that must be set before
 * Boot.
 */
#include <gtest/gtest.h>

#include "app/application.h"
#include "engine/assets/component_registry.h"
#include "engine/core/camera.h"
#include "engine/core/log.h"
#include "engine/platform/pointer_input.h"
#include "tests/engine/platform/temp_folder.h"

#include <unistd.h>

#include <filesystem>
#include <fstream>

namespace aha::app {
namespace {

// Records what the pointer did, in world units, the way a zone reads it.
class TouchRecorder final : public Component {
    AHA_COMPONENT(TouchRecorder)
public:
    std::vector<std::string> Events;
    Vec2 Last;

protected:
    void Update() override {
        PointerInput* p = GetWorld().GetService<PointerInput>();
        Camera* cam = Camera::Main(GetWorld());
        if (!p || !cam) return;
        Last = cam->ScreenToWorldPoint(Vec3(p->Position())).xy();
        char at[64];
        // Two decimals hide tiny rounding differences in the conversion, so the tests can compare
        // events as exact strings.
        std::snprintf(at, sizeof at, " %.2f %.2f", Last.x, Last.y);
        // The press is checked first, so a press and release seen in the same frame are recorded
        // in that order.
        if (p->PressedThisFrame()) Events.push_back(std::string("down") + at);
        if (p->ReleasedThisFrame()) Events.push_back(std::string("up") + at);
    }
};

AppOptions HeadlessOptions(const std::string& script = {}) {
    AppOptions o;
    o.Display = Backend::Headless;
    o.AssetsDir = std::string(AHA_TEST_FIXTURES) + "/app";
    o.Scene = "Scenes/Touch";
    o.DataDir = aha::test::ProcessTempPath("aha-app-test");
    aha::test::RemoveAtExit(o.DataDir);
    o.ReplayFile = script;
    return o;
}

std::vector<std::string> Replay() {
    Application app(HeadlessOptions(std::string(AHA_TEST_FIXTURES) + "/app/tap.input"));
    app.RegisterComponents = [](ComponentRegistry& r) { r.Register<TouchRecorder>(); };
    // EXPECT rather than ASSERT, since a fatal gtest assertion needs a function that returns void.
    EXPECT_TRUE(app.Boot());
    for (int i = 0; i < 20; ++i) app.StepFrame();
    auto* rec = app.GetWorld().FindObjectOfType<TouchRecorder>();
    // The events are copied out because the recorder is destroyed with app when this function
    // returns.
    return rec ? rec->Events : std::vector<std::string>{};
}

TEST(Application, HeadlessSceneSeesAScriptedTapAndDragInWorldUnits) {
    std::vector<std::string> events = Replay();
    // Stops here on a wrong count, as the lines below would index past the end.
    ASSERT_EQ(events.size(), 4u);
    EXPECT_EQ(events[0], "down 1.00 2.00");
    EXPECT_EQ(events[1], "up 1.00 2.00");
    EXPECT_EQ(events[2], "down 0.00 0.00");
    EXPECT_EQ(events[3], "up 2.00 0.00");
}

TEST(Application, TheSameScriptedSessionEndsInTheSameState) {
    EXPECT_EQ(Replay(), Replay());
}

TEST(Application, BrokenSceneOrScriptFailsTheBootWithAClearLine) {
    LogCapture log;
    AppOptions noScene = HeadlessOptions();
    noScene.Scene = "Scenes/Missing";
    Application a(noScene);
    EXPECT_FALSE(a.Boot());
    EXPECT_TRUE(log.Contains("Scenes/Missing"));

    Application b(HeadlessOptions("/nonexistent/solution.input"));
    // Drops the lines of the first boot, so the checks below see only what b logged.
    log.Clear();
    EXPECT_FALSE(b.Boot());
    EXPECT_TRUE(log.Contains("solution.input"));
    int lines = 0;
    // The comparison adds 1 for a line that names the script, however often the name occurs in it.
    for (const LogLine& line : log.Lines())
        lines += line.Text.find("solution.input") != std::string::npos;
    EXPECT_EQ(lines, 1) << "the script error is logged once";
}

// An unusable --data-dir or --screenshot once ran and exited 0 with nothing kept or written.
TEST(Application, CommandLinePathsThatCannotWorkFailTheBoot) {
    // The process id keeps test processes running at once from sharing, and removing, the same
    // file.
    std::string blocker = ::testing::TempDir() + "aha-app-blocker-" + std::to_string(::getpid());
    // The temporary stream closes at the end of this statement, so the text is written before the
    // first case boots.
    std::ofstream(blocker) << "a file where a folder should be";
    struct Case {
        std::string DataDir, Screenshot;
        const char* Error;
    } cases[] = {
        {blocker, "", "--data-dir"},
        {blocker + "/sub", "", "--data-dir"},
        {"", "/nonexistent-aha/shot.png", "--screenshot /nonexistent-aha/shot.png"},
        {"", blocker + "/shot.png", "--screenshot"},
    };
    for (const Case& c : cases) {
        LogCapture log;
        AppOptions o = HeadlessOptions();
        // Cases without a DataDir keep the one from HeadlessOptions, so the screenshot path is
        // what fails them.
        if (!c.DataDir.empty()) o.DataDir = c.DataDir;
        o.ScreenshotFile = c.Screenshot;
        Application app(o);
        EXPECT_FALSE(app.Boot()) << c.Error;
        EXPECT_TRUE(log.Contains(c.Error)) << c.Error;
    }
    std::filesystem::remove(blocker);
}

TEST(Application, FramesBudgetEndsTheRun) {
    AppOptions o = HeadlessOptions();
    o.Frames = 7;
    Application app(o);
    app.RegisterComponents = [](ComponentRegistry& r) { r.Register<TouchRecorder>(); };
    ASSERT_TRUE(app.Boot());
    EXPECT_EQ(app.Run(), 0);
    EXPECT_EQ(app.FrameCount(), 7);
    // Seven steps of 1/60 s make about 0.11667 s; the tolerance allows for rounding in the summed
    // time.
    EXPECT_NEAR(app.GetWorld().GetTime().Now, 7.0 / 60.0, 1e-6);
}

}  // namespace
}  // namespace aha::app
