#pragma once

#include <string>

#include <gtest/gtest.h>

#include "controller/QX7Editor.h"
#include "store/TsxDataStore.h"
#include "support/TestFolder.h"

namespace velk::test {

// A data store "velkdatastore" open under the drive path "c:\cfg\" inside a test home, with
// the shipped type plug-ins, and an editor context on it that counts automatic-export requests.
class ControllerStoreFixture : public ::testing::Test {
protected:
    TestHome home;
    CTsxDataStore store;
    int exportRequests = 0;
    EditorContext context{&store, [this] { ++exportRequests; }};

    void SetUp() override
    {
        ASSERT_EQ(store.OnNewDocument(), 1);
        ASSERT_GE(store.OpenStore("c:\\cfg\\", "velkdatastore"), 0);
        ASSERT_TRUE(store.IsStoreOpen());
    }

    // A listed device with its (empty) object.
    void AddDevice(const std::string& name, int type, int family, const std::string& model)
    {
        ASSERT_EQ(store.CreateDeviceWithModel(name, type, family, model), 1) << name;
    }

    void AddController(const std::string& name) { AddDevice(name, 1, 1, "QX7-REV-02"); }

    std::string Stored(const std::string& name)
    {
        std::string data;
        EXPECT_EQ(store.ReadDeviceData(name, data), 1) << name;
        return data;
    }

    bool Exists(const std::string& name)
    {
        std::string data;
        return store.ReadDeviceData(name, data) == 1;
    }
};

}  // namespace velk::test
