// The flushing store (the web build's settings store): a flush after every write the inner store
// acknowledged, none after reads or refused writes, values and results passed through unchanged.

#include "engine/platform/flushing_key_value_store.h"
#include "engine/platform/memory_key_value_store.h"

#include <gtest/gtest.h>

namespace aha {
namespace {

// An in-memory store whose writes can be made to fail, as a full disk would.
class RefusingStore final : public KeyValueStore {
public:
    // Can be switched in the middle of a test; it affects the result of later writes, never the
    // reads.
    bool Refuse = false;
    int GetInt(std::string_view key, int d) const override { return mem.GetInt(key, d); }
    float GetFloat(std::string_view key, float d) const override { return mem.GetFloat(key, d); }
    std::string GetString(std::string_view key, std::string_view d) const override {
        return mem.GetString(key, d);
    }
    // The inner write comes first in the expression, so it happens even when refused: the value is
    // kept in memory while the caller is told false. Swapping the operands would lose the value
    // and break the test that reads it back.
    bool SetInt(std::string_view key, int v) override { return mem.SetInt(key, v) && !Refuse; }
    bool SetFloat(std::string_view key, float v) override {
        return mem.SetFloat(key, v) && !Refuse;
    }
    bool SetString(std::string_view key, std::string_view v) override {
        return mem.SetString(key, v) && !Refuse;
    }
    bool HasKey(std::string_view key) const override { return mem.HasKey(key); }
    bool DeleteKey(std::string_view key) override { return mem.DeleteKey(key) && !Refuse; }
    bool DeleteAll() override { return mem.DeleteAll() && !Refuse; }
    bool Save() override { return !Refuse; }
    bool IsDurable() const override { return true; }

private:
    MemoryKeyValueStore mem;
};

struct Flushing : ::testing::Test {
    // Not owned. It points into the store below and is valid only as long as that lives.
    RefusingStore* inner = nullptr;
    // Declared before the store, so it outlives the store whose callback counts in it.
    int flushes = 0;
    std::unique_ptr<FlushingKeyValueStore> store;
    void SetUp() override {
        auto owned = std::make_unique<RefusingStore>();
        // Taken before the move, which leaves the local pointer null.
        inner = owned.get();
        store = std::make_unique<FlushingKeyValueStore>(std::move(owned), [this] { ++flushes; });
    }
};

TEST_F(Flushing, EveryAcknowledgedWriteIsFlushedAndReadsAreNot) {
    EXPECT_TRUE(store->SetInt("CurLevel", 2));
    EXPECT_TRUE(store->SetFloat("Volume", 0.5f));
    EXPECT_TRUE(store->SetString("Name", "ada"));
    EXPECT_TRUE(store->DeleteKey("Name"));
    EXPECT_TRUE(store->Save());
    EXPECT_TRUE(store->DeleteAll());
    // One flush for each of the six calls above; deletes and Save count as writes too.
    EXPECT_EQ(flushes, 6);
    // Puts a value back after DeleteAll for the reads below. The counter is reset afterwards, so
    // this write's own flush is not mistaken for one caused by a read.
    store->SetInt("CurLevel", 3);
    flushes = 0;
    EXPECT_EQ(store->GetInt("CurLevel"), 3);
    // The value is held as an int, so reading it as a float yields the default, 7, and not 3.
    EXPECT_FLOAT_EQ(store->GetFloat("CurLevel", 7.f), 7.f)
        << "types pass through as the inner store keeps them";
    EXPECT_EQ(store->GetString("Missing", "none"), "none");
    EXPECT_TRUE(store->HasKey("CurLevel"));
    EXPECT_TRUE(store->IsDurable());
    EXPECT_EQ(flushes, 0);
}

TEST_F(Flushing, ARefusedWriteIsReportedAndNotFlushedButStaysReadable) {
    inner->Refuse = true;
    EXPECT_FALSE(store->SetInt("CurLevel", 4));
    EXPECT_FALSE(store->Save());
    EXPECT_EQ(flushes, 0);
    // The inner store kept the value although it refused the write, and the wrapper must not hide
    // that.
    EXPECT_EQ(store->GetInt("CurLevel"), 4);
    inner->Refuse = false;
    EXPECT_TRUE(store->Save()) << "the retry that stores it is flushed";
    EXPECT_EQ(flushes, 1);
}

}  // namespace
}  // namespace aha
