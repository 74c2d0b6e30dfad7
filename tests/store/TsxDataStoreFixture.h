#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/Paths.h"
#include "store/ScriptedStoreChoices.h"
#include "store/StoreCheck.h"
#include "store/TsxDataStore.h"
#include "support/TestFolder.h"

struct DSObjectHeader;

namespace velk::test {

// A front end with its store "velkdatastore" open under the drive path "c:\cfg\", inside a
// test home (program folder and drive root of its own). The type plug-ins are the shipped
// ones of the build tree.
class TsxDataStoreFixture : public ::testing::Test {
protected:
    static constexpr const char* kRoot = "c:\\cfg\\";

    TestHome home;
    ScriptedStoreChoices choices;  // answers the store's questions
    CTsxDataStore store;

    void SetUp() override
    {
        store.SetPrompt(&choices);
        ASSERT_EQ(store.OnNewDocument(), 1);
        ASSERT_GE(store.OpenStore(kRoot, "velkdatastore"), 0);
        ASSERT_TRUE(store.IsStoreOpen());
    }

    static std::filesystem::path StoreFolder(const std::string& root = kRoot)
    {
        return MapDrivePath(root) / "velkdatastore";
    }

    // An object's stored header, read from the files apart from the store's code. Defined in
    // TsxDataStoreFixture.cpp, and its callers include store/DSObjectHeader.h: the fixture's
    // other users do not depend on the engine's headers.
    static std::optional<DSObjectHeader> Header(const std::string& objectName, const std::string& root = kRoot);
    // What tests outside the store read of an object's stored header (its type name and the
    // number of its committed links), so that they include nothing of the engine.
    struct HeaderSummary {
        std::string typeName;
        size_t links = 0;
    };
    static std::optional<HeaderSummary> Summary(const std::string& objectName, const std::string& root = kRoot);

    std::string Read(const std::string& name)
    {
        std::string data;
        EXPECT_EQ(store.ReadDeviceData(name, data), 1) << name;
        return data;
    }

    bool Stored(const std::string& name)
    {
        std::string data;
        return store.ReadDeviceData(name, data) == 1;
    }

    bool Listed(const std::string& name)
    {
        CQrtData header;
        return store.GetDeviceData(name, header) == 1;
    }

    std::string ProgramLog() const
    {
        const auto path = home.ProgramFolder() / "velk.log";
        return std::filesystem::exists(path) ? ReadFileBytes(path) : std::string();
    }
};

}  // namespace velk::test
