// The controller's configuration and a panel's are each edited in two places at once: the
// controller page in its tab beside the lists and the KDX import, a panel's tab beside Paste and
// Delete Device, an edit session across saves and documents, Exit with edits not stored. Each
// row runs the program's own commands on a saved document and reads the stored object after its
// last step: no change is dropped or undone without a question.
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
#include "model/EditMessage.h"
#include "model/ModelNames.h"
#include "panels/PanelTestData.h"
#include "panels/framework/PanelSections.h"
#include "panels/framework/RlpEditor.h"
#include "panels/rlp_vdp/RlpFamilyEditor.h"
#include "srcdest/SrcDestEditor.h"
#include "support/LocalTime.h"
#include "support/ScriptedPrompt.h"
#include "support/TestFolder.h"

namespace velk::test {
namespace {

namespace fs = std::filesystem;
constexpr const char* kKeptController = "QX7";
constexpr const char* kKeptPanel = "PANELA";
constexpr const char* kKeptCopiedPanel = "PANELB";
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
constexpr int kKeptPageDeleteLevel = 1122;
constexpr int kKeptPageEditLevel = 1123;
// The second source, on the list's second row, and the destination the salvos switch to.
constexpr int kKeptDesk = 3;
constexpr int kKeptDeskRow = 1;
constexpr int kKeptVtr = 5;
constexpr int kKeptSourceList = 7;
constexpr int kKeptDestinationList = 8;
// The destination's tie pool and attribute on level 1.
constexpr int kKeptPool = 5;
constexpr int kKeptAttribute = 2;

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
    void ImportKdx()
    {
        Prompts().AnswerFileName(std::string(VELK_TEST_DATA_DIR) + "/io/cameras.ksm");
        ASSERT_TRUE(startup->MainFrame()->OnCommand(ID_LOAD_KDX_DEVICE_LIST));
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
};

TEST_P(EditsKeptAppTest, NoChangeIsDroppedOrUndoneWithoutAQuestion)
{
    const EditsRow& row = GetParam();
    ASSERT_NO_FATAL_FAILURE(row.steps(*this));
    row.check(*this);
}

// The page edited, the source list shown and ended one way, the page's OK: the edit is stored.
EditsRow PageEditAcrossTheList(const char* what, void (EditsKeptAppTest::*endList)())
{
    return {what,
            [endList](EditsKeptAppTest& t) {
                t.Configure(kKeptController);
                t.SetMaxInputs("31");
                t.SelectTab("Sources");
                (t.*endList)();
                t.SelectTab(kKeptController);
                t.PressOnPage(kKeptPageOk);
            },
            [](EditsKeptAppTest& t) { EXPECT_EQ(t.Stored()->GetMaxInputs(), 31); }};
}

// The page's salvo 0 without VTR's take, DESK deleted in the Sources list meanwhile (which drops
// DESK's take), the page's OK: asked, naming the list's deletion and the salvo both changed.
// Either answer stores no take of the deleted DESK.
EditsRow PageSalvoAcrossADeletion(const char* what, int answer)
{
    return {what,
            [answer](EditsKeptAppTest& t) {
                t.Configure(kKeptController);
                t.DropVtrTakeOnPage();
                t.SelectTab("Sources");
                t.DeleteInTheList(kKeptDeskRow);
                t.ListOk();
                t.SelectTab(kKeptController);
                Prompts().AnswerMessage(answer);
                t.PressOnPage(kKeptPageOk);
            },
            [answer](EditsKeptAppTest& t) {
                EXPECT_EQ(t.Asked("QX7 was changed outside its page while the page was open: the Sources list deleted "
                                  "source 3 (DESK), changed salvo 0 and deleted custom status of source 3. The page "
                                  "changed these too: salvo 0. Yes stores"),
                          1);
                EXPECT_EQ(t.Stored()->Sources.GetDevice(kKeptDesk), nullptr);
                EXPECT_EQ(t.StoredTakes(0), answer == IDYES ? std::vector<std::string>{}
                                                            : std::vector<std::string>{"5>1"});
            }};
}

const EditsRow kEditsRows[] = {
    PageEditAcrossTheList("a list's OK closes only the list", &EditsKeptAppTest::ListOk),
    PageEditAcrossTheList("a list's Cancel closes only the list", &EditsKeptAppTest::ListCancel),
    {"the page's OK keeps an import made while its tab was open",
     [](EditsKeptAppTest& t) {
         t.Configure(kKeptController);
         t.SetMaxInputs("31");
         t.SelectTab("System");
         t.ImportKdx();
         t.SelectTab(kKeptController);
         t.PressOnPage(kKeptPageOk);
     },
     [](EditsKeptAppTest& t) {
         const auto stored = t.Stored();
         EXPECT_EQ(stored->GetMaxInputs(), 31);
         EXPECT_NE(stored->Sources.GetDeviceByName("CAM    1"), nullptr);
         EXPECT_NE(stored->Sources.GetDeviceByName("VTR     "), nullptr);
     }},
    {"a page never edited asks nothing at the save and keeps the import",
     [](EditsKeptAppTest& t) {
         t.OpenAndLeave(kKeptController);
         t.ImportKdx();
         ASSERT_TRUE(t.Document().FileSave());
     },
     [](EditsKeptAppTest& t) {
         EXPECT_EQ(t.Asked("Edit session"), 0);
         EXPECT_NE(t.Stored()->Sources.GetDeviceByName("CAM    1"), nullptr);
     }},
    {"Yes at the save stores the page's edits into the imported configuration",
     [](EditsKeptAppTest& t) {
         t.Configure(kKeptController);
         t.SetMaxInputs("31");
         t.SelectTab("System");
         t.ImportKdx();
         t.Save(IDYES);
     },
     [](EditsKeptAppTest& t) {
         const auto stored = t.Stored();
         EXPECT_EQ(stored->GetMaxInputs(), 31);
         EXPECT_NE(stored->Sources.GetDeviceByName("CAM    1"), nullptr);
     }},
    {"Paste onto a panel whose tab is open asks, closes the tab, and the save keeps the paste",
     [](EditsKeptAppTest& t) {
         t.OpenAndLeave(kKeptPanel);
         Prompts().AnswerMessage(IDYES);  // "PANELA is open in its tab. ... Paste?"
         t.PasteCopiedPanel();
         ASSERT_TRUE(t.Document().FileSave());
     },
     [](EditsKeptAppTest& t) {
         EXPECT_NE(t.StoredBytes(kKeptPanel).find(kKeptCopiedMap), std::string::npos);
         EXPECT_FALSE(t.HasTab(kKeptPanel));
         EXPECT_EQ(t.Asked("PANELA is open in its tab."), 1);
         EXPECT_EQ(t.Asked("Edit session"), 0);
     }},
    {"No to Paste onto a panel whose tab is open keeps the panel and its tab",
     [](EditsKeptAppTest& t) {
         t.OpenAndLeave(kKeptPanel);
         Prompts().AnswerMessage(IDNO);
         t.PasteCopiedPanel();
     },
     [](EditsKeptAppTest& t) {
         EXPECT_EQ(t.StoredBytes(kKeptPanel).find(kKeptCopiedMap), std::string::npos);
         EXPECT_TRUE(t.HasTab(kKeptPanel));
     }},
    {"an edit after a save in the tab that stays open is asked about at the next save",
     [](EditsKeptAppTest& t) {
         t.Configure(kKeptController);
         t.SetMaxInputs("31");
         t.SelectTab("System");
         t.Save(IDYES);
         t.SelectTab(kKeptController);
         t.SetMaxInputs("30");
         t.SelectTab("System");
         t.Save(IDYES);
     },
     [](EditsKeptAppTest& t) {
         EXPECT_EQ(t.Stored()->GetMaxInputs(), 30);
         EXPECT_EQ(t.Asked("Edit session for QX7 still active. Save?"), 2);
     }},
    {"the save stores a panel tab's edits and the deletion replayed while it was open, asking only about the session",
     [](EditsKeptAppTest& t) {
         t.Configure(kKeptPanel);
         t.EditPanelMapInItsTab();
         t.DeleteVtrInTheList();
         t.Save(IDYES);
     },
     [](EditsKeptAppTest& t) {
         EXPECT_EQ(t.Asked("PANELA was changed outside its tab"), 0);
         EXPECT_EQ(t.Asked("Edit session for PANELA still active. Save?"), 1);
         EXPECT_TRUE(t.StoredPanelHas(kKeptTabMap));
         EXPECT_FALSE(t.StoredPanelHas(kKeptKeySource));
         std::string data;
         EXPECT_EQ(t.Document().Store.ReadDeviceData(CModelNames::MakeEditCopyName(kKeptPanel), data), 0);
     }},
    {"a panel tab's OK stores its edits beside the deletion replayed while it was open, asking nothing",
     [](EditsKeptAppTest& t) {
         t.Configure(kKeptPanel);
         t.EditPanelMapInItsTab();
         t.DeleteVtrInTheList();
         t.SelectTab(kKeptPanel);
         t.PanelOk();
     },
     [](EditsKeptAppTest& t) {
         EXPECT_EQ(t.Asked("PANELA was changed outside its tab"), 0);
         EXPECT_TRUE(t.StoredPanelHas(kKeptTabMap));
         EXPECT_FALSE(t.StoredPanelHas(kKeptKeySource));
         EXPECT_FALSE(t.HasTab(kKeptPanel));
     }},
    {"a panel tab left open over midnight asks nothing at the next day's save",
     [](EditsKeptAppTest& t) {
         std::tm now = LocalTime(2026, 12, 16, 23, 59, 0);
         t.PanelTab().SetLocalClock([&now] { return now; });
         // Stored on the day the tab opens: the tab's file of the next day differs from it by its
         // date alone.
         ASSERT_NO_FATAL_FAILURE(t.DatePanel(panelfile::FormatFileDate(now)));
         const std::string stored = t.StoredBytes(kKeptPanel);
         t.Configure(kKeptPanel);
         now = LocalTime(2026, 12, 17, 0, 1, 0);
         ASSERT_TRUE(t.Document().FileSave());
         t.PanelTab().SetLocalClock({});
         EXPECT_EQ(t.StoredBytes(kKeptPanel), stored);
     },
     [](EditsKeptAppTest& t) { EXPECT_EQ(t.Asked("Edit session"), 0); }},
    {"a level renamed on the page beside a custom status edit in the list: both kept, nothing asked",
     [](EditsKeptAppTest& t) {
         t.Configure(kKeptController);
         t.RenameLevel(1, "AUD");
         t.SelectTab("Sources");
         t.SetStatusInTheList(kKeptVtr, "REC");
         t.ListOk();
         t.SelectTab(kKeptController);
         t.PressOnPage(kKeptPageOk);
     },
     [](EditsKeptAppTest& t) {
         EXPECT_EQ(t.Asked("QX7 was changed outside its page"), 0);
         LevelConfigData level;
         ASSERT_EQ(t.Stored()->GetLevelAt(1, level), 1);
         EXPECT_EQ(level.name, "AUD");
         EXPECT_EQ(t.StoredStatus(kKeptVtr), "REC");
     }},
    PageSalvoAcrossADeletion("Yes to the page's salvo beside a list deletion stores no take of the deleted source", IDYES),
    PageSalvoAcrossADeletion("No to the page's salvo beside a list deletion keeps the list's salvo", IDNO),
    {"the page's salvo and a list deletion's salvo: both kept, nothing asked",
     [](EditsKeptAppTest& t) {
         t.Configure(kKeptController);
         t.AddSalvo1OnPage();
         t.SelectTab("Sources");
         t.DeleteInTheList(kKeptDeskRow);
         t.ListOk();
         t.SelectTab(kKeptController);
         t.PressOnPage(kKeptPageOk);
     },
     [](EditsKeptAppTest& t) {
         EXPECT_EQ(t.Asked("QX7 was changed outside its page"), 0);
         EXPECT_EQ(t.StoredTakes(0), std::vector<std::string>{"5>1"});
         EXPECT_EQ(t.StoredTakes(1), std::vector<std::string>{"5>1"});
     }},
    {"a source renamed, deleted, and a new one at its index in the list: the new one inherits nothing",
     [](EditsKeptAppTest& t) {
         t.SelectTab("Sources");
         t.List().List().SetCell(kKeptDeskRow, CDeviceListModel::kName8Column, "DESKB");
         t.DeleteInTheList(kKeptDeskRow);
         CDeviceListModel::RowValues added;
         added.name8 = "NEW";
         added.name4 = "NEW";
         added.indexText = std::to_string(kKeptDesk);
         added.levels.fill(-1);
         t.List().List().AddRow(added, false);
         t.ListOk();
     },
     [](EditsKeptAppTest& t) {
         const auto stored = t.Stored();
         ASSERT_NE(stored->Sources.GetDevice(kKeptDesk), nullptr);
         EXPECT_EQ(stored->Sources.GetDevice(kKeptDesk)->name8, "NEW     ");
         EXPECT_EQ(t.StoredTakes(0), std::vector<std::string>{"5>1"});
         EXPECT_EQ(t.StoredStatus(kKeptDesk), "none");
     }},
    {"a source given another Index in the list: its takes and custom status follow it",
     [](EditsKeptAppTest& t) {
         t.SelectTab("Sources");
         t.RetypeIndex(kKeptDeskRow, "40");
         t.ListOk();
     },
     [](EditsKeptAppTest& t) {
         EXPECT_EQ(t.StoredTakes(0), (std::vector<std::string>{"5>1", "40>1"}));
         EXPECT_EQ(t.StoredStatus(40), "ON AIR");
         EXPECT_EQ(t.StoredStatus(kKeptDesk), "none");
     }},
    {"a destination given another Index in the list: its takes, custom status, tie pool and attribute follow it",
     [](EditsKeptAppTest& t) {
         t.SelectTab("Destinations");
         t.RetypeIndex(0, "30");
         t.DestinationListOk();
     },
     [](EditsKeptAppTest& t) {
         EXPECT_EQ(t.StoredTakes(0), (std::vector<std::string>{"5>30", "3>30"}));
         EXPECT_EQ(t.StoredStatus(30, CQX7Editor::kDestTable), "LIVE");
         const auto stored = t.Stored();
         DestTiePool row;
         ASSERT_EQ(stored->GetDestTiePool(30, row), 1);
         EXPECT_EQ(row.values[0], kKeptPool);
         ASSERT_EQ(stored->GetDestAttributes(30, row), 1);
         EXPECT_EQ(row.values[0], kKeptAttribute);
         EXPECT_EQ(stored->HasDestTiePool(1), 0);
     }},
    {"the page's salvo beside a source deleted and another added at its index: asked, naming the deletion; "
     "Yes stores no take of the new source",
     [](EditsKeptAppTest& t) {
         t.Configure(kKeptController);
         t.DropVtrTakeOnPage();
         t.ReplaceDeskInTheList();
         t.SelectTab(kKeptController);
         Prompts().AnswerMessage(IDYES);
         t.PressOnPage(kKeptPageOk);
     },
     [](EditsKeptAppTest& t) {
         EXPECT_EQ(t.Asked("QX7 was changed outside its page while the page was open: the Sources list deleted "
                           "source 3 (DESK), added source 3 (NEW), changed salvo 0"),
                   1);
         EXPECT_EQ(t.Stored()->Sources.GetDevice(kKeptDesk)->name8, "NEW     ");
         EXPECT_EQ(t.StoredTakes(0), std::vector<std::string>{});
     }},
    {"a take the page added for a source deleted meanwhile, another added at its index: stored nowhere, nothing asked",
     [](EditsKeptAppTest& t) {
         t.Configure(kKeptController);
         t.PageModel().Model().Salvos.SetTake(1, 0, {kKeptDesk, 1, 1, "XPT"});
         t.ReplaceDeskInTheList();
         t.SelectTab(kKeptController);
         t.PressOnPage(kKeptPageOk);
     },
     [](EditsKeptAppTest& t) {
         EXPECT_EQ(t.Asked("QX7 was changed outside its page"), 0);
         EXPECT_EQ(t.StoredTakes(1), std::vector<std::string>{});
         EXPECT_EQ(t.StoredTakes(0), std::vector<std::string>{"5>1"});
     }},
    {"a level deleted on the page beside a custom status edit in the list: both kept, nothing asked",
     [](EditsKeptAppTest& t) {
         t.Configure(kKeptController);
         t.DeleteLevel(1);
         t.SelectTab("Sources");
         t.SetStatusInTheList(kKeptVtr, "TAPE");
         t.ListOk();
         t.SelectTab(kKeptController);
         t.PressOnPage(kKeptPageOk);
     },
     [](EditsKeptAppTest& t) {
         EXPECT_EQ(t.Asked("QX7 was changed outside its page"), 0);
         EXPECT_EQ(t.StoredStatus(kKeptVtr), "TAPE");
         EXPECT_EQ(t.Stored()->GetLevelCount(), 1);
     }},
    {"a panel tab never edited asks nothing at the save, though its stored file is dated another day",
     [](EditsKeptAppTest& t) {
         t.DatePanelLongAgo();
         // The tab's base is rendered on one day and its file on the next when the tab is left:
         // they differ by their date alone.
         std::tm now = LocalTime(2026, 3, 4, 23, 59, 0);
         t.PanelTab().SetLocalClock([&now] { return now; });
         t.Configure(kKeptPanel);
         now = LocalTime(2026, 3, 5, 0, 1, 0);
         t.SelectTab("System");
         t.PanelTab().SetLocalClock({});
         ASSERT_TRUE(t.Document().FileSave());
     },
     [](EditsKeptAppTest& t) {
         EXPECT_EQ(t.Asked("Edit session"), 0);
         EXPECT_TRUE(t.StoredPanelHas("01/02/2020"));
     }},
    {"Delete Device takes the device's tab, session and edit copy",
     [](EditsKeptAppTest& t) {
         t.OpenAndLeave(kKeptPanel);
         t.DeletePanel();
         ASSERT_TRUE(t.Document().FileSave());
     },
     [](EditsKeptAppTest& t) {
         std::string data;
         EXPECT_EQ(t.Document().Store.ReadDeviceData(kKeptPanel, data), 0);
         EXPECT_EQ(t.Document().Store.ReadDeviceData(CModelNames::MakeEditCopyName(kKeptPanel), data), 0);
         EXPECT_FALSE(t.HasTab(kKeptPanel));
         EXPECT_TRUE(t.Document().EditSessions.GetSessions().empty());
         EXPECT_EQ(t.Asked("Edit session"), 0);
         EXPECT_EQ(t.Asked("The edits of"), 0);
     }},
    {"a level deleted, then a list's Cancel: the page's session goes on",
     [](EditsKeptAppTest& t) {
         t.Configure(kKeptController);
         t.DeleteLevel(1);
         t.SelectTab("Sources");
         t.ListCancel();
         t.Configure(kKeptController);
         t.PressOnPage(kKeptPageOk);
     },
     [](EditsKeptAppTest& t) { t.ExpectLevelsAndVtrAgree({"SDI"}); }},
    {"a level deleted, then No at the save: nothing of it is replayed",
     [](EditsKeptAppTest& t) {
         t.Configure(kKeptController);
         t.DeleteLevel(1);
         t.SelectTab("System");
         t.Save(IDNO);
         t.Configure(kKeptController);
         t.PressOnPage(kKeptPageOk);
     },
     [](EditsKeptAppTest& t) { t.ExpectLevelsAndVtrAgree({"SDI", "AES"}); }},
    {"a level deleted, then a new document: nothing of it is replayed there",
     [](EditsKeptAppTest& t) {
         t.Configure(kKeptController);
         t.DeleteLevel(1);
         t.SelectTab("System");
         Prompts().AnswerMessage(IDNO);  // "Save changes to ...?"
         ASSERT_TRUE(t.startup->MainFrame()->OnCommand(ID_FILE_NEW));
         ASSERT_NO_FATAL_FAILURE(t.MakeController());
         t.Configure(kKeptController);
         t.PressOnPage(kKeptPageOk);
     },
     [](EditsKeptAppTest& t) { t.ExpectLevelsAndVtrAgree({"SDI", "AES"}); }},
    {"Exit with an edit in a tab after a save asks and keeps it",
     [](EditsKeptAppTest& t) {
         t.Configure(kKeptController);
         t.SetMaxInputs("31");
         t.SelectTab("System");
         t.Save(IDYES);
         t.SelectTab(kKeptController);
         t.SetMaxInputs("30");
         Prompts().AnswerMessage(IDYES);  // "Save changes to ...?"
         Prompts().AnswerMessage(IDYES);  // "Edit session for QX7 still active. Save?"
         t.Exit();
     },
     [](EditsKeptAppTest& t) { EXPECT_EQ(t.Stored()->GetMaxInputs(), 30); }},
    {"Exit with an unstored list edit asks and keeps it",
     [](EditsKeptAppTest& t) {
         t.SelectTab("Sources");
         t.RenameFirstSource("VT1");
         Prompts().AnswerMessage(IDYES);  // "Do you want to save the changes?"
         Prompts().AnswerMessage(IDYES);  // "Save changes to ...?"
         t.Exit();
     },
     [](EditsKeptAppTest& t) { EXPECT_EQ(t.Stored()->Sources.GetDeviceByName("VTR     ")->name4, "VT 1"); }},
};

INSTANTIATE_TEST_SUITE_P(Rows, EditsKeptAppTest, ::testing::ValuesIn(kEditsRows),
                         [](const ::testing::TestParamInfo<EditsRow>& info) { return "Row" + std::to_string(info.index); });

// The page's tab with a level deleted (a level edit queued) and the panel's tab, both open, then
// one way of closing a tab: the tabs left are the sessions left, each tab holding its device's
// session, and the queued level edit goes with the page's session and only with it.
EditsRow CloseRow(const char* what, std::function<void(EditsKeptAppTest&)> close, std::vector<std::string> open)
{
    return {what,
            [close](EditsKeptAppTest& t) {
                t.Configure(kKeptController);
                t.DeleteLevel(1);
                t.SelectTab("System");
                t.OpenAndLeave(kKeptPanel);
                close(t);
            },
            [open](EditsKeptAppTest& t) {
                CEditSessionList& sessions = t.Document().EditSessions;
                EXPECT_EQ(sessions.GetSessions(), open);
                for (const char* name : {kKeptController, kKeptPanel}) {
                    EXPECT_EQ(t.HasTab(name), sessions.Find(name) != nullptr) << name;
                    EXPECT_EQ(t.app.Navigation.TabList.GetOwner(name), sessions.Find(name)) << name;
                }
                const bool pageOpen = std::ranges::count(open, kKeptController) == 1;
                EXPECT_EQ(t.Document().Store.GetEditMessageCount(CEditMessageQueues::kLevelEditQueue), pageOpen ? 1 : 0);
            }};
}

const EditsRow kCloseRows[] = {
    CloseRow("the page's OK",
             [](EditsKeptAppTest& t) {
                 t.SelectTab(kKeptController);
                 t.PressOnPage(kKeptPageOk);
             },
             {kKeptPanel}),
    CloseRow("the page's Cancel",
             [](EditsKeptAppTest& t) {
                 t.SelectTab(kKeptController);
                 t.PressOnPage(kKeptPageCancel);
             },
             {kKeptPanel}),
    CloseRow("the panel's OK",
             [](EditsKeptAppTest& t) {
                 t.SelectTab(kKeptPanel);
                 t.PanelOk();
             },
             {kKeptController}),
    CloseRow("the panel's Cancel",
             [](EditsKeptAppTest& t) { t.View().OnEditorCancel(CModelNames::Find("RLP-32")->typeCode, kKeptPanel); },
             {kKeptController}),
    CloseRow("Delete Device", [](EditsKeptAppTest& t) { t.DeletePanel(); }, {kKeptController}),
    CloseRow("Paste",
             [](EditsKeptAppTest& t) {
                 Prompts().AnswerMessage(IDYES);  // "PANELA is open in its tab. ... Paste?"
                 t.PasteCopiedPanel();
             },
             {kKeptController}),
    CloseRow("a new document",
             [](EditsKeptAppTest& t) {
                 Prompts().AnswerMessage(IDNO);  // "Save changes to ...?"
                 ASSERT_TRUE(t.startup->MainFrame()->OnCommand(ID_FILE_NEW));
             },
             {}),
};

// A tab ends the session it holds whichever way it closes.
using TabCloseTest = EditsKeptAppTest;
TEST_P(TabCloseTest, EndsTheSessionItHoldsAndNoOther)
{
    const EditsRow& row = GetParam();
    ASSERT_NO_FATAL_FAILURE(row.steps(*this));
    row.check(*this);
}

INSTANTIATE_TEST_SUITE_P(Closes, TabCloseTest, ::testing::ValuesIn(kCloseRows),
                         [](const ::testing::TestParamInfo<EditsRow>& info) { return "Close" + std::to_string(info.index); });

}  // namespace
}  // namespace velk::test
