// A send run over a panel of every refreshed model and the template panels, none of them its
// model's default panel: each file the run writes is what the panel's family writes of the copy
// stored before the run. And the run with the refreshes working on the copies the run read,
// against the same run whose refreshes each read the store themselves (the panel's editor loading
// its copy): the same files go to the devices and the store holds the same bytes afterwards.
#include <gtest/gtest.h>

#include <cctype>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <optional>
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
#include "panels/mkp_small/MkpSmallEditor.h"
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
#include "transfer/TransferParameters.h"

namespace velk::test {
namespace {

namespace fs = std::filesystem;

struct Panel {
    std::string model;
    // The golden file stored; empty for a small panel filled on its editor (kSmallFills).
    std::string stored;
};

// The small panels that have no filled golden file, filled on the family's editor before the run:
// "Take" from the entry after functionAfter on, VTR 1 on the upper half of a source entry, MON 2
// on the lower half of a destination entry, a changed level.
struct SmallFill {
    const char* model;
    int functionAfter;
    int sourceEntry;
    int destinationEntry;
};
constexpr SmallFill kSmallFills[] = {
    {"MKP-MX", 0, 2, 2},
    {"MKP-SX", 0, 2, 2},
    {"MKP-1", 5, 21, 3},
    {"MKP-2", 5, 20, 1},
};

std::string Lower(std::string text)
{
    for (char& c : text)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

// The panels of the run: the filled golden files of every model that has one, and the small
// panels that have none filled on their editor.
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
    for (const SmallFill& fill : kSmallFills)
        panels.push_back({fill.model, ""});
    for (const auto& [model, file] : std::vector<std::pair<std::string, std::string>>{
             {"MKP-36", "mkp_template/mkp36_filled.conf"},
             {"MKP-36-2", "mkp_template/mkp36_2_filled.conf"},
             {"MKP-72", "mkp_template/mkp72_filled.conf"},
             {"MKP-72-2", "mkp_template/mkp72_2_filled.conf"},
             {"MKP-48", "mkp_template/mkp48_filled.conf"},
             {"MKP-32", "mkp_template/mkp32_filled.conf"}})
        panels.push_back({model, PanelGolden(file)});
    return panels;
}

// A fresh editor of the model, made by its family as the program makes it.
std::unique_ptr<CRlpEditor> FamilyEditor(const std::string& model, const PanelEditorContext& context)
{
    const CModelNames::Row* row = CModelNames::Find(model);
    for (const PanelFamily& family : PanelFamilies())
        if (row != nullptr && family.kind == row->editor)
            return family.make(*row, context);
    return nullptr;
}

// The listed small panel filled as kSmallFills says and stored.
void FillSmallPanel(const std::string& name, const std::string& model, const PanelEditorContext& context)
{
    const SmallFill* fill = nullptr;
    for (const SmallFill& row : kSmallFills)
        if (model == row.model)
            fill = &row;
    ASSERT_NE(fill, nullptr) << model;
    auto editor = EditorAs<CMkpSmallEditor>(FamilyEditor(model, context));
    ASSERT_NE(editor, nullptr) << model;
    ASSERT_EQ(editor->LoadDevice(name, CRlpEditor::kLoadStored), 1);
    editor->SetCurrentButton(fill->functionAfter);
    editor->AssignFunction("Take", "Panel Functions");
    editor->DropOnEntry(MkpDrag{DeviceDrag::Kind::Sources, {"VTR    1"}, {}, {}}, fill->sourceEntry, true);
    editor->DropOnEntry(MkpDrag{DeviceDrag::Kind::Destinations, {"MON    2"}, {}, {}}, fill->destinationEntry, false);
    editor->GetLevelMap()[3] = -1;
    ASSERT_EQ(editor->StoreToDataStore(name), 1);
}

// What the panel's family writes of a stored copy for the device (the template panels' device
// form); none when it writes nothing.
std::optional<std::string> FamilyWriting(const std::string& name, const std::string& model,
                                         const PanelEditorContext& context, const std::string* stored = nullptr)
{
    auto editor = FamilyEditor(model, context);
    EXPECT_NE(editor, nullptr) << model;
    if (!editor)
        return std::nullopt;
    if (stored != nullptr)
        editor->UseStoredCopy(*stored);
    return editor->BuildConfigFile(name);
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

// What the panel's family writes of the copy stored before the run, and of an empty copy (the
// model's default panel).
struct Writing {
    std::string model;
    std::optional<std::string> stored;
    std::optional<std::string> asDefault;
};

// What a send run left: the files of its run directories by name, every panel's stored copy, and
// each panel's file by the run's requests; beside them the family's writing of each panel, by
// the requests' key of its device (its name in lower case).
struct RunResult {
    std::map<std::string, std::string> files;
    std::map<std::string, std::string> stored;
    std::map<std::string, std::string> sent;
    std::map<std::string, Writing> written;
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
    PanelEditorContext context;
    context.store = &store;
    context.localTime = [] { return LocalTime(2026, 12, 14, 9, 30, 0); };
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
        if (panels[p].stored.empty())
            FillSmallPanel(name, panels[p].model, context);
        else
            EXPECT_EQ(store.WriteDeviceData(name, panels[p].stored), 1);
        discovery.Add(Discovered(name, panels[p].model, 4, 1, "127.0.0.1", 5581, static_cast<int>(10 + p)));
    }
    for (size_t p = 0; p < panels.size(); ++p) {
        const std::string name = "PANEL " + std::to_string(p);
        const std::string none;
        result.written[LowerCaseText(name)] = {panels[p].model, FamilyWriting(name, panels[p].model, context),
                                               FamilyWriting(name, panels[p].model, context, &none)};
    }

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

    std::map<std::string, std::string> byFileName;
    for (const auto& entry : fs::recursive_directory_iterator(share)) {
        if (!entry.is_regular_file())
            continue;
        std::ifstream in(entry.path(), std::ios::binary);
        std::string& bytes = result.files[fs::relative(entry.path(), share).string()];
        bytes.assign(std::istreambuf_iterator<char>(in), {});
        byFileName[entry.path().filename().string()] = bytes;
    }
    for (const auto& request : posted)
        for (const auto& [key, fileName] : request->GetFileMap())
            result.sent[key] = byFileName.at(fileName);
    for (size_t p = 0; p < panels.size(); ++p) {
        const std::string name = "PANEL " + std::to_string(p);
        EXPECT_EQ(store.ReadDeviceData(name, result.stored[name]), 1) << name;
    }
    return result;
}

TEST(SendRunPath, EachFileSentIsTheFamilysWritingOfThePanelStored)
{
    const RunResult run = SendRun(false);
    ASSERT_EQ(run.written.size(), RunPanels().size());
    for (const auto& [key, written] : run.written) {
        SCOPED_TRACE(key + " " + written.model);
        ASSERT_TRUE(written.stored) << "the family writes the stored panel";
        EXPECT_FALSE(written.stored == written.asDefault) << "the stored panel is not the model's default";
        ASSERT_EQ(run.sent.count(key), 1u) << "the run sent the panel";
        EXPECT_TRUE(run.sent.at(key) == *written.stored) << "the file the device gets is the stored panel";
    }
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
