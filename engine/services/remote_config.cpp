/*
 * Converts configuration text to typed values and typed defaults to text. The converters answer
 * text they cannot read with nullopt, and doubles are written and read in the classic locale, so
 * the user's decimal comma does not matter.
 */
#include "engine/services/remote_config.h"

#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <locale>
#include <sstream>

namespace aha::services {
namespace {

std::string Lower(const std::string& s) {
    std::string out = s;
    for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

std::string Trim(const std::string& s) {
    size_t b = s.find_first_not_of(" \t\r\n");
    if (b == std::string::npos) return {};
    size_t e = s.find_last_not_of(" \t\r\n");
    return s.substr(b, e - b + 1);
}

}  // namespace

std::optional<bool> ConfigValue::AsBool() const {
    std::string t = Lower(Text);
    if (t == "1" || t == "true" || t == "t" || t == "yes" || t == "y" || t == "on") return true;
    if (t.empty() || t == "0" || t == "false" || t == "f" || t == "no" || t == "n" || t == "off")
        return false;
    return std::nullopt;
}

std::optional<double> ConfigValue::AsDouble() const {
    std::string t = Trim(Text);
    if (t.empty()) return std::nullopt;
    // istringstream with the classic locale parses the invariant form whatever the user's locale.
    std::istringstream in(t);
    in.imbue(std::locale::classic());
    double v = 0;
    in >> v;
    if (in.fail()) return std::nullopt;
    in >> std::ws;
    // Text left after the number voids the whole value: "3.5x" stops at the x. This tests eof()
    // because skipping whitespace at the end of the text can set the fail bit as well.
    if (!in.eof()) return std::nullopt;
    return v;
}

std::optional<long long> ConfigValue::AsLong() const {
    std::string t = Trim(Text);
    if (t.empty()) return std::nullopt;
    // strtoll reports overflow through errno and does not clear it on success.
    errno = 0;
    char* end = nullptr;
    long long v = std::strtoll(t.c_str(), &end, 10);
    if (errno != 0 || *end != '\0') return std::nullopt;
    return v;
}

DefaultValue DefaultValue::Of(double v) {
    std::ostringstream out;
    out.imbue(std::locale::classic());
    // 17 significant digits bring a finite double back exactly; 3.5 still prints as "3.5".
    out.precision(17);
    out << v;
    return {out.str()};
}

DefaultValue DefaultValue::Of(bool v) {
    return {v ? "true" : "false"};
}

}  // namespace aha::services
