// The user-interface thread and a send run use one store at once.
#include <atomic>
#include <chrono>
#include <map>
#include <random>
#include <thread>

#include <gtest/gtest.h>

#include "store/StoreFixture.h"

namespace velk {
namespace {

using StoreThreads = test::StoreFixture;

// Each thread draws from its own 12 names, "t0_0" to "t0_11" and "t1_0" to "t1_11", so it fills
// its own map in expected without a lock; only the two counters are shared and must be atomic.
TEST_F(StoreThreads, TwoThreadsLeaveTheStoreConsistent)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(1500);
    std::atomic<int> mismatches{0};
    std::atomic<int> failures{0};
    std::map<std::string, std::string> expected[2];

    auto work = [&](int t) {
        // Fixed seeds, 100 and 101, repeat each thread's draws; the interleaving and the rounds
        // done before the deadline still vary.
        std::mt19937 random(unsigned(100 + t));
        for (int i = 0; i < 2000 && std::chrono::steady_clock::now() < deadline; ++i) {
            const std::string name = "t" + std::to_string(t) + "_" + std::to_string(random() % 12);
            DSObjectInfo info;
            const bool exists = mgr->DSFindObj(client, name, info);
            if (exists && random() % 5 == 0) {
                // Deletion is tried only when the acquire returns 1 or less.
                if (mgr->DSAcquireObj(client, info.id, "Velk") > 1 || !mgr->DSDeleteObj(client, false, "Velk", info.id))
                    ++failures;
                expected[t].erase(name);
                continue;
            }
            if (!exists) {
                info.typeName = "plain";
                info.objectName = name;
                if (!mgr->DSCreateObj(client, false, "Velk", info)) {
                    ++failures;
                    continue;
                }
            }
            // Lengths run from 0 to 5999 bytes: at 981 data bytes per 1024-byte block, up to 7
            // blocks, so chains grow and shrink.
            const std::string data(random() % 6000, char('a' + random() % 26));
            if (!Store(info.id, data)) {
                ++failures;
                continue;
            }
            expected[t][name] = data;
            std::string back;
            // Comparing is sound because the other thread never writes this name.
            if (!mgr->DSReadObj(client, info.id, back) || back != data)
                ++mismatches;
            std::vector<DSObjectInfo> objects;
            // Only success is checked, since the other thread may be adding or deleting meanwhile.
            if (!mgr->DSEnumObjs(client, std::nullopt, objects))
                ++failures;
        }
    };
    std::thread first(work, 0);
    std::thread second(work, 1);
    // Both joins must come before expected is read here.
    first.join();
    second.join();

    EXPECT_EQ(failures.load(), 0);
    EXPECT_EQ(mismatches.load(), 0);
    std::vector<DSObjectInfo> objects;
    ASSERT_TRUE(mgr->DSEnumObjs(client, std::nullopt, objects));
    // The sum catches objects that outlived their deletion; the lookups below would miss them.
    EXPECT_EQ(objects.size(), expected[0].size() + expected[1].size());
    for (const auto& model : expected) {
        for (const auto& [name, data] : model) {
            DSObjectInfo info;
            ASSERT_TRUE(mgr->DSFindObj(client, name, info)) << name;
            EXPECT_EQ(Read(info.id), data) << name;
        }
    }
    EXPECT_TRUE(Problems().empty()) << ::testing::PrintToString(Problems());
}

}  // namespace
}  // namespace velk
