// The settings store's two costs: one durable write (a committed, fully synced transaction) and
// one read (from the in-memory copy). The write is what a level change pays on the main thread.

#include "engine/platform/key_value_store.h"

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <string>

namespace {

// A store in a fresh folder under the temp folder (where the data folder would be on a phone's
// flash, set TMPDIR to measure there), removed afterwards.
struct BenchStore {
    std::filesystem::path folder = std::filesystem::temp_directory_path() /
                                   ("aha-bench-platform-" + std::to_string(::getpid()));
    std::unique_ptr<aha::KeyValueStore> store;
    BenchStore() {
        std::filesystem::remove_all(folder);
        store = aha::OpenKeyValueStore(folder / aha::kKeyValueStoreFileName);
        for (int i = 0; i < 20; ++i) store->SetInt("Key" + std::to_string(i), i);  // a game's worth
    }
    ~BenchStore() {
        store.reset();
        std::filesystem::remove_all(folder);
    }
};

void BM_StoreSetIntDurable(benchmark::State& state) {
    BenchStore bench;
    int value = 0;
    for (auto _ : state) benchmark::DoNotOptimize(bench.store->SetInt("CurLevel", ++value));
    state.SetLabel(bench.store->IsDurable() ? "sqlite" : "memory fallback");
}
BENCHMARK(BM_StoreSetIntDurable)->Unit(benchmark::kMicrosecond);

void BM_StoreGetInt(benchmark::State& state) {
    BenchStore bench;
    bench.store->SetInt("CurLevel", 12);
    for (auto _ : state) benchmark::DoNotOptimize(bench.store->GetInt("CurLevel", 1));
}
BENCHMARK(BM_StoreGetInt);

}  // namespace
