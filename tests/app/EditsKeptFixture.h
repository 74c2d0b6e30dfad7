#pragma once

// The fixture of the edits-kept tests: a saved document with a controller and two panels, the
// program's own commands on it, and the stored objects read after them.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <QCoreApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTabBar>
#include <QTableWidget>

#include "ShellTestSupport.h"
#include "app/PanelFamilies.h"
#include "controller/PageDialogDriver.h"
#include "app/VelkApp.h"
#include "app/VelkStartup.h"
#include "app/document/DocPaths.h"
#include "app/document/LocalClock.h"
#include "app/Navigation.h"
#include "app/document/VelkDoc.h"
#include "app/frame/MainFrame.h"
#include "app/frame/MainMenu.h"
#include "app/frame/MainWinTab.h"
#include "app/views/SystemDiagramView.h"
#include "app/views/WorkingView.h"
#include "controller/QX7EditDlg.h"
#include "controller/QX7Editor.h"
#include "controller/TielinesEditDlg.h"
#include "model/EditMessage.h"
#include "model/ModelNames.h"
#include "panels/PanelTestData.h"
#include "panels/framework/PanelSections.h"
#include "panels/framework/RlpEditor.h"
#include "panels/mkp_template/MkpTemplateClasses.h"
#include "panels/mkp_template/MkpTemplateEditor.h"
#include "platform/Format.h"
#include "panels/rlp_vdp/RlpFamilyEditor.h"
#include "srcdest/SrcDestEditor.h"
#include "support/LocalTime.h"
#include "support/ScriptedPrompt.h"
#include "platform/TextFile.h"
#include "support/TestFolder.h"

namespace velk::test {

namespace fs = std::filesystem;
constexpr const char* kKeptController = "QX7";
constexpr const char* kKeptPanel = "PANELA";
constexpr const char* kKeptCopiedPanel = "PANELB";
// A template panel a row adds, with sources on its source rows.
constexpr const char* kKeptTemplatePanel = "P48";
// The level map only the copied panel carries: physical 31 on logical level 3.
constexpr const char* kKeptPanelMap = "0000,0001,0002,";
constexpr const char* kKeptCopiedMap = "0000,0001,0031,";
// The level map an edit in the panel's tab gives it: physical 9 on logical level 3.
constexpr const char* kKeptTabMap = "0000,0001,0009,";
// The source the panels' first key holds, as the panel file names it.
constexpr const char* kKeptKeySource = "VTR     ";
// The controller page's buttons.
constexpr int kKeptPageOk = 1;
constexpr int kKeptPageCancel = 2;
constexpr int kKeptPageSave = 1124;
constexpr int kKeptPageDeleteLevel = 1122;
constexpr int kKeptPageEditLevel = 1123;
// The second source, on the list's second row, and the destination the salvos switch to.
constexpr int kKeptDesk = 3;
constexpr int kKeptDeskRow = 1;
constexpr int kKeptVtr = 5;
constexpr int kKeptSourceList = 7;
constexpr int kKeptDestinationList = 8;
// The destination's tie pool and attribute on level 1, and a second pool MON may have a place in.
constexpr int kKeptPool = 5;
constexpr int kKeptSparePool = 7;
constexpr int kKeptAttribute = 2;
// The attribute the Destinations list gives a monitor added at MON's freed index.
constexpr int kKeptNewAttribute = 7;

class EditsKeptAppTest;

struct EditsRow {
    const char* what;
    std::function<void(EditsKeptAppTest&)> steps;
    std::function<void(EditsKeptAppTest&)> check;
};

class EditsKeptAppTest : public ::testing::TestWithParam<EditsRow> {
protected:
    void SetUp() override
    {
        // The editors reach the open document through the application.
        previous_ = CVelkApp::InstallInstance(&app);
        startup->CreateMainWindow();
        ASSERT_TRUE(startup->ProcessCommandLine({}));
        fs::create_directories(file.parent_path());
        ASSERT_NO_FATAL_FAILURE(MakeController());
        ASSERT_NO_FATAL_FAILURE(MakePanel(kKeptPanel, kKeptPanelMap));
        ASSERT_NO_FATAL_FAILURE(MakePanel(kKeptCopiedPanel, kKeptCopiedMap));
        ASSERT_EQ(Document().OnSaveDocument(file.string()), 1);
        Prompts().Reset();
    }

    void TearDown() override
    {
        if (Document().Store.IsStoreOpen())
            Document().OnCloseDocument();
        CVelkApp::InstallInstance(previous_);
    }

private:
    CVelkApp* previous_ = nullptr;

public:
    CVelkDoc& Document() { return *startup->Document(); }
    CWorkingView& View() { return *app.GetWorkingView(); }
    CDeviceAction& Actions()
    {
        return dynamic_cast<CSystemDiagramView&>(*View().Editors().Find(kSystemDiagramEntry)).Actions();
    }
    CQX7PageWidget& Page()
    {
        return *dynamic_cast<CQX7EditDlg&>(*View().Editors().Find("CQX7EditDlg")).Widget();
    }

    // A controller with one router, the levels SDI (1) and AES (2), the sources VTR (5) on both
    // and DESK (3), the destination MON (1) with the tie pool POOL and an attribute on SDI, a
    // custom status "ON AIR" of each source on both levels and "LIVE" of MON, and salvo 0 switching VTR, then
    // DESK, to MON.
    void MakeController()
    {
        ASSERT_NE(Document().Store.CreateDeviceWithModel(kKeptController, 1, 1, "QX7-REV-02"), 0);
        CQX7Editor controller(Document().GetEditorContext());
        controller.SetMaxInputs(32);
        RouterConfigData router;
        router.routerIndex = 1;
        router.name = "RTR";
        router.signalType = "Digital Video";
        router.model = "Quorra 1";
        controller.AddRouter(router);
        for (const auto& [number, name] : {std::pair{1, "SDI"}, std::pair{2, "AES"}}) {
            LevelConfigData level;
            level.levelNumber = number;
            level.name = name;
            level.levelType = "Digital Video";
            level.routerIndex = "1";
            controller.AddLevel(level);
        }
        ASSERT_GE(controller.Sources.AddDevice(MakeDevice(kKeptVtr, "VTR", "VTR", {1, 2})), 0);
        ASSERT_GE(controller.Sources.AddDevice(MakeDevice(kKeptDesk, "DESK", "DESK", {1})), 0);
        ASSERT_GE(controller.Destinations.AddDevice(MakeDevice(1, "MON", "MON", {1})), 0);
        for (const int source : {kKeptVtr, kKeptDesk}) {
            CustomStatus status;
            status.deviceIndex = source;
            status.names8 = {"ON AIR", "ON AIR"};
            status.levelFlags[0] = status.levelFlags[1] = 1;
            controller.SetCustomStatus(status, CQX7Editor::kSourceTable);
        }
        CustomStatus live;
        live.deviceIndex = 1;
        live.names8[0] = "LIVE";
        live.levelFlags[0] = 1;
        controller.SetCustomStatus(live, CQX7Editor::kDestTable);
        *controller.TiePools.GetPool(0) = {kKeptPool, 0x1, 0x1, 0, 4, "POOL", -1};
        DestTiePool pools;
        pools.destIndex = 1;
        pools.values[0] = kKeptPool;
        controller.SetDestTiePool(pools);
        pools.values[0] = kKeptAttribute;
        controller.SetDestAttributes(pools);
        controller.Salvos.SetTake(0, 0, {kKeptVtr, 1, 1, "XPT"});
        controller.Salvos.SetTake(0, 1, {kKeptDesk, 1, 1, "XPT"});
        ASSERT_EQ(controller.SaveToDataStore(kKeptController), 1);
        // Stored again as read back (the reader gives the devices their groups), as every
        // editor stores it: what a list stores then differs only by what the list changed.
        CQX7Editor reread(Document().GetEditorContext());
        ASSERT_EQ(reread.LoadByName(kKeptController), 1);
        ASSERT_EQ(reread.SaveToDataStore(kKeptController), 1);
    }

    // An RLP-32 panel as its editor stores it, VTR on its first key, with its level map starting
    // as given.
    void MakePanel(const std::string& name, const std::string& map)
    {
        const CModelNames::Row& row = *CModelNames::Find("RLP-32");
        std::unique_ptr<CRlpEditor> editor;
        for (const PanelFamily& family : PanelFamilies())
            if (family.kind == row.editor)
                editor = family.make(row, MakePanelEditorContext(app, Document()));
        ASSERT_NE(editor, nullptr);
        ASSERT_EQ(editor->CreatePanelDevice(name, "RLP-32"), 1);
        ASSERT_EQ(editor->LoadDevice(name, CRlpEditor::kLoadStored), 1);
        auto& keys = dynamic_cast<CRlpFamilyEditor&>(*editor);
        int key = 0;
        while (key < keys.GetButtons().GetButtonCount() && keys.GetKeyRole(key) != RlpKeyRole::SourceDirect)
            ++key;
        ASSERT_EQ(keys.DropOnKey({DeviceDrag::Kind::Sources, {kKeptKeySource}}, key).assigned, 1);
        ASSERT_EQ(editor->StoreToDataStore(name), 1);
        std::string bytes = StoredBytes(name);
        ASSERT_NE(bytes.find(kKeptKeySource), std::string::npos);
        const size_t at = bytes.find(kKeptPanelMap);
        ASSERT_NE(at, std::string::npos);
        ASSERT_EQ(Document().Store.WriteDeviceData(name, bytes.replace(at, map.size(), map)), 1);
    }

    // --- the user's steps ---
    void Configure(const std::string& name) { Actions().Configure(name); }
    // The device's tab opened, then left for the system diagram (its edit copy written).
    void OpenAndLeave(const std::string& name)
    {
        Configure(name);
        SelectTab("System");
    }
    // A click on the tab of that name.
    void SelectTab(const std::string& name)
    {
        auto& strip = dynamic_cast<CMainWinTab&>(*app.Navigation.Strip());
        for (int i = 0; i < strip.GetItemCount(); ++i) {
            if (strip.GetItemText(i) == name) {
                strip.TabBar()->setCurrentIndex(i);
                QCoreApplication::processEvents();
                return;
            }
        }
        ADD_FAILURE() << "no tab " << name;
    }
    void SetMaxInputs(const char* text) { Page().FieldEdit(CQX7PageModel::kMaxInputs)->setText(text); }
    void PressOnPage(int id) { Page().findChild<QPushButton*>(QString::number(id))->click(); }
    void DeleteLevel(int row)
    {
        Page().LevelList()->selectRow(row);
        Prompts().AnswerMessage(IDYES);  // "Do you want to delete level: ... ?"
        PressOnPage(kKeptPageDeleteLevel);
    }
    CQX7PageModel& PageModel() { return dynamic_cast<CQX7EditDlg&>(*View().Editors().Find("CQX7EditDlg")).Page(); }
    CSrcDestEditor& List() { return dynamic_cast<CSrcDestEditor&>(*View().Editors().Find(kSourceDestEditor)); }
    void RenameLevel(int row, const char* name)
    {
        Page().LevelList()->selectRow(row);
        AnswerLevelDialog([name](CLevelDefineWindow& window) { window.NameEdit()->setText(name); });
        PressOnPage(kKeptPageEditLevel);
    }
    // The page's salvo 0 without its take of VTR, or salvo 1 given a take of VTR.
    void DropVtrTakeOnPage() { PageModel().Model().Salvos.RemoveTakesOfDevice(true, kKeptVtr); }
    void AddSalvo1OnPage() { PageModel().Model().Salvos.SetTake(1, 0, {kKeptVtr, 1, 1, "XPT"}); }
    // The Sources list's Custom Status: the source's first status name.
    void SetStatusInTheList(int source, const char* name)
    {
        for (CustomStatus& row : List().Model().SrcCustomStatus)
            if (row.rowIndex != -1 && row.deviceIndex == source)
                row.names8[0] = name;
    }
    void DeleteInTheList(int row)
    {
        List().List().SelectOnly(row);
        Prompts().AnswerMessage(IDYES);  // "Are you sure you want to delete this device?"
        List().OnDeleteDevice(kKeptSourceList);
    }
    // The Index cell of the shown list's row retyped.
    void RetypeIndex(int row, const std::string& index)
    {
        const std::string previous = List().List().Cell(row, CDeviceListModel::kIndexColumn);
        List().List().SetCell(row, CDeviceListModel::kIndexColumn, index);
        ASSERT_TRUE(List().OnInPlaceEditDone(row, CDeviceListModel::kIndexColumn, previous));
    }
    // DESK deleted in the Sources list and NEW added at its index, and the list's OK.
    void ReplaceDeskInTheList()
    {
        SelectTab("Sources");
        DeleteInTheList(kKeptDeskRow);
        CDeviceListModel::RowValues added;
        added.name8 = "NEW";
        added.name4 = "NEW";
        added.indexText = std::to_string(kKeptDesk);
        added.levels.fill(-1);
        List().List().AddRow(added, false);
        ListOk();
    }
    // The source list's own OK and Cancel carry the controller's name.
    void ListOk() { View().EditorOk(kKeptSourceList, kKeptController); }
    void DestinationListOk() { View().EditorOk(kKeptDestinationList, kKeptController); }
    void ListCancel() { View().OnEditorCancel(kKeptSourceList, kKeptController); }
    void RenameFirstSource(const std::string& name4)
    {
        auto& list = dynamic_cast<CSrcDestEditor&>(*View().Editors().Find(kSourceDestEditor));
        const std::string previous = list.List().Cell(0, CDeviceListModel::kName4Column);
        list.List().SetCell(0, CDeviceListModel::kName4Column, name4);
        ASSERT_TRUE(list.OnInPlaceEditDone(0, CDeviceListModel::kName4Column, previous));
    }
    // The source VTR deleted in the Sources list, and the list's OK (which clears it from the
    // stored panels).
    void DeleteVtrInTheList()
    {
        SelectTab("Sources");
        DeleteInTheList(0);
        ListOk();
    }
    // The panel shown in its tab: its level map changed there.
    CRlpEditor& PanelTab()
    {
        return dynamic_cast<CRlpEditor&>(*View().Editors().Find(CModelNames::Find("RLP-32")->editorClass));
    }
    void EditPanelMapInItsTab()
    {
        ASSERT_EQ(PanelTab().GetOpenDeviceName(), kKeptPanel);
        PanelTab().GetLevelMap()[2] = 9;
    }
    void PanelOk() { View().EditorOk(CModelNames::Find("RLP-32")->typeCode, kKeptPanel); }
    void PanelCancel(const char* panel) { View().OnEditorCancel(CModelNames::Find("RLP-32")->typeCode, panel); }
    // The stored panel as another day's store left it: its file date is not today's.
    void DatePanelLongAgo() { DatePanel("01/02/2020"); }
    void DatePanel(const std::string& date)
    {
        std::string bytes = StoredBytes(kKeptPanel);
        const std::string today = panelfile::FormatFileDate(velk::LocalNow());
        const size_t at = bytes.find(today);
        ASSERT_NE(at, std::string::npos);
        ASSERT_EQ(Document().Store.WriteDeviceData(kKeptPanel, bytes.replace(at, today.size(), date)), 1);
    }
    void ImportKdx() { ImportKdx(std::string(VELK_TEST_DATA_DIR) + "/io/cameras.ksm"); }
    void ImportKdx(const std::string& path)
    {
        Prompts().AnswerFileName(path);
        ASSERT_TRUE(startup->MainFrame()->OnCommand(ID_LOAD_KDX_DEVICE_LIST));
    }
    // A Datatek file of the fixture's devices, as given ("NAME, levels;S<index>" rows), imported;
    // the messages after "Datatek File Imported" (rows not imported, rows dropped) answered, as
    // many as told.
    void ImportDatatek(const std::string& destinations, const std::string& sources, int messagesAfter = 0)
    {
        datatekFile = (home.Folder() / "kept.cfg").string();
        ASSERT_TRUE(WriteBinaryFile(datatekFile, "SYSTEM, KEPT\nCONFIGURATION FILE    DESTINATIONS FIRST\n" + destinations
                                                     + "=====  SOURCES\n" + sources));
        Prompts().AnswerFileName(datatekFile);
        Prompts().AnswerMessage(IDOK);  // "Datatek File Imported"
        for (int message = 0; message < messagesAfter; ++message)
            Prompts().AnswerMessage(IDOK);  // "These rows of ... were not imported: ..."
        ASSERT_TRUE(startup->MainFrame()->OnCommand(ID_IMPORT_DATATEK_CONFIG));
    }
    // The text of the newest import log in the store's LOGS folder; empty when there is none.
    std::string NewestImportLog()
    {
        const fs::path folder = LocalPath(JoinPath(Document().Store.GetRootDirectory(), "LOGS"));
        fs::path newest;
        std::error_code error;
        for (const fs::directory_entry& entry : fs::directory_iterator(folder, error))
            if (newest.empty() || entry.path().filename() > newest.filename())
                newest = entry.path();
        if (newest.empty())
            return {};
        return ReadBinaryFile(newest).value_or(std::string());
    }
    // A second tie-line pool, SPARE (7), on level 1, and MON's place in it beside POOL, stored.
    void AddSparePoolForMon()
    {
        const auto stored = Stored();
        *stored->TiePools.GetPool(1) = {kKeptSparePool, 0x1, 0x1, 0, 4, "SPARE", -1};
        DestTiePool pools;
        ASSERT_EQ(stored->GetDestTiePool(1, pools), 1);
        pools.values[1] = kKeptSparePool;
        stored->SetDestTiePool(pools);
        ASSERT_EQ(stored->SaveToDataStore(kKeptController), 1);
    }
    // An MKP-48 panel stored with the sources as given on its source rows from row 1.
    void MakeMkp48Panel(const std::vector<std::string>& rows)
    {
        std::unique_ptr<CRlpEditor> editor =
            MkpTemplateFamily().make(*CModelNames::Find("MKP-48"), MakePanelEditorContext(app, Document()));
        auto& panel = dynamic_cast<CMkpTemplateEditor&>(*editor);
        ASSERT_EQ(panel.CreatePanelDevice(kKeptTemplatePanel, "MKP-48"), 1);
        ASSERT_EQ(panel.LoadDevice(kKeptTemplatePanel, CRlpEditor::kLoadStored), 1);
        panel.DropOnGrid(1, rows);
        ASSERT_EQ(panel.StoreToDataStore(kKeptTemplatePanel), 1);
    }
    // The source on the stored MKP-48 panel's source row (from 1), by its 8-character name as
    // the catalogue gives it now; empty for none.
    std::string StoredSourceRow(int row)
    {
        std::unique_ptr<CRlpEditor> editor =
            MkpTemplateFamily().make(*CModelNames::Find("MKP-48"), MakePanelEditorContext(app, Document()));
        auto& panel = dynamic_cast<CMkpTemplateEditor&>(*editor);
        EXPECT_EQ(panel.LoadDevice(kKeptTemplatePanel, CRlpEditor::kLoadStored), 1);
        const CSrcDestDeviceDef* source = Stored()->Sources.GetDevice(panel.GetButtons().GetAuxDevice(15 + row));
        return source ? source->name8 : std::string();
    }
    // MON deleted in the Destinations list and MON 4 added at its freed index with MON's tie pool
    // and an attribute of its own, and the list's OK.
    void ReplaceMonInTheList()
    {
        SelectTab("Destinations");
        DeleteInTheList(0);
        AddMonitorInThePool("MON 4", "MON4", 1, kKeptNewAttribute);
        DestinationListOk();
    }
    // The page's tie-line pool deleted, as its tie-lines dialog leaves the pool table.
    void DeletePoolOnPage() { PageModel().Model().TiePools.GetPool(0)->Reset(); }
    // The page's Tie Lines editor on the page's model: the steps, then its OK.
    void EditTieLinesOnPage(const std::function<void(CTielinesEditDlg&)>& steps)
    {
        CTielinesEditDlg editor(PageModel().Model(), CTieLineSheet::LevelRowsFromPage(PageModel().Levels), 32, 32);
        steps(editor);
        editor.accept();
    }
    // POOL deleted in the page's Tie Lines editor: Yes to "Do you want to delete this Pool?" and
    // to "The Pool: POOL  has ..., Do you want to delete it anyway?" when it is asked.
    void DeletePoolInTheTieLines()
    {
        EditTieLinesOnPage([](CTielinesEditDlg& editor) {
            editor.PoolList()->selectRow(editor.Sheet().FindPoolRowByName("POOL"));
            Prompts().AnswerMessage(IDYES);  // "Do you want to delete this Pool?"
            DeleteAnywayAnswered answers;
            editor.OnDeletePool();
        });
    }
    // While it lives, "The Pool: ..., Do you want to delete it anyway?" is answered Yes, whatever
    // it counts; every prompt goes on to the one installed before.
    class DeleteAnywayAnswered : public Prompt {
    public:
        DeleteAnywayAnswered() : previous_(InstallPrompt(this)) {}
        ~DeleteAnywayAnswered() override { InstallPrompt(previous_); }
        int MessageBox(const std::string& text, unsigned style, const std::string& caption) override
        {
            if (text.starts_with("The Pool: "))
                Prompts().AnswerMessage(IDYES);
            return previous_->MessageBox(text, style, caption);
        }
        int Choice(const std::string& caption, const std::string& text, const std::vector<std::string>& buttons) override
        {
            return previous_->Choice(caption, text, buttons);
        }
        std::optional<std::string> FileName(const FileDialogRequest& request) override
        {
            return previous_->FileName(request);
        }
        std::optional<std::string> Folder(const std::string& caption, const std::string& start) override
        {
            return previous_->Folder(caption, start);
        }
        int Dialog(ModalDialog& dialog) override { return previous_->Dialog(dialog); }

    private:
        Prompt* previous_;
    };
    // POOL added in the page's Tie Lines editor at the index it had, as the pool dialog gives it.
    void AddPoolAgainInTheTieLines()
    {
        EditTieLinesOnPage([](CTielinesEditDlg& editor) {
            TiePoolRow pool;
            pool.cells = {std::to_string(kKeptPool), "POOL", "4", "0", "1", "1", "1"};
            pool.toMask = 0x1;
            editor.Sheet().Pools.push_back(pool);
        });
    }
    // MON 2 added in the Destinations list at the free index 2 with the pool on level 1, and the
    // list's OK.
    void AddMonitorInThePoolInTheList()
    {
        SelectTab("Destinations");
        AddMonitorInThePool("MON 2", "MON2", 2, -1);
        DestinationListOk();
    }
    // A monitor added to the shown Destinations list at the index, with the pool and the
    // attribute (-1: none) on level 1.
    void AddMonitorInThePool(const char* name8, const char* name4, int index, int attribute)
    {
        CDeviceListModel::RowValues added;
        added.name8 = name8;
        added.name4 = name4;
        added.indexText = std::to_string(index);
        added.levels.fill(-1);
        std::array<int32_t, 16> pools = DeviceDefinition::Unset();
        std::array<int32_t, 16> attributes = DeviceDefinition::Unset();
        pools[0] = kKeptPool;
        attributes[0] = attribute;
        List().AddDestinationRow(added, pools, attributes);
    }
    // The stored destination's tie pool and attribute on level 1, -1 for none.
    std::pair<int, int> StoredPoolAndAttribute(int destination)
    {
        const auto stored = Stored();
        DestTiePool pools, attributes;
        return {stored->GetDestTiePool(destination, pools) == 1 ? pools.values[0] : -1,
                stored->GetDestAttributes(destination, attributes) == 1 ? attributes.values[0] : -1};
    }
    void Save(int answer)
    {
        Prompts().AnswerMessage(answer);  // "Edit session for ... still active. Save?"
        ASSERT_TRUE(Document().FileSave());
    }
    // Yes or No to "Edit session for ... still active. Save?", then to "... was changed outside its
    // tab while the tab was open. ...".
    void SaveAsking(int session, int outsideChange)
    {
        Prompts().AnswerMessage(session);
        Prompts().AnswerMessage(outsideChange);
        ASSERT_TRUE(Document().FileSave());
    }
    void PasteCopiedPanel()
    {
        app.Drag.CopiedDeviceName = kKeptCopiedPanel;
        Actions().PasteDevice(kKeptPanel);
    }
    void DeletePanel()
    {
        Prompts().AnswerDialog([](ModalDialog&) { return IDOK; });  // "From Data Store Also"
        Actions().DeleteDevice(kKeptPanel);
    }
    void Exit()
    {
        startup->MainFrame()->close();
        // What the exit saved is what the document opens with.
        ASSERT_EQ(Document().OnOpenDocument(file.string()), 1);
    }

    // --- the stored objects ---
    std::unique_ptr<CQX7Editor> Stored()
    {
        auto stored = std::make_unique<CQX7Editor>(Document().GetEditorContext());
        EXPECT_EQ(stored->LoadByName(kKeptController), 1);
        return stored;
    }
    // The stored salvo's takes as "source>destination".
    std::vector<std::string> StoredTakes(int salvo)
    {
        const auto stored = Stored();
        std::vector<std::string> takes;
        for (int position = 0; position < CSalvoBuffer::kTakes; ++position)
            if (const SalvoTake* take = stored->Salvos.GetTake(salvo, position); take && take->InUse())
                takes.push_back(std::to_string(take->Source) + ">" + std::to_string(take->Destination));
        return takes;
    }
    // The stored first status name of the source (of the destination, table 1); "none" without
    // a row.
    std::string StoredStatus(int device, int table = CQX7Editor::kSourceTable)
    {
        const auto stored = Stored();
        for (const CustomStatus& row : stored->CustomStatusTable(table))
            if (row.rowIndex != -1 && row.deviceIndex == device)
                return row.names8[0];
        return "none";
    }
    std::string StoredBytes(const std::string& name)
    {
        std::string bytes;
        Document().Store.ReadDeviceData(name, bytes);
        return bytes;
    }
    // The questions and messages so far that begin with the text.
    static int Asked(const std::string& start)
    {
        int count = 0;
        for (const std::string& text : Prompts().Texts())
            count += text.rfind(start, 0) == 0 ? 1 : 0;
        return count;
    }
    bool StoredPanelHas(const char* text) { return StoredBytes(kKeptPanel).find(text) != std::string::npos; }
    bool HasTab(const std::string& name) { return app.Navigation.TabList.FindTab(name) >= 0; }
    // Every level still defined keeps VTR's number on it; the level's name or nothing.
    void ExpectLevelsAndVtrAgree(const std::vector<std::string>& names)
    {
        const auto stored = Stored();
        ASSERT_EQ(stored->GetLevelCount(), static_cast<int>(names.size()));
        const CSrcDestDeviceDef* vtr = stored->Sources.GetDeviceByName("VTR     ");
        ASSERT_NE(vtr, nullptr);
        for (size_t row = 0; row < names.size(); ++row) {
            LevelConfigData level;
            ASSERT_EQ(stored->GetLevelAt(static_cast<int>(row), level), 1);
            EXPECT_EQ(level.name, names[row]);
            EXPECT_EQ(vtr->levels[static_cast<size_t>(level.levelNumber - 1)], 100 + level.levelNumber) << level.name;
        }
    }

    TestHome home;
    SettingsSandbox sandbox;
    CVelkApp app;
    std::unique_ptr<CVelkStartup> startup = std::make_unique<CVelkStartup>(app);
    const fs::path file = home.Folder() / "studio" / "kept.vlk";
    std::string datatekFile;
};

}  // namespace velk::test
