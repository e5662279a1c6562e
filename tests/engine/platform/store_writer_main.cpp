// aha_store_writer: the process the kill test shoots. Opens the store named on the command line
// and writes keys in a loop; after each setter returns true it prints the write's index on
// stdout, so every number the test reads is a write the store acknowledged. Keys start with
// <prefix>, so runs over one file can be told apart.
//
//   aha_store_writer <store file> <prefix>

#include "engine/core/log.h"
#include "engine/platform/key_value_store.h"
#include "tests/engine/platform/store_writer_keys.h"

#include <cstdio>
#include <string>

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: aha_store_writer <store file> <prefix>\n");
        return 2;
    }
    std::string prefix = argv[2];
    auto store = aha::OpenKeyValueStore(argv[1]);
    if (!store->IsDurable()) return 3;
    for (int i = 0;; ++i) {
        std::string n = std::to_string(i);
        bool ok =
            store->SetInt(StoreWriterKey(prefix, "int/", i), i) &&
            store->SetString(StoreWriterKey(prefix, "text/", i),
                             "value " + n + " with 'quotes'; DROP TABLE kv") &&
            store->SetFloat(StoreWriterKey(prefix, "float/", i), static_cast<float>(i) + 0.25f) &&
            store->SetInt(prefix + "counter", i);
        if (!ok) return 4;
        std::printf("%d\n", i);
        std::fflush(stdout);
    }
}
