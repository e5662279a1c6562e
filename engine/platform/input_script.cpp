/*
 * Turns a script of pointer commands into a list of pointer events, each stamped with the frame it
 * happens on. A file is read whole, then parsed as text or, for the extension ".json", rewritten
 * as text lines first, so there is a single grammar. One Parser takes the lines in order; its
 * frame cursor, pressed state and last point carry over from line to line, so the order of
 * commands matters. A pointer command checks its whole line before it emits anything. The first
 * error ends the parse, is logged, and comes back with an empty script.
 */
#include "engine/platform/input_script.h"

#include <nlohmann/json.hpp>

#include "engine/core/json_nesting.h"
#include "engine/core/log.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <fstream>
#include <locale>
#include <optional>
#include <sstream>

namespace aha {
namespace {

// Large enough for any gesture or pause an author writes, small enough that a typo such as
// "drag 2000000000" is an error instead of a script of two billion events.
constexpr long kMaxCount = 100000;
// Also keeps the frame arithmetic small: the cursor never passes this limit and a single command
// adds at most this much, so their sum stays near 20 million and fits even a 32-bit long.
constexpr long kMaxFrame = 10000000;
// A million reference pixels (or world units) off the screen is already nowhere.
constexpr double kMaxScriptCoordinate = 1e6;

// Used only in the error for an unknown command; keep it in step with the chain in
// Parser::Command.
constexpr const char* kCommands =
    "'units', 'wait', 'at', 'down', 'move', 'up', 'tap', 'drag' or 'slide'";

// Splits one line (comment already removed) into words; '(' ')' and ',' are words of their own
// so that "1,2", "1, 2" and "(1, 2)" read alike.
std::vector<std::string> Tokenize(std::string_view line) {
    std::vector<std::string> tokens;
    std::string word;
    auto flush = [&] {
        if (!word.empty()) tokens.push_back(std::move(word));
        // A moved-from string has an unspecified value, so it is cleared before the next word is
        // built.
        word.clear();
    };
    for (char c : line) {
        // '\r' counts as a blank so that files with Windows line ends parse the same.
        if (c == ' ' || c == '\t' || c == '\r') {
            flush();
        } else if (c == '(' || c == ')' || c == ',') {
            flush();
            tokens.emplace_back(1, c);
        } else {
            word += c;
        }
    }
    // The last word usually has no separator behind it to push it out.
    flush();
    return tokens;
}

// Arc-length position along a polyline, t in [0, 1]: equal frames cover equal distances, as a
// finger moving at a steady speed would.
Vec2 AlongPath(const std::vector<Vec2>& points, float t) {
    float total = 0;
    for (size_t i = 1; i < points.size(); ++i) total += Vec2::Distance(points[i - 1], points[i]);
    // All points coincide, so there is no length to share out.
    if (total <= 0) return points.back();
    float remaining = t * total;
    for (size_t i = 1; i < points.size(); ++i) {
        float segment = Vec2::Distance(points[i - 1], points[i]);
        // For (0,0) (10,0) (10,30) and t = 0.5, the total is 40 and 20 remain; the first segment
        // takes 10, and the other 10 of the second's 30 give (10,10). Zero-length segments are
        // passed over, since they would divide by zero.
        if (remaining <= segment && segment > 0) {
            return Vec2::Lerp(points[i - 1], points[i], remaining / segment);
        }
        remaining -= segment;
    }
    // Reached when rounding leaves a little distance over after the last segment.
    return points.back();
}

class Parser {
public:
    explicit Parser(std::string_view source) { script.Source = std::string(source); }

    bool Line(std::string_view text, int number);
    const std::string& Error() const { return error; }
    // Call once, after the last line: the script is moved out. The length is the cursor rather
    // than the last event's frame, so a closing 'wait' counts.
    InputScript Take() {
        script.Length = cursor;
        return std::move(script);
    }

private:
    bool Command();
    bool Units();
    bool Wait();
    bool At();
    bool Down();
    bool Move();
    bool Up();
    bool Tap();
    bool Drag();
    bool Slide();

    bool Fail(const std::string& message);
    std::string Found() const;
    bool End();
    bool Accept(std::string_view word);
    std::optional<long> Count(long min, long max, const char* what);
    std::optional<float> Number(const char* what);
    std::optional<Vec2> Point(const char* what);
    std::optional<std::vector<Vec2>> Points(Vec2 first, size_t minimum);
    bool RequireUp();
    void Emit(PointerEventKind kind, Vec2 at);
    bool Fits(long frames);
    bool Advance(long frames);
    void SlideAlong(const std::vector<Vec2>& path, long frames);

    InputScript script;
    std::string error;
    std::vector<std::string> tokens;
    // Index of the first unread word in `tokens`. It moves only past accepted words, so Found()
    // can name the offending one.
    size_t next = 0;
    int lineNumber = 0;
    long cursor = 0;  // frame of the next event
    bool down = false;
    int downLine = 0;
    // Point of the latest event: where 'slide' starts and where a bare 'up' releases.
    Vec2 last;
};

// Returns false so that a command can fail and return in one statement. A second call would
// overwrite the first message, so callers return as soon as a helper has failed.
bool Parser::Fail(const std::string& message) {
    error = script.Source + ":" + std::to_string(lineNumber) + ": " + message;
    return false;
}

std::string Parser::Found() const {
    return next < tokens.size() ? "found '" + tokens[next] + "'" : "found the end of the line";
}

// Leftover words are an error: 'down 5,6 7' fails with "found '7'".
bool Parser::End() {
    if (next == tokens.size()) return true;
    return Fail("expected the end of the line after '" + tokens[0] + "', " + Found());
}

bool Parser::Accept(std::string_view word) {
    if (next < tokens.size() && tokens[next] == word) {
        ++next;
        return true;
    }
    return false;
}

std::optional<long> Parser::Count(long min, long max, const char* what) {
    long value = 0;
    if (next < tokens.size()) {
        const std::string& word = tokens[next];
        auto [end, ec] = std::from_chars(word.data(), word.data() + word.size(), value);
        // The whole word must be consumed, so "12x" and "1.5" are refused; a number too big for a
        // long is reported through `ec`.
        if (ec == std::errc() && end == word.data() + word.size() && value >= min && value <= max) {
            ++next;
            return value;
        }
    }
    Fail("'" + tokens[0] + "' expects " + what + " (a whole number from " + std::to_string(min) +
         " to " + std::to_string(max) + "), " + Found());
    return std::nullopt;
}

std::optional<float> Parser::Number(const char* what) {
    if (next < tokens.size()) {
        // The classic locale: a script reads the same on a machine that writes "1,5".
        std::istringstream in(tokens[next]);
        in.imbue(std::locale::classic());
        // Read as a double and range-checked before it is narrowed to float. As in Count, trailing
        // characters such as in "5px" make the word invalid.
        double value = 0;
        in >> value;
        // Far beyond any screen, a point only breeds infinities (the squared lengths of a drag
        // overflow a float long before the point itself does) and NaN downstream.
        if (in && in.peek() == std::char_traits<char>::eof() && std::isfinite(value) &&
            std::fabs(value) <= kMaxScriptCoordinate) {
            ++next;
            return static_cast<float>(value);
        }
    }
    Fail(std::string("'") + tokens[0] + "' expects " + what + ", " + Found());
    return std::nullopt;
}

// Reads "x,y" or "(x,y)". The closing bracket is asked for only after an opening one; a stray ')'
// stays unread and is refused by whatever reads the next word.
std::optional<Vec2> Parser::Point(const char* what) {
    std::string expected = std::string("a point \"x,y\" ") + what;
    bool paren = Accept("(");
    std::optional<float> x = Number(expected.c_str());
    if (!x) return std::nullopt;
    if (!Accept(",")) {
        Fail("'" + tokens[0] + "' expects a comma between x and y of " + expected + ", " + Found());
        return std::nullopt;
    }
    std::optional<float> y = Number(expected.c_str());
    if (!y) return std::nullopt;
    if (paren && !Accept(")")) {
        Fail("'" + tokens[0] + "' expects ')' to close " + expected + ", " + Found());
        return std::nullopt;
    }
    return Vec2{*x, *y};
}

// Reads points up to the end of the line, after `first`; at least `minimum` in all.
std::optional<std::vector<Vec2>> Parser::Points(Vec2 first, size_t minimum) {
    // `first` counts towards `minimum`, so a minimum of 2 asks for one more point on the line. The
    // loop consumes every remaining word, which is why callers need no End().
    std::vector<Vec2> points{first};
    while (next < tokens.size()) {
        std::optional<Vec2> p = Point("of the path");
        if (!p) return std::nullopt;
        points.push_back(*p);
    }
    if (points.size() < minimum) {
        Fail("'" + tokens[0] + "' expects a point \"x,y\" of the path, " + Found());
        return std::nullopt;
    }
    return points;
}

bool Parser::RequireUp() {
    if (!down) return true;
    return Fail("'" + tokens[0] +
                "' starts a new press, but the pointer is still down since line " +
                std::to_string(downLine) + "; add 'up' first");
}

// Whether `frames` more frames fit in a script; the cursor stays where it is.
bool Parser::Fits(long frames) {
    if (cursor + frames <= kMaxFrame) return true;
    return Fail("the script would run past frame " + std::to_string(kMaxFrame));
}

bool Parser::Advance(long frames) {
    if (!Fits(frames)) return false;
    cursor += frames;
    return true;
}

// Records the event at the cursor without moving it. Callers advance the cursor after each event,
// which gives every event a frame of its own, in rising order.
void Parser::Emit(PointerEventKind kind, Vec2 at) {
    script.Events.push_back({cursor, kind, at, lineNumber});
    last = at;
}

// Emits one move per frame. Counting from 1 skips the path's start, where the pointer already is,
// and makes the last move land on the end: 4 frames give t = 0.25, 0.5, 0.75 and 1. The caller
// must have checked Fits and that `frames` is at least 1.
void Parser::SlideAlong(const std::vector<Vec2>& path, long frames) {
    for (long k = 1; k <= frames; ++k) {
        Emit(PointerEventKind::Move,
             AlongPath(path, static_cast<float>(k) / static_cast<float>(frames)));
        ++cursor;
    }
}

bool Parser::Units() {
    // Only events count here, so 'wait' or 'at' may come before 'units'.
    if (!script.Events.empty()) {
        return Fail(
            "'units' must come before the first pointer command (it applies to the "
            "whole script)");
    }
    if (Accept("px")) {
        script.Units = ScriptUnits::ReferencePixels;
    } else if (Accept("world")) {
        script.Units = ScriptUnits::World;
    } else {
        return Fail("'units' expects 'px' or 'world', " + Found());
    }
    return End();
}

bool Parser::Wait() {
    std::optional<long> frames = Count(0, kMaxFrame, "a number of frames");
    return frames && End() && Advance(*frames);
}

bool Parser::At() {
    std::optional<long> frame = Count(0, kMaxFrame, "a frame number");
    if (!frame || !End()) return false;
    // The cursor is the next free frame: after a 'down' on frame 10 it is 11, so 'at 11' is
    // accepted and 'at 10' is refused. Count already holds the target within kMaxFrame, so Fits is
    // not needed.
    if (*frame < cursor) {
        return Fail("'at " + std::to_string(*frame) +
                    "' goes back in time: the commands above "
                    "already reach frame " +
                    std::to_string(cursor));
    }
    cursor = *frame;
    return true;
}

bool Parser::Down() {
    std::optional<Vec2> at = Point("where the pointer goes down");
    // Mistakes in the line itself are reported before a clash with the pointer's state.
    if (!at || !End() || !RequireUp() || !Fits(1)) return false;
    Emit(PointerEventKind::Down, *at);
    ++cursor;
    down = true;
    downLine = lineNumber;
    return true;
}

// Needs no press: a move while the pointer is up is recorded too.
bool Parser::Move() {
    std::optional<Vec2> at = Point("to move to");
    if (!at || !End() || !Fits(1)) return false;
    Emit(PointerEventKind::Move, *at);
    ++cursor;
    return true;
}

bool Parser::Up() {
    // Without a point the release happens where the pointer last was. This is only used once
    // `down` has been checked, so an earlier event has set it.
    Vec2 at = last;
    if (next < tokens.size()) {
        std::optional<Vec2> p = Point("where the pointer goes up");
        if (!p) return false;
        at = *p;
    }
    if (!End()) return false;
    if (!down) return Fail("'up' without a pointer down; add 'down x,y' before it");
    if (!Fits(1)) return false;
    Emit(PointerEventKind::Up, at);
    ++cursor;
    down = false;
    return true;
}

bool Parser::Tap() {
    std::optional<Vec2> at = Point("to tap");
    if (!at) return false;
    long hold = 1;
    if (Accept("hold")) {
        std::optional<long> frames = Count(1, kMaxCount, "a number of frames after 'hold'");
        if (!frames) return false;
        hold = *frames;
    }
    // A tap takes hold + 1 frames: from frame 10 with 'hold 3', down is on 10, up on 13, and the
    // cursor ends at 14. Press and release are both emitted here, so `down` stays false
    // throughout.
    if (!End() || !RequireUp() || !Fits(hold + 1)) return false;
    Emit(PointerEventKind::Down, *at);
    cursor += hold;
    Emit(PointerEventKind::Up, *at);
    ++cursor;
    return true;
}

bool Parser::Drag() {
    std::optional<long> frames = Count(1, kMaxCount, "a number of frames");
    if (!frames) return false;
    std::optional<Vec2> first = Point("where the drag starts");
    if (!first) return false;
    std::optional<std::vector<Vec2>> path = Points(*first, 2);
    // The two extra frames are the press and the release: 'drag 4' from frame 10 presses on 10,
    // moves on 11 to 14, releases on 15 and leaves the cursor at 16.
    if (!path || !RequireUp() || !Fits(*frames + 2)) return false;
    Emit(PointerEventKind::Down, *first);
    ++cursor;
    SlideAlong(*path, *frames);
    Emit(PointerEventKind::Up, path->back());
    ++cursor;
    return true;
}

bool Parser::Slide() {
    std::optional<long> frames = Count(1, kMaxCount, "a number of frames");
    if (!frames) return false;
    // The path starts at the pointer's last point, so one written point is enough: after 'down
    // 0,0', 'slide 2 10,0' moves to (5,0) and then (10,0). The pointer stays down afterwards.
    std::optional<std::vector<Vec2>> path = Points(last, 2);
    if (!path) return false;
    if (!down) return Fail("'slide' moves a pointer that is down; add 'down x,y' before it");
    if (!Fits(*frames)) return false;
    SlideAlong(*path, *frames);
    return true;
}

bool Parser::Command() {
    const std::string& word = tokens[0];
    // Skips the command word, so each handler starts at its first argument. Line calls this only
    // with at least one word.
    next = 1;
    if (word == "units") return Units();
    if (word == "wait") return Wait();
    if (word == "at") return At();
    if (word == "down") return Down();
    if (word == "move") return Move();
    if (word == "up") return Up();
    if (word == "tap") return Tap();
    if (word == "drag") return Drag();
    if (word == "slide") return Slide();
    // Steps back so that the message names the unknown word itself.
    next = 0;
    return Fail("expected a command (" + std::string(kCommands) + "), " + Found());
}

bool Parser::Line(std::string_view text, int number) {
    lineNumber = number;
    // A '#' anywhere starts a comment. Lines left blank succeed without effect, but still count in
    // the numbering.
    size_t hash = text.find('#');
    if (hash != std::string_view::npos) text = text.substr(0, hash);
    tokens = Tokenize(text);
    next = 0;
    return tokens.empty() || Command();
}

}  // namespace

InputScriptResult ParseInputScript(std::string_view text, std::string_view sourceName) {
    if (text.substr(0, 3) == "\xEF\xBB\xBF") text.remove_prefix(3);  // a byte-order mark
    Parser parser(sourceName);
    int number = 0;
    // The test on `number` lets an empty text run through the loop once; it succeeds with no
    // events. A line end at the very end of the text adds no further line.
    while (!text.empty() || number == 0) {
        size_t end = text.find('\n');
        std::string_view line = text.substr(0, end);
        text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
        if (!parser.Line(line, ++number)) {
            log::Error("input script: " + parser.Error());
            return {false, {}, parser.Error()};
        }
    }
    return {true, parser.Take(), {}};
}

InputScriptResult LoadInputScript(const std::filesystem::path& file) {
    auto fail = [&](const std::string& why) {
        std::string message = file.string() + ": " + why;
        log::Error("input script: " + message);
        return InputScriptResult{false, {}, message};
    };
    // Only a regular file of sensible size: /dev/zero would fill the memory, a FIFO block the
    // boot for ever, a folder read as nothing.
    std::error_code ec;
    std::filesystem::file_status status = std::filesystem::status(file, ec);
    if (ec || !std::filesystem::exists(status))
        return fail("cannot read the input script (missing or unreadable)");
    if (!std::filesystem::is_regular_file(status))
        return fail("cannot read the input script (not a regular file)");
    std::uintmax_t size = std::filesystem::file_size(file, ec);
    if (ec || size > kMaxInputScriptBytes)
        return fail("the input script is larger than " + std::to_string(kMaxInputScriptBytes) +
                    " bytes");
    std::ifstream in(file, std::ios::binary);
    std::string text(static_cast<size_t>(size), '\0');
    in.read(text.data(), static_cast<std::streamsize>(size));
    // A file that became shorter sets only the end and fail bits, so bad() is tested instead of
    // the stream as a whole.
    if (!in.is_open() || in.bad())
        return fail("cannot read the input script (missing or unreadable)");
    text.resize(static_cast<size_t>(in.gcount()));  // a file that shrank meanwhile
    // The comparison is case-sensitive: ".JSON" is read as a text script.
    if (file.extension() == ".json") return ParseJsonInputScript(text, file.string());
    return ParseInputScript(text, file.string());
}

InputScriptResult ParseJsonInputScript(std::string_view text, const std::string& sourceName) {
    auto fail = [&](const std::string& what) {
        std::string message = sourceName + ": " + what;
        log::Error("input script: " + message);
        return InputScriptResult{false, {}, message};
    };
    if (JsonNestingDepth(text, kMaxJsonNesting) > kMaxJsonNesting)
        return fail("not valid JSON (nested deeper than " + std::to_string(kMaxJsonNesting) +
                    " levels)");
    // The last two arguments turn exceptions off, so bad input yields a discarded value, and let
    // the file contain comments.
    nlohmann::json doc = nlohmann::json::parse(text.begin(), text.end(), nullptr, false, true);
    if (doc.is_discarded()) return fail("not valid JSON");
    // contains() comes before doc["script"] because indexing a missing key would insert it.
    if (!doc.is_object() || !doc.contains("script") || !doc["script"].is_array())
        return fail("expected an object with a \"script\" array of command lines");
    // The commands become the lines of a text script, so errors still name a line: line 1 is
    // the units line and command i is line i + 2.
    std::string units = "px";
    if (doc.contains("units")) {
        if (!doc["units"].is_string()) return fail("/units: expected \"px\" or \"world\"");
        units = doc["units"].get<std::string>();
    }
    std::string script = "units " + units + "\n";
    for (size_t i = 0; i < doc["script"].size(); ++i) {
        const auto& line = doc["script"][i];
        if (!line.is_string())
            return fail("/script/" + std::to_string(i) + ": expected a command line as text");
        script += line.get<std::string>() + "\n";
    }
    return ParseInputScript(script, sourceName);
}

}  // namespace aha
