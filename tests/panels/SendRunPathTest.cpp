// A send run over a panel of every refreshed model and the template panels, with the refreshes
// working on the copies the run read, against the same run whose refreshes each read the store
// themselves (the panel's editor loading its copy): the same files go to the devices and the
// store holds the same bytes afterwards.
#include <gtest/gtest.h>

#include <cctype>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <utility>
#include <string>
#include <vector>

#include "app/PanelFamilies.h"
#include "controller/QX7Editor.h"
#include "controller/QX7Refresher.h"
#include "model/FakeDeviceDiscovery.h"
#include "model/QrtData.h"
#include "panels/PanelTestData.h"
#include "panels/framework/RlpEditor.h"
#include "panels/rlp_vdp/RlpTestFiles.h"
#include "panels/rlp_vdp/VdpTestFiles.h"
#include "platform/Paths.h"
#include "store/ScriptedStoreChoices.h"
#include "store/TsxDataStore.h"
#include "support/LocalTime.h"
#include "support/TestFolder.h"
#include "transfer/DevMgrMsg.h"
#include "transfer/RefreshTable.h"
#include "transfer/SendRunLock.h"
#include "transfer/TransferDriver.h"

namespace velk::test {
namespace {

namespace fs = std::filesystem;

struct Panel {
    std::string model;
    std::string stored;
};

std::string Lower(std::string text)
{
    for (char& c : text)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

// The panels of the run: the filled golden files of every model that has one, the default ones
// of the small panels that have no other.
std::vector<Panel> RunPanels()
{
    std::vector<Panel> panels;
    for (const RlpGoldenFile& file : kRlpFilledFiles)
        panels.push_back({file.model, RlpGolden(file.pieces)});
    panels.push_back({"VDP-16160", VdpFilledFileBytes()});
    for (const char* model : {"MKPMMA", "MKPMMB", "MKPDTA", "MKPDTB"})
        panels.push_back({model, PanelGolden("mkp_keypad/keypad/" + Lower(model) + "_filled.conf")});
    panels.push_back({"MKPUMD", PanelGolden("mkp_keypad/mkpumd_filled.conf")});
    panels.push_back({"MKP-XY", PanelGolden("mkp_small/mkp_xy_filled.conf")});
    for (const auto& [model, file] : std::vector<std::pair<std::string, std::string>>{
             {"MKP-MX", "mkp_small/mkp_mx_default.conf"},
             {"MKP-SX", "mkp_small/mkp_sx_default.conf"},
             {"MKP-1", "mkp_small/mkp_1_default.conf"},
             {"MKP-2", "mkp_small/mkp_2_default.conf"},
             {"MKP-36", "mkp_template/mkp36_filled.conf"},
             {"MKP-36-2", "mkp_template/mkp36_2_filled.conf"},
             {"MKP-72", "mkp_template/mkp72_filled.conf"},
             {"MKP-72-2", "mkp_template/mkp72_2_filled.conf"},
             {"MKP-48", "mkp_template/mkp48_filled.conf"},
             {"MKP-32", "mkp_template/mkp32_filled.conf"}})
        panels.push_back({model, PanelGolden(file)});
    return panels;
}

// A panel family's refresher as the send runs called it before the run's copies were handed
// on: a refresh's editor reads the device's copy from the store, and so does a build's.
class StoreReadingRefresher : public CDeviceRefresher {
public:
    StoreReadingRefresher(CDeviceRefresher& refresher, CTsxDataStore& store) : refresher_(refresher), store_(store) {}

    std::optional<std::string> Refresh(const Call& call) override
    {
        Call own = call;
        own.stored = nullptr;
        return refresher_.Refresh(own);
    }
    std::optional<std::string> BuildConfigFile(const std::string& model, const std::string& deviceName,
                                               const std::string&, CRunControllerModel* runController,
                                               Findings* findings) override
    {
        std::string stored;
        store_.ReadDeviceData(deviceName, stored);
        return refresher_.BuildConfigFile(model, deviceName, stored, runController, findings);
    }

private:
    CDeviceRefresher& refresher_;
    CTsxDataStore& store_;
};

// What a send run left: the files of its run directories by name, and every panel's stored copy.
struct RunResult {
    std::map<std::string, std::string> files;
    std::map<std::string, std::string> stored;
};

// An installation of its own (a test home, a store, a roll call that lists every device) on which
// one send run runs, its panels refreshed through the program's families or as before.
RunResult SendRun(bool storeReadingRefreshes)
{
    TestHome home;
    ScriptedStoreChoices choices;
    CTsxDataStore store;
    store.SetPrompt(&choices);
    FakeDeviceDiscovery discovery;
    RunResult result;
    EXPECT_EQ(store.OnNewDocument(), 1);
    EXPECT_GE(store.OpenStore("c:\\cfg\\", "velkdatastore"), 0);
    EXPECT_EQ(store.CreateNamedObject(CRlpEditor::kLogicalSourceDevices, "devlisteditor"), 1);
    EXPECT_EQ(store.CreateNamedObject(CRlpEditor::kLogicalDestDevices, "devlisteditor"), 1);

    EXPECT_EQ(store.CreateDeviceWithModel("QX7", 1, 1, "QX7-REV-02"), 1);
    CQX7Editor controller(EditorContext{&store, {}});
    FillRlpCatalogues(controller);
    EXPECT_EQ(controller.SaveToDataStore("QX7"), 1);
    discovery.Add(Discovered("QX7", "QX7-REV-02", 1, 1, "127.0.0.1", 5581, 1));
    const std::vector<Panel> panels = RunPanels();
    for (size_t p = 0; p < panels.size(); ++p) {
        const std::string name = "PANEL " + std::to_string(p);
        CQrtData header;
        header.SetDeviceType(4);
        header.SetDeviceFamily(1);
        header.SetName(name);
        header.SetModel(panels[p].model);
        EXPECT_EQ(store.AddDevice(header, panels[p].model), 1) << panels[p].model;
        EXPECT_EQ(store.LinkObjects(name, CRlpEditor::kLogicalSourceDevices), 1);
        EXPECT_EQ(store.LinkObjects(name, CRlpEditor::kLogicalDestDevices), 1);
        EXPECT_EQ(store.WriteDeviceData(name, panels[p].stored), 1);
        discovery.Add(Discovered(name, panels[p].model, 4, 1, "127.0.0.1", 5581, static_cast<int>(10 + p)));
    }

    PanelEditorContext context;
    context.store = &store;
    context.localTime = [] { return LocalTime(2026, 12, 14, 9, 30, 0); };
    CRefreshTable families;
    CPanelFamilyRegistrar registrar(context, store, families, nullptr);
    RegisterPanelFamilies(registrar);
    auto controllers = std::make_shared<CQX7Refresher>(EditorContext{&store, {}});
    families.Register(CModelNames::EditorKind::Controller, controllers);
    CRefreshTable asBefore;
    asBefore.Register(CModelNames::EditorKind::Controller, controllers);
    for (const Panel& panel : panels) {
        const auto entry = families.Find(panel.model);
        EXPECT_TRUE(entry) << panel.model;
        if (entry)
            asBefore.Register(entry->row->editor, std::make_shared<StoreReadingRefresher>(*entry->refresher, store));
    }

    TransferParameters parameters;
    parameters.MountPointIPAddress = "127.0.0.1";
    parameters.MountPoint = "127.0.0.1:/c/tsx";
    const fs::path share = MapDrivePath(parameters.MountDirectory) / parameters.DataSubdirectory;
    fs::create_directories(share);
    CSendRunLock runLock;
    std::vector<std::unique_ptr<DevMgrMsgXferDevCfg>> posted;
    CTransferDriver::Hooks hooks;
    hooks.post = [&posted](std::unique_ptr<DevMgrMsgXferDevCfg> request) { posted.push_back(std::move(request)); };
    hooks.clock = [] {
        std::tm time = LocalTime(2026, 12, 14, 9, 30, 0);
        return std::mktime(&time);
    };
    CTransferDriver driver(store, parameters, storeReadingRefreshes ? asBefore : families, runLock, hooks);
    EXPECT_EQ(driver.SendConfigurationsToAllDevices(0), 1);
    EXPECT_EQ(posted.size(), 2u) << "the controller's request and the panels'";

    for (const auto& entry : fs::recursive_directory_iterator(share)) {
        if (!entry.is_regular_file())
            continue;
        std::ifstream in(entry.path(), std::ios::binary);
        result.files[fs::relative(entry.path(), share).string()].assign(std::istreambuf_iterator<char>(in), {});
    }
    for (size_t p = 0; p < panels.size(); ++p) {
        const std::string name = "PANEL " + std::to_string(p);
        EXPECT_EQ(store.ReadDeviceData(name, result.stored[name]), 1) << name;
    }
    return result;
}

TEST(SendRunPath, TheCopiesTheRunReadGiveTheFilesAndTheStoreOfRefreshesThatReadTheStore)
{
    const RunResult run = SendRun(false);
    const RunResult asBefore = SendRun(true);
    // Every panel sent (the template panels without their templates too, as before), beside
    // the controller's file.
    EXPECT_EQ(run.files.size(), RunPanels().size() + 1) << "the run sent its panels";
    ASSERT_EQ(run.files.size(), asBefore.files.size());
    for (const auto& [name, bytes] : asBefore.files) {
        SCOPED_TRACE(name);
        ASSERT_EQ(run.files.count(name), 1u);
        EXPECT_TRUE(run.files.at(name) == bytes) << "the file the device gets";
    }
    ASSERT_EQ(run.stored.size(), asBefore.stored.size());
    for (const auto& [name, bytes] : asBefore.stored) {
        SCOPED_TRACE(name);
        EXPECT_TRUE(run.stored.at(name) == bytes) << "the store's copy after the run";
    }
}

}  // namespace
}  // namespace velk::test
