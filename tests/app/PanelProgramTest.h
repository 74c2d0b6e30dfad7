#pragma once

// The running program's objects for a panel family's program test: the main window and a saved
// document, a roll call faked in the process, a simulated device on loopback whose share is the
// drive root's c/tsx, the transfer parameters pointing at it and a started transfer manager.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>

#include "ShellTestSupport.h"
#include "app/PanelFamilies.h"
#include "app/VelkApp.h"
#include "app/VelkStartup.h"
#include "app/document/VelkDoc.h"
#include "controller/QX7Editor.h"
#include "model/FakeDeviceDiscovery.h"
#include "model/ModelNames.h"
#include "panels/framework/RlpEditor.h"
#include "support/SimulatedDevice.h"
#include "support/TestFolder.h"
#include "transfer/DeviceManager.h"

namespace velk::test {

class PanelProgramTest : public ::testing::Test {
protected:
    static std::string ReadBytes(const std::filesystem::path& path)
    {
        std::ifstream in(path, std::ios::binary);
        return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    }

    // The program started with a document saved as studio/<documentName> (a saved document, so
    // that the "On Program" backup has a store to copy) and the device taking transfers.
    void StartProgram(const std::string& documentName)
    {
        ASSERT_NO_FATAL_FAILURE(OpenProgram(documentName));
        ASSERT_NO_FATAL_FAILURE(StartTransfers());
    }
    // Its two halves, for what a test puts in place before the transfer manager's threads start
    // (a panel family registered for the send runs).
    void OpenProgram(const std::string& documentName)
    {
        startup->CreateMainWindow();
        ASSERT_TRUE(startup->ProcessCommandLine({}));
        const std::filesystem::path vlk = DocumentPath(documentName);
        std::filesystem::create_directories(vlk.parent_path());
        ASSERT_EQ(Document().OnSaveDocument(vlk.string()), 1);
    }
    void StartTransfers()
    {
        share = home.DriveRoot() / "c" / "tsx";
        std::filesystem::create_directories(share / "temp");
        ASSERT_TRUE(device.StartTransfer(share));
        device.SetProgressSteps({100});
        Document().Transfer.MountPointIPAddress = "127.0.0.1";
        Document().Transfer.MountPoint = "127.0.0.1:/c/tsx";
        ASSERT_TRUE(app.GetDeviceManager()->Start());
    }
    // The controller model stored as the installation's controller "QX7".
    void StoreController(CQX7Editor& controller)
    {
        ASSERT_NE(Document().Store.CreateDeviceWithModel("QX7", 1, 1, "QX7-REV-02"), 0);
        ASSERT_EQ(controller.SaveToDataStore("QX7"), 1);
    }
    void TearDown() override
    {
        app.GetDeviceManager()->Stop(true);
        startup->Document()->OnCloseDocument();
    }

    CVelkDoc& Document() { return *startup->Document(); }
    // A fresh editor of the model from the program's family of its kind.
    std::unique_ptr<CRlpEditor> MakeEditor(const std::string& model)
    {
        const CModelNames::Row& row = *CModelNames::Find(model);
        for (const PanelFamily& family : PanelFamilies())
            if (family.kind == row.editor)
                return family.make(row, MakePanelEditorContext(app, Document()));
        ADD_FAILURE() << "no family for " << model;
        return nullptr;
    }
    std::filesystem::path DocumentPath(const std::string& documentName) const
    {
        return home.Folder() / "studio" / documentName;
    }
    // The configuration file a transfer's command names, as the device reads it from the share.
    std::string FileOf(const ReceivedTransfer& transfer, size_t command = 0)
    {
        const std::string& text = transfer.commandFiles.at(command);
        const size_t run = text.find("temp/");
        const size_t end = text.find(".conf", run);
        return ReadBytes(share / (text.substr(run, end - run) + ".conf"));
    }

    TestHome home;
    SettingsSandbox sandbox;
    CVelkApp app;
    std::unique_ptr<CVelkStartup> startup = std::make_unique<CVelkStartup>(app);
    FakeDeviceDiscovery discovery;
    SimulatedDevice device;
    std::filesystem::path share;
};

}  // namespace velk::test
