#pragma once

#include <filesystem>

#include <gtest/gtest.h>

#include "model/FakeDeviceDiscovery.h"
#include "store/TsxDataStore.h"
#include "support/SimulatedDevice.h"
#include "support/TestFolder.h"
#include "transfer/RefreshTable.h"
#include "transfer/SendRunLock.h"
#include "transfer/TransferParameters.h"

namespace velk::test {

// Where a send run's tests run: a new document's store, the share under the drive root with its
// temp folder, a simulated device that reads the share, and the transfer parameters that give
// the devices the share from loopback. The fixture registers its refreshers in table.
struct SendRunPlace {
    void OpenStoreAndShare()
    {
        ASSERT_EQ(store.OnNewDocument(), 1);
        ASSERT_GE(store.OpenStore("c:\\cfg\\", "velkdatastore"), 0);
        share = home.DriveRoot() / "c" / "tsx";
        std::filesystem::create_directories(share / "temp");
        ASSERT_TRUE(device.StartTransfer(share));
        parameters.MountPointIPAddress = "127.0.0.1";
        parameters.MountPoint = "127.0.0.1:/c/tsx";
    }

    TestHome home;
    CTsxDataStore store;
    std::filesystem::path share;
    SimulatedDevice device;
    FakeDeviceDiscovery discovery;
    TransferParameters parameters;
    CRefreshTable table;
    CSendRunLock runLock;
};

}  // namespace velk::test
