#pragma once

#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "platform/Paths.h"
#include "store/DSMgr.h"
#include "store/StoreCheck.h"
#include "support/TestFolder.h"

namespace velk::test {

// A manager with one client "Velk" and the store "velkdatastore" in a test folder, and a
// plug-in folder of its own: "plain" is the shipped pass-through plug-in, "rev" the test
// plug-in that reverses (see ReversePlugin.cpp).
class StoreFixture : public ::testing::Test {
protected:
    TestFolder folder;
    const std::filesystem::path shippedPlugins = velk::PluginFolder();
    ScopedEnv share{"VELK_SHARE_DIR", (folder / "share").string()};
    std::unique_ptr<DSMgr> mgr = std::make_unique<DSMgr>();
    int32_t client = -1;

    std::filesystem::path Root() const { return folder / "root"; }
    std::filesystem::path StoreFolder() const { return Root() / "velkdatastore"; }
    std::filesystem::path PluginPath(const std::string& type) const
    {
        return folder / "share" / "plugins" / (type + ".so");
    }

    void SetUp() override
    {
        std::filesystem::create_directories(folder / "share" / "plugins");
        std::filesystem::copy_file(shippedPlugins / "rlp32.so", PluginPath("plain"));
        std::filesystem::copy_file(VELK_TEST_REVERSE_PLUGIN, PluginPath("rev"));
        OpenStore();
    }

    void OpenStore()
    {
        ASSERT_TRUE(mgr->DSSetRoot(Root().string()));
        client = mgr->DSOpenClient("Velk");
        ASSERT_GE(client, 0);
        ASSERT_TRUE(mgr->DSOpenStore(client, "velkdatastore"));
    }

    // Releases the store's files (the manager goes away), e.g. before patching them.
    void CloseStore()
    {
        mgr.reset();
        mgr = std::make_unique<DSMgr>();
    }

    DSObjectInfo Create(const std::string& name, const std::string& type = "plain", uint8_t kind = 2)
    {
        DSObjectInfo info;
        info.kind = kind;
        info.typeName = type;
        info.objectName = name;
        EXPECT_TRUE(mgr->DSCreateObj(client, false, "Velk", info)) << name;
        return info;
    }

    // The front end's way of storing: acquire, update, release with commit.
    bool Store(DSObjectId id, const std::string& bytes, const std::string& owner = "Velk")
    {
        const int acquired = mgr->DSAcquireObj(client, id, owner);
        return (acquired == 0 || acquired == 1) && mgr->DSUpdateObj(client, 0, owner, id, bytes) &&
               mgr->DSReleaseObj(client, id, owner, 1);
    }

    std::string Read(DSObjectId id)
    {
        std::string data;
        EXPECT_TRUE(mgr->DSReadObj(client, id, data));
        return data;
    }

    // The stored header of an object, read from the files apart from the manager.
    DSObjectHeader Header(const std::string& objectName)
    {
        std::vector<StoreRecord> records;
        CheckContainer(StoreFolder(), "velkdatastore", &records);
        DSObjectHeader header;
        for (const StoreRecord& record : records) {
            if (record.name == objectName + "m") {
                EXPECT_TRUE(DecodeObjectHeader(record.data, header));
            }
        }
        return header;
    }

    std::vector<std::string> Problems() { return CheckContainer(StoreFolder(), "velkdatastore"); }
    std::string DirBytes() { return ReadFileBytes(StoreFolder() / "velkdatastore.dir"); }
};

}  // namespace velk::test
