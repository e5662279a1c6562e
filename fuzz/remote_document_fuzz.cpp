// Remote configuration replies: a map of values or an error, and every value reads through the
// converters without throwing.
#include "engine/services/http_remote_config.h"
#include "fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::map<std::string, std::string> values;
    std::string error;
    if (aha::services::ParseRemoteDocument(std::string(aha::fuzz::AsText(data, size)), values,
                                           error)) {
        for (const auto& [key, text] : values) {
            aha::services::ConfigValue v{text, aha::services::ValueSource::Remote};
            (void)v.AsBool();
            (void)v.AsDouble();
            (void)v.AsLong();
        }
    }
    return 0;
}
