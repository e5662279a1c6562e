/*
 * Checks the text format that scripts pointer input frame by frame. A script is parsed into a list
 * of events with a unit and a total length, and Describe turns those events back into text so that
 * whole timelines can be compared at once. Parsing is tried on inline text, on fixture files and
 * on JSON. The failing cases share one rule: a script with an error yields no events at all, and
 * the message says where the error is. Loading also has to turn down paths that are not ordinary
 * files of limited size.
 */
#include "engine/platform/input_script.h"

#include "engine/core/log.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace aha {
namespace {

// The fixture root comes from the build, so the tests do not depend on the working folder.
const std::filesystem::path kScripts =
    std::filesystem::path(AHA_TEST_FIXTURES) / "platform" / "scripts";

// "frame kind x,y" per event; positions printed with two decimals.
std::vector<std::string> Describe(const InputScript& script) {
    std::vector<std::string> lines;
    for (const ScriptEvent& e : script.Events) {
        const char* kind = e.Kind == PointerEventKind::Down ? "down"
                           : e.Kind == PointerEventKind::Up ? "up"
                                                            : "move";
        char text[96];
        std::snprintf(text, sizeof text, "%ld %s %.2f,%.2f", e.Frame, kind, e.Position.x,
                      e.Position.y);
        lines.emplace_back(text);
    }
    return lines;
}

TEST(InputScript, ExampleSolutionGivesTheDocumentedTimeline) {
    InputScriptResult result = LoadInputScript(kScripts / "example_solution.input");
    ASSERT_TRUE(result.Ok) << result.Error;
    EXPECT_EQ(result.Script.Units, ScriptUnits::World);
    // The last event is on frame 28, so the length also counts frames that run on after it.
    EXPECT_EQ(result.Script.Length, 39);
    // Frames 4 to 9 show how a path is spread over time: its 8 units are covered in four moves of
    // 2, turning the corner at 4,0, and the release follows one frame after the end is reached, at
    // the same place. The first press lasts one frame (2 to 3), the last one three (25 to 28).
    const std::vector<std::string> expected = {
        "2 down 0.00,1.50",    "3 up 0.00,1.50",     "4 down 0.00,0.00",   "5 move 2.00,0.00",
        "6 move 4.00,0.00",    "7 move 4.00,2.00",   "8 move 4.00,4.00",   "9 up 4.00,4.00",
        "20 down -1.00,-1.00", "21 move -1.00,0.00", "22 move -1.00,1.00", "23 move -1.50,1.00",
        "24 up -1.50,1.00",    "25 down 1.00,1.00",  "28 up 1.00,1.00",
    };
    EXPECT_EQ(Describe(result.Script), expected);
}

TEST(InputScript, PointsReadAlikeWithOrWithoutSpacesAndParentheses) {
    for (const char* point : {"540,960", "540, 960", "(540, 960)", "( 540 ,960 )", "5.4e2,960.0"}) {
        InputScriptResult result = ParseInputScript(std::string("tap ") + point, "inline");
        ASSERT_TRUE(result.Ok) << point << ": " << result.Error;
        // A tap makes several events; the first is the press, on frame 0 because nothing waits
        // before it.
        EXPECT_EQ(Describe(result.Script).front(), "0 down 540.00,960.00") << point;
        // Reference pixels are the unit when the script names none.
        EXPECT_EQ(result.Script.Units, ScriptUnits::ReferencePixels);
    }
}

TEST(InputScript, WindowsLineEndsAndByteOrderMarkAreAccepted) {
    // The three escaped bytes are the UTF-8 byte order mark. A hex escape runs on for as long as
    // hex digits follow, so the literal works because "wait" starts with a letter that is not one.
    // The wait moves the tap to frame 1.
    InputScriptResult result = ParseInputScript("\xEF\xBB\xBFwait 1\r\ntap 1,2\r\n", "crlf");
    ASSERT_TRUE(result.Ok) << result.Error;
    EXPECT_EQ(Describe(result.Script).front(), "1 down 1.00,2.00");
}

TEST(InputScript, ErrorsNameTheLineAndWhatWasExpected) {
    struct Case {
        const char* Text;
        const char* Error;  // the whole message after "t.input:"
    };
    // The messages are part of the contract and are compared word for word. Comment lines count in
    // the line number, as in the second case. 1e39 is beyond what a float holds, but 8.2e22 would
    // fit and is still refused, so the limit on coordinates is tighter than the type's. A wait may
    // be 0 frames, while a drag or a hold needs at least 1. In the last case each number is within
    // its own range and only the sum, 9999999 + 100000, passes the limit.
    const Case cases[] = {
        {"jump 1,1",
         "1: expected a command ('units', 'wait', 'at', 'down', 'move', 'up', 'tap', 'drag' or "
         "'slide'), found 'jump'"},
        {"# fine\ntap", "2: 'tap' expects a point \"x,y\" to tap, found the end of the line"},
        {"tap 1.2.3,4", "1: 'tap' expects a point \"x,y\" to tap, found '1.2.3'"},
        {"tap nan,4", "1: 'tap' expects a point \"x,y\" to tap, found 'nan'"},
        {"wait 2\ntap 1e39,4", "2: 'tap' expects a point \"x,y\" to tap, found '1e39'"},
        {"drag 5 0,0 1,-1e300", "1: 'drag' expects a point \"x,y\" of the path, found '-1e300'"},
        {"drag 5 0,0 1,8.2e22", "1: 'drag' expects a point \"x,y\" of the path, found '8.2e22'"},
        {"tap 1 2",
         "1: 'tap' expects a comma between x and y of a point \"x,y\" to tap, found '2'"},
        {"tap (1,2",
         "1: 'tap' expects ')' to close a point \"x,y\" to tap, found the end of the line"},
        {"tap 1,2 3", "1: expected the end of the line after 'tap', found '3'"},
        {"tap 1,2 hold 0",
         "1: 'tap' expects a number of frames after 'hold' (a whole number from 1 to 100000), "
         "found '0'"},
        {"wait -3",
         "1: 'wait' expects a number of frames (a whole number from 0 to 10000000), found '-3'"},
        {"wait 1.5",
         "1: 'wait' expects a number of frames (a whole number from 0 to 10000000), found '1.5'"},
        {"drag 0 1,1 2,2",
         "1: 'drag' expects a number of frames (a whole number from 1 to 100000), found '0'"},
        {"drag 5 1,1", "1: 'drag' expects a point \"x,y\" of the path, found the end of the line"},
        {"up", "1: 'up' without a pointer down; add 'down x,y' before it"},
        {"down 1,1\nwait 2\ndown 2,2",
         "3: 'down' starts a new press, but the pointer is still down since line 1; add 'up' "
         "first"},
        {"down 1,1\ntap 2,2",
         "2: 'tap' starts a new press, but the pointer is still down since line 1; add 'up' first"},
        {"slide 3 1,1", "1: 'slide' moves a pointer that is down; add 'down x,y' before it"},
        {"wait 10\nat 5", "2: 'at 5' goes back in time: the commands above already reach frame 10"},
        {"tap 1,1\nunits world",
         "2: 'units' must come before the first pointer command (it applies to the whole script)"},
        {"units metres", "1: 'units' expects 'px' or 'world', found 'metres'"},
        {"at 9999999\ndrag 100000 0,0 1,1", "2: the script would run past frame 10000000"},
    };
    for (const Case& c : cases) {
        InputScriptResult result = ParseInputScript(c.Text, "t.input");
        EXPECT_FALSE(result.Ok) << c.Text;
        EXPECT_EQ(result.Error, std::string("t.input:") + c.Error) << c.Text;
        // Holds even where earlier lines were valid, as with the first "down 1,1" of the double
        // press.
        EXPECT_TRUE(result.Script.Events.empty()) << c.Text;
    }
}

TEST(InputScript, BrokenFilePlaysNothingAndIsLogged) {
    LogCapture log;
    std::filesystem::path file = kScripts / "broken_line.input";
    InputScriptResult result = LoadInputScript(file);
    EXPECT_FALSE(result.Ok);
    EXPECT_TRUE(result.Script.Events.empty());  // the valid lines above the error are dropped too
    EXPECT_EQ(result.Error.rfind(file.string() + ":4: 'drag' expects", 0), 0u) << result.Error;
    EXPECT_TRUE(log.Has(LogLevel::Error, "input script: " + result.Error));
}

TEST(InputScript, MissingFileIsAnErrorNamingIt) {
    LogCapture log;
    InputScriptResult result = LoadInputScript(kScripts / "no_such.input");
    EXPECT_FALSE(result.Ok);
    EXPECT_NE(result.Error.find("no_such.input"), std::string::npos);
    EXPECT_TRUE(log.Contains("no_such.input"));
    // A folder exists and can be named, so a check for existence alone would let it through.
    EXPECT_FALSE(LoadInputScript(kScripts).Ok);  // a folder is not a script either
}

// /dev/zero once filled the memory and a FIFO blocked the boot for ever.
TEST(InputScript, OnlyRegularFilesOfSensibleSizeAreRead) {
#ifdef __EMSCRIPTEN__
    GTEST_SKIP() << "the browser's file system has no devices or FIFOs";
#endif
    // The process id keeps test processes running side by side out of each other's folder.
    std::filesystem::path dir =
        std::filesystem::temp_directory_path() / ("aha-script-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    std::filesystem::path fifo = dir / "pipe.input", big = dir / "big.input";
    // Opening a FIFO for reading waits until someone opens it for writing, and nobody does here.
    // The type must be checked before the file is opened, or this test hangs.
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    // One byte over the limit. The content is a single comment, so its size is the only thing
    // wrong with it. The temporary stream closes at the end of the statement, which writes the
    // bytes out before the file is loaded.
    std::ofstream(big) << std::string(kMaxInputScriptBytes + 1, '#');
    struct Case {
        std::filesystem::path File;
        const char* Error;
    } cases[] = {{"/dev/zero", "not a regular file"},
                 {fifo, "not a regular file"},
                 {big, "larger than 1048576 bytes"},
                 {dir, "not a regular file"}};
    for (const Case& c : cases) {
        // A fresh capture per case, so the count below belongs to this file alone.
        LogCapture log;
        InputScriptResult result = LoadInputScript(c.File);
        EXPECT_FALSE(result.Ok) << c.File;
        EXPECT_NE(result.Error.find(c.Error), std::string::npos) << result.Error;
        EXPECT_EQ(log.Lines().size(), 1u) << "one line per error";
    }
    std::filesystem::remove_all(dir);
}

TEST(InputScript, ABrokenJsonScriptIsLoggedOnce) {
    LogCapture log;
    // Well-formed JSON with a bad command inside: the error passes through both the JSON and the
    // script parser, yet must be logged by only one of them.
    EXPECT_FALSE(ParseJsonInputScript(R"({"script": ["tap 1,1", "jump"]})", "s.json").Ok);
    EXPECT_EQ(log.Lines().size(), 1u);
    // A thousand arrays opened and never closed, so the JSON itself fails. The capture is shared
    // with the case above, which makes the total 2.
    EXPECT_FALSE(ParseJsonInputScript(std::string(1000, '['), "s.json").Ok);
    EXPECT_EQ(log.Lines().size(), 2u);
}

TEST(InputScript, EmptyScriptIsValidAndEmpty) {
    InputScriptResult result = ParseInputScript("# nothing to do\n\n", "empty");
    ASSERT_TRUE(result.Ok);
    // Comments and blank lines take no frames, so both the events and the length stay empty.
    EXPECT_TRUE(result.Script.Events.empty());
    EXPECT_EQ(result.Script.Length, 0);
}

}  // namespace
}  // namespace aha
