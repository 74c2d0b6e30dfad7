// The controller page without its view: the router and level rows with their dialogs (driven
// through the dialogs' windows), the level-delete cascade, loading and storing the page, the
// OK question, the serial ports dialog and the name dialog.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QSpinBox>
#include <QTableWidget>
#include <QTest>
#include <QHeaderView>

#include "ControllerStoreFixture.h"
#include "ControllerTestSupport.h"
#include "PageDialogDriver.h"
#include "panels/Artefacts.h"
#include "support/DialogChecks.h"
#include "controller/PortsEditDlg.h"
#include "controller/QX7EditDlg.h"
#include "controller/QX7NameDlg.h"
#include "controller/EditSessions.h"
#include "controller/QX7PageModel.h"
#include "store/TsxDataStore.h"

namespace velk::test {
namespace {

using Strings = std::vector<std::string>;

// The choices are made by the text shown in the lists, so the defaults here have to match entries
// that the dialog offers.
void FillRouter(CRouterDefWindow& window, const char* name, const char* type = "Data", const char* model = "Quorra 1")
{
    window.NameEdit()->setText(name);
    window.TypeList()->setCurrentText(type);
    window.ModelList()->setCurrentText(model);
}

void FillLevel(CLevelDefineWindow& window, const char* name, const char* router, const char* type = "AES Audio")
{
    window.NameEdit()->setText(name);
    window.TypeList()->setCurrentText(type);
    window.RouterList()->setCurrentText(router);
}

// The texts come in list order, so comparing a column checks the sorting along with the content.
Strings Column(const CRouterRows& rows, int column)
{
    Strings texts;
    for (int row = 0; row < rows.GetCount(); ++row)
        texts.push_back(rows.At(row)[static_cast<size_t>(column)]);
    return texts;
}

Strings Column(const CLevelRows& rows, int column)
{
    Strings texts;
    for (int row = 0; row < rows.GetCount(); ++row)
        texts.push_back(rows.At(row)[static_cast<size_t>(column)]);
    return texts;
}

// The fixture supplies the store and the context on which the page works. A page starts with no
// session, and tests that do not go through a device's tab leave it so and work on the rows
// directly.
class ControllerPageTest : public ControllerStoreFixture {
protected:
    CQX7PageModel page{context};
    CEditSessionList sessions;

    // The device's tab is shown: the page works on its session.
    void ShowTab(const std::string& name) { page.ShowSession(&sessions.Open(name)); }

    // A failed ASSERT leaves this helper but not the test that called it. The rows get refresh on
    // and no disconnect input.
    void AddRouters(std::initializer_list<int> indexes)
    {
        for (int index : indexes)
            ASSERT_EQ(page.Routers.InsertRouterRow({index, "R" + std::to_string(index), "Data", "Quorra 1", 0, 0, 1, -1, -1}), 1);
    }
    // Levels name their router by its text. The list does not check that such a router exists, so
    // tests can add levels to an empty router list.
    void AddLevels(std::initializer_list<int> numbers, const std::string& router = "R1")
    {
        for (int number : numbers)
            ASSERT_EQ(page.Levels.InsertLevelRow(number, "L" + std::to_string(number), "AES Audio", router, "", -1), 1);
    }
};

TEST_F(ControllerPageTest, NewRouterTakesTheLowestFreeIndexAndIsSortedIn)
{
    struct Case {
        std::initializer_list<int> existing;
        Strings indexes;
    };
    // A gap is filled first (1, 2, 4 gives 3), a list without gaps is extended, and numbering
    // starts at 1 for an empty list.
    const Case cases[] = {{{1, 2, 4}, {"1", "2", "3", "4"}}, {{1, 2, 3}, {"1", "2", "3", "4"}}, {{}, {"1"}}};
    for (const Case& c : cases) {
        // The page is shared by the cases, so the rows of the case before must go first.
        page.Routers.DeleteAllRows();
        AddRouters(c.existing);
        // The answer is set before the page opens the dialog, because OnAddRouter does not return
        // until the dialog has closed. The function fills the window without pressing OK; the
        // driver does that afterwards.
        AnswerRouterDialog([](CRouterDefWindow& window) { FillRouter(window, "NEW", "HD Video", "Quorra 2"); });
        page.Changed = 0;
        page.OnAddRouter();
        EXPECT_EQ(Column(page.Routers, CRouterRows::kIndex), c.indexes);
        // The new row stays selected at the place where sorting put it, which is not always the
        // end of the list.
        const int added = page.Routers.Selected();
        ASSERT_GE(added, 0);
        EXPECT_EQ(page.Routers.At(added)[CRouterRows::kName], "NEW");
        EXPECT_EQ(page.Routers.At(added)[CRouterRows::kType], "HD Video");
        EXPECT_EQ(page.Routers.At(added)[CRouterRows::kRefresh], "On");  // a new router refreshes
        EXPECT_EQ(page.Changed, 1);
    }
}

TEST_F(ControllerPageTest, RouterDialogRefusesEachFaultInTurn)
{
    AddRouters({1});
    AnswerRouterDialog([](CRouterDefWindow& window) {
        // The lists are set to no choice so that the faults of a missing type and a missing model
        // can arise.
        window.TypeList()->setCurrentIndex(-1);
        window.ModelList()->setCurrentIndex(-1);
        auto ok = [&] { ResultButton(window, IDOK)->click(); };
        ok();  // blank
        window.NameEdit()->setText("A,B");
        ok();
        window.NameEdit()->setText("A\"B");
        ok();
        // R1 is already taken here, but the missing type and model are reported first: the check
        // for a duplicate comes last.
        window.NameEdit()->setText("R1");
        ok();  // no type
        window.TypeList()->setCurrentText("Data");
        ok();  // no model
        window.ModelList()->setCurrentText("Quorra 2");
        ok();  // the name of router 1
        window.NameEdit()->setText("R2");
    });
    // The messages appear while OnAddRouter is still running, so their answers must be waiting
    // beforehand: blank, comma, quote, type, model and duplicate make six.
    for (int i = 0; i < 6; ++i)
        Prompts().AnswerMessage(IDOK);
    page.OnAddRouter();
    // The empty first text stands for the dialog itself; tests that meet only message boxes have
    // no such entry.
    EXPECT_EQ(Prompts().Texts(), (Strings{"", "The Router name can't be blank",
                                          "The Router name can't contain a comma or a double quote",
                                          "The Router name can't contain a comma or a double quote",
                                          "You have to select a Router type", "You have to select a Router model",
                                          "The Router name is duplicated"}));
    EXPECT_EQ(Column(page.Routers, CRouterRows::kName), (Strings{"R1", "R2"}));
}

TEST_F(ControllerPageTest, RenamedRouterCarriesItsLevelsAndADeletedOneLeavesThemWithout)
{
    AddRouters({1, 2});
    AddLevels({1, 2});
    // L3 belongs to the other router and L4 to none. They show that the rename touches only the
    // levels of R1, and that the deletion of R2 touches only L3.
    ASSERT_EQ(page.Levels.InsertLevelRow(3, "L3", "AES Audio", "R2", "", -1), 1);
    ASSERT_EQ(page.Levels.InsertLevelRow(4, "L4", "AES Audio", "", "", -1), 1);

    page.Routers.Select(0);
    // Keeping its own name is accepted; a new name is recorded and followed by the levels.
    AnswerRouterDialog([](CRouterDefWindow& window) {
        EXPECT_EQ(window.IndexEdit()->text(), "1");
        EXPECT_TRUE(window.IndexEdit()->isReadOnly());
        EXPECT_EQ(window.TypeList()->currentText(), "Data");
        EXPECT_FALSE(window.SimulateBox()->isChecked());
        EXPECT_TRUE(window.RefreshBox()->isChecked());
        window.NameEdit()->setText("R2");
        ResultButton(window, IDOK)->click();  // duplicated
        window.NameEdit()->setText("VIDEO");
        window.LevelSpin()->setValue(7);
    });
    Prompts().AnswerMessage(IDOK);
    page.OnEditRouter();
    EXPECT_EQ(Column(page.Routers, CRouterRows::kName), (Strings{"VIDEO", "R2"}));
    EXPECT_EQ(page.Routers.At(0)[CRouterRows::kLevel], "7");
    // Levels hold the router's name, not its index, so a rename that left them alone would cut
    // them off from their router.
    EXPECT_EQ(Column(page.Levels, CLevelRows::kRouter), (Strings{"VIDEO", "VIDEO", "R2", ""}));
    // The recorded name is gone once the levels have followed, so it cannot act on a later edit.
    EXPECT_TRUE(page.Routers.LastEditedRouterName.empty());

    page.Routers.Select(1);
    // No must leave both the row and its selection in place, since the second call asks about R2
    // again without a new selection.
    Prompts().AnswerMessage(IDNO);
    page.OnDeleteRouter();
    Prompts().AnswerMessage(IDYES);
    page.OnDeleteRouter();
    EXPECT_EQ(Prompts().Texts().back(), "Do you want to delete router: R2 ?");
    EXPECT_EQ(Column(page.Routers, CRouterRows::kName), (Strings{"VIDEO"}));
    EXPECT_EQ(Column(page.Levels, CLevelRows::kRouter), (Strings{"VIDEO", "VIDEO", "", ""}));

    // Deleting the selected router leaves nothing selected, which the edit reports instead of
    // opening a dialog.
    Prompts().AnswerMessage(IDOK);
    page.OnEditRouter();  // nothing selected
    EXPECT_EQ(Prompts().Texts().back(), "Select a router first");
}

TEST_F(ControllerPageTest, ListsStopAtSixteenRows)
{
    for (int i = 1; i <= 16; ++i) {
        AddRouters({i});
        AddLevels({i});
    }
    // Two messages are answered and no dialog is prepared: the limit is checked before a dialog
    // would open.
    Prompts().AnswerMessage(IDOK);
    Prompts().AnswerMessage(IDOK);
    page.OnAddRouter();
    page.OnAddLevel();
    EXPECT_EQ(Prompts().Texts(), (Strings{"Already reach the maximum number of routers ( 16 )",
                                          "Already reach the maximum number of levels ( 16 )"}));
    EXPECT_EQ(page.Routers.GetCount(), 16);
    EXPECT_EQ(page.Levels.GetCount(), 16);
}

TEST_F(ControllerPageTest, RowsLoadedTwiceUnderOneNameKeepTheFirstAndOldDiscInputsDoNotReadBack)
{
    ASSERT_EQ(page.Routers.InsertRouterRow({3, "A", "Data", "Quorra 1", 2, 1, 0, 5, 6}), 1);
    // The name alone decides: index 4 is free, but a second A is refused with 0 and the first row
    // stays.
    EXPECT_EQ(page.Routers.InsertRouterRow({4, "A", "Data", "Quorra 1", 2, 1, 0, 5, 6}), 0);
    RouterConfigData router;
    ASSERT_TRUE(page.Routers.ReadRouterRow(0, router));
    EXPECT_EQ(router.routerIndex, 3);
    EXPECT_EQ(router.simulate, 1);
    // The row was given 5 and 6, but the list does not hand them back, so a router read from the
    // page carries -1 for both.
    EXPECT_EQ(router.discInput, -1);
    EXPECT_EQ(router.mmDiscOutput, -1);

    ASSERT_EQ(page.Levels.InsertLevelRow(2, "V", "Red", "A", "   5,2", -1), 1);
    EXPECT_EQ(page.Levels.InsertLevelRow(3, "V", "Red", "A", "", 4), 0);
    // Leading blanks are dropped and the order of the numbers is kept as loaded. The refused
    // second V, with disconnect input 4, leaves this row as it was.
    EXPECT_EQ(page.Levels.At(0)[CLevelRows::kFollow], "5,2");
    EXPECT_EQ(page.Levels.At(0)[CLevelRows::kSignalType], "2");
    EXPECT_EQ(page.Levels.At(0)[CLevelRows::kDiscInput], "");
}

TEST_F(ControllerPageTest, NewLevelGetsTheFreeNumberAndItsFollowLevelsFromTheTicks)
{
    AddRouters({1, 2});
    AddLevels({1, 2, 5});
    page.Changed = 0;
    AnswerLevelDialog([](CLevelDefineWindow& window) {
        EXPECT_EQ(window.RouterList()->count(), 2);
        EXPECT_EQ(window.RouterList()->currentIndex(), -1);
        ASSERT_EQ(window.FollowList()->count(), 3);
        // Level 5 is ticked before level 2, yet the text becomes "2,5": it is built in list order,
        // not in the order of the ticks.
        window.FollowList()->item(2)->setCheckState(Qt::Checked);  // level 5
        window.FollowList()->item(1)->setCheckState(Qt::Checked);  // level 2
        FillLevel(window, "NEW", "R2");
        window.DiscEdit()->setText("12");
    });
    page.OnAddLevel();
    EXPECT_EQ(Column(page.Levels, CLevelRows::kIndex), (Strings{"1", "2", "3", "5"}));
    const CLevelRows::Row& added = page.Levels.At(2);
    EXPECT_EQ(added, (CLevelRows::Row{"3", "NEW", "AES Audio", "3", "R2", "2,5", "12"}));
    // This field is the number of levels, not the highest level number: 1, 2, 3 and 5 make 4.
    EXPECT_EQ(page.Fields[CQX7PageModel::kMaxLevels], "4");
    EXPECT_EQ(page.Changed, 1);

    // Editing level 3: its own item is disabled; an ascending follow text ticks all it names.
    page.Levels.Select(2);
    AnswerLevelDialog([](CLevelDefineWindow& window) {
        // Item 2 is level 3 itself, since the items follow the sorted list. Without flags it
        // cannot be ticked, so a level cannot be made to follow itself.
        EXPECT_EQ(window.FollowList()->item(2)->flags(), Qt::NoItemFlags);
        EXPECT_EQ(window.FollowList()->item(1)->checkState(), Qt::Checked);
        EXPECT_EQ(window.FollowList()->item(3)->checkState(), Qt::Checked);
        EXPECT_EQ(window.RouterList()->currentText(), "R2");
        // Level 2 stays ticked, so the follow text shrinks from "2,5" to "2".
        window.FollowList()->item(3)->setCheckState(Qt::Unchecked);
    });
    page.OnEditLevel();
    EXPECT_EQ(page.Levels.At(2)[CLevelRows::kFollow], "2");
}

TEST_F(ControllerPageTest, FollowTextOutOfListOrderTicksOnlyItsAscendingPart)
{
    AddLevels({1, 2, 5});
    // The dialog's data works without a window, but it needs the level list and the follow text
    // before the ticks are filled.
    CLevelDefineDlg dialog;
    dialog.Levels = &page.Levels;
    dialog.FollowText = "5,2";
    dialog.FillFollowLevels();
    // The ticks come out as from one pass down the list. The pass looks for 5 first and goes by
    // level 2 on the way, so the 2 that follows in the text is not found any more.
    EXPECT_EQ(dialog.TickedFollowText(), "5");
    dialog.FollowText = "1,5";
    dialog.FillFollowLevels();
    EXPECT_EQ(dialog.TickedFollowText(), "1,5");
}

TEST_F(ControllerPageTest, LevelDialogRefusesEachFaultInTurn)
{
    // The router list of the dialog is filled from the page, so R1 must exist for the last fault
    // but one to be cleared.
    AddRouters({1});
    AddLevels({1});
    AnswerLevelDialog([](CLevelDefineWindow& window) {
        auto ok = [&] { ResultButton(window, IDOK)->click(); };
        ok();
        window.NameEdit()->setText("X,Y");
        ok();
        // L1 is a duplicate from here on, but that is reported only after the type and the router
        // are chosen.
        window.NameEdit()->setText("L1");
        ok();
        window.TypeList()->setCurrentText("Red");
        ok();
        window.RouterList()->setCurrentText("R1");
        ok();
        window.NameEdit()->setText("L2");
    });
    for (int i = 0; i < 5; ++i)
        Prompts().AnswerMessage(IDOK);
    page.OnAddLevel();
    EXPECT_EQ(Prompts().Texts(),
              (Strings{"", "The Level name can't be blank", "The Level name can't contain a comma or a double quote",
                       "You have to select a Level type", "You have to select a Router", "The Level name is duplicated"}));
    EXPECT_EQ(Column(page.Levels, CLevelRows::kName), (Strings{"L1", "L2"}));
}

// A level deleted on the page reaches the follow levels at once, and the pools and custom
// status when the page stores: there they are made on the rows as stored, so the page rewrites
// no row that another writer changed meanwhile.
TEST_F(ControllerPageTest, DeletingALevelReachesFollowLevelsPoolsCustomStatusAndTheQueue)
{
    // The deletion has to reach the stored device as well, so this test needs a controller in the
    // store and its tab shown.
    AddController("QX7");
    ShowTab("QX7");
    ASSERT_EQ(page.LoadDevice("QX7", CVelkEditor::kLoadStored), 1);
    AddRouters({1});
    AddLevels({1});
    ASSERT_EQ(page.Levels.InsertLevelRow(2, "L2", "AES Audio", "R1", "", -1), 1);
    ASSERT_EQ(page.Levels.InsertLevelRow(3, "L3", "AES Audio", "R1", "2,3", -1), 1);
    // The three levels are saved before the tables are filled, so the changes checked after the
    // next save come from the deletion.
    ASSERT_EQ(page.OnSave(), 1);
    poolentry* pool = page.Model().TiePools.GetPool(0);
    pool->name = "P1";
    pool->index = 1;
    // Bit 0 is level 1: 0x0007 covers levels 1 to 3 and 0x0006 covers levels 2 and 3. Without
    // level 2, which is bit 1, they become 0x0005 and 0x0004.
    pool->fromDstLevels = 0x0007;
    pool->toSrcLevels = 0x0006;
    page.Model().Sources.AddDevice(Device(4, "CAM 4", "C4", -1, -1));
    page.Model().Destinations.AddDevice(Device(4, "MON 4", "M4", -1, -1));
    CustomStatus status;
    status.deviceIndex = 4;
    page.Model().SetCustomStatus(status, CQX7Editor::kSourceTable);
    page.Model().SetCustomStatus(status, CQX7Editor::kDestTable);

    page.Levels.Select(1);
    Prompts().AnswerMessage(IDYES);
    page.OnDeleteLevel();
    EXPECT_EQ(Prompts().Texts(), (Strings{"Do you want to delete level: L2 ?"}));
    // L3 followed "2,3" and keeps "3". The numbers of the remaining levels do not move up.
    EXPECT_EQ(Column(page.Levels, CLevelRows::kFollow), (Strings{"", "3"}));
    EXPECT_EQ(page.Model().TiePools.GetPool(0)->fromDstLevels, 0x0007) << "stored first";
    EXPECT_EQ(page.Fields[CQX7PageModel::kMaxLevels], "2");
    // The message is what carries the deletion to the next save. It holds the level's number and
    // its name, since the row itself is gone from the list.
    ASSERT_EQ(store.GetEditMessageCount(2), 1);
    edit_message message;
    ASSERT_EQ(store.GetEditMessage(2, 0, message), 1);
    EXPECT_EQ(message.kind, 7);
    EXPECT_EQ(message.number1, 2);
    EXPECT_EQ(message.text, "L2");

    ASSERT_EQ(page.OnSave(), 1);
    // The pool is asked for again because the earlier pointer was taken before the save.
    pool = page.Model().TiePools.GetPool(0);
    EXPECT_EQ(pool->fromDstLevels, 0x0005);
    EXPECT_EQ(pool->toSrcLevels, 0x0004);
    const CustomStatus& src = page.Model().SrcCustomStatus[0];
    // Source flags go by level number: levels 1 and 3 remain, so slot 1 is -1 and the mask is
    // 0x0005.
    EXPECT_EQ((std::vector<int32_t>(src.levelFlags.begin(), src.levelFlags.begin() + 4)),
              (std::vector<int32_t>{1, -1, 1, -1}));
    EXPECT_EQ(src.levelMask, 0x0005);
    const CustomStatus& dst = page.Model().DstCustomStatus[0];
    // The destination flags are filled from the front instead: two levels are left, so the first
    // two slots are set, whatever the numbers of those levels.
    EXPECT_EQ((std::vector<int32_t>(dst.levelFlags.begin(), dst.levelFlags.begin() + 3)), (std::vector<int32_t>{1, 1, -1}));

    // The deletion reaches the catalogues when the page is saved, and the queue empties.
    CSrcDestDeviceDef device = Device(0, "CAM 1", "C1", -1, -1);
    // Slot 1 is level 2, so this is the value that the replayed deletion must clear.
    device.levels[1] = 40;
    page.LoadDevice("QX7", CVelkEditor::kLoadStored);
    // A page read afresh replays nothing of an earlier page's queue; this one deletes L2 again.
    EXPECT_EQ(store.GetEditMessageCount(2), 0);
    store.QueueEditMessage(2, message);
    // The device is added after the load, so it is in the model that the save works on.
    page.Model().Sources.AddDevice(device);
    page.Levels.DeleteAllRows();
    page.OnSave();
    EXPECT_EQ(page.Model().Sources.GetDevice(0)->levels[1], -1);
    EXPECT_EQ(store.GetEditMessageCount(2), 0);
}

TEST_F(ControllerPageTest, AddingALevelRebuildsSourceCustomStatus)
{
    AddController("QX7");
    ShowTab("QX7");
    ASSERT_EQ(page.LoadDevice("QX7", CVelkEditor::kLoadStored), 1);
    AddRouters({1});
    AddLevels({1});
    // With L1 already stored, L2 is the one level that is new to the second save.
    ASSERT_EQ(page.OnSave(), 1);
    page.Model().Sources.AddDevice(Device(2, "CAM 2", "C2", -1, -1));
    CustomStatus row;
    row.deviceIndex = 2;
    row.levelFlags[0] = 1;
    row.names8[0] = "KEEP";
    // Level 2 does not exist yet, and its slot still holds names. They must not turn up under the
    // level that is about to take this number.
    row.names8[1] = "DROP";
    row.names4[1] = "DR";
    page.Model().SetCustomStatus(row, CQX7Editor::kSourceTable);
    AnswerLevelDialog([](CLevelDefineWindow& window) { FillLevel(window, "L2", "R1"); });
    page.OnAddLevel();
    // Adding the level changes the page's list, while the custom status waits for the save.
    EXPECT_EQ(page.Model().SrcCustomStatus[0].names8[1], "DROP") << "stored first";
    ASSERT_EQ(page.OnSave(), 1);
    const CustomStatus& rebuilt = page.Model().SrcCustomStatus[0];
    EXPECT_EQ(rebuilt.names8[0], "KEEP");
    EXPECT_EQ(rebuilt.names8[1], "");
    EXPECT_EQ(rebuilt.names4[1], "");
    // The new level is switched on for the source: the flags of levels 1 and 2 make the mask
    // 0x0003, and level 3 stays at -1.
    EXPECT_EQ(rebuilt.levelFlags[1], 1);
    EXPECT_EQ(rebuilt.levelFlags[2], -1);
    EXPECT_EQ(rebuilt.levelMask, 0x0003);
}

TEST_F(ControllerPageTest, OkAsksAboutLevelsWithoutRouter)
{
    AddController("QX7");
    ASSERT_EQ(page.LoadDevice("QX7", CVelkEditor::kLoadStored), 1);
    AddRouters({1});
    // An empty name stands for no router. Two such levels are counted in the question, while a
    // single one is named in it.
    AddLevels({1, 2}, "");
    AddLevels({3});

    // No turns OK into a cancel, and that has to happen before a write reaches the store.
    Prompts().AnswerMessage(IDNO);
    EXPECT_EQ(page.OnOK(), IDCANCEL);
    EXPECT_EQ(Prompts().Texts(), (Strings{" 2 Levels don't have a router assigned. Do you want to save them anyway?"}));
    EXPECT_EQ(Stored("QX7"), "");  // nothing stored

    page.Levels.DeleteAllRows();
    AddLevels({1}, "");
    AddLevels({2});
    Prompts().AnswerMessage(IDYES);
    EXPECT_EQ(page.OnOK(), IDOK);
    EXPECT_EQ(Prompts().Texts().back(), "Level L1 doesn't have a router assigned. Do you want to save it anyway?");
    // A second editor reads the device back, so the checks see what was stored and not what the
    // page holds.
    CQX7Editor stored(context);
    ASSERT_EQ(stored.LoadByName("QX7"), 1);
    EXPECT_EQ(stored.GetRouterCount(), 1);
    ASSERT_EQ(stored.GetLevelCount(), 2);
    LevelConfigData level;
    stored.GetLevelAt(1, level);
    // The page names the router and the store holds its index as text: position 1 is L2, whose R1
    // is stored as 1.
    EXPECT_EQ(conftext::DecimalOr(level.routerIndex, 0), 1);
}

TEST_F(ControllerPageTest, FieldsReadBackAsNumbersAndAnEmptyOneAsMinusOne)
{
    page.Model().SetMaxInputs(64);
    page.FillFromModel();
    EXPECT_EQ(page.Fields[CQX7PageModel::kMaxInputs], "64");
    EXPECT_EQ(page.Fields[CQX7PageModel::kDiscInput], "4095");
    page.Changed = 0;
    // An empty field and -1 stand for each other in both directions: the copy turns the blank into
    // -1, and filling the page again shows -1 as a blank and not as a number.
    page.Fields[CQX7PageModel::kMaxInputs] = "";
    page.Fields[CQX7PageModel::kPartylinePanels] = "9";
    page.CopyPageToModel();
    EXPECT_EQ(page.Model().GetMaxInputs(), -1);
    EXPECT_EQ(page.Model().GetPartylinePanels(), 9);
    EXPECT_EQ(page.Changed, 1);
    page.FillFromModel();
    EXPECT_EQ(page.Fields[CQX7PageModel::kMaxInputs], "");
}

TEST_F(ControllerPageTest, LoadTakesTheEditCopyFirstAndReportsOnlyWhenNothingCouldBeRead)
{
    AddController("QX7");
    // The stored copy is written by another editor, so the page can know the 10 only by loading
    // it.
    CQX7Editor stored(context);
    stored.SetMaxInputs(10);
    ASSERT_EQ(stored.SaveToDataStore("QX7"), 1);
    ShowTab("QX7");

    // No edit copy: the stored copy, whatever the mode.
    for (int mode : {CVelkEditor::kLoadEditCopy, CVelkEditor::kLoadStored, CVelkEditor::kLoadForSend}) {
        // The field is cleared so that a value left by the round before cannot pass for a loaded
        // one.
        page.Fields[CQX7PageModel::kMaxInputs].clear();
        EXPECT_EQ(page.LoadDevice("QX7", mode), 1) << mode;
        EXPECT_EQ(page.Fields[CQX7PageModel::kMaxInputs], "10") << mode;
    }

    // Leaving the tab keeps the page in the edit copy; selecting the tab again takes it and
    // leaves none behind.
    page.Fields[CQX7PageModel::kMaxInputs] = "20";
    ASSERT_EQ(page.SaveEditCopy("QX7"), 1);
    // The edit copy is a device of its own, under the name padded with underscores and closed by a
    // dollar sign. It carries the type, family and model of a controller.
    EXPECT_EQ(store.GetDeviceType("QX7____________$"), 1);
    EXPECT_EQ(store.GetDeviceFamily("QX7____________$"), 1);
    EXPECT_EQ(store.GetDeviceModel("QX7____________$"), "QX7-REV-02");
    // Three values tell the sources apart: 10 is stored, 20 is in the edit copy and 30 is on the
    // page alone.
    page.Fields[CQX7PageModel::kMaxInputs] = "30";
    EXPECT_EQ(page.LoadDevice("QX7", CVelkEditor::kLoadEditCopy), 1);
    EXPECT_EQ(page.Fields[CQX7PageModel::kMaxInputs], "20");
    EXPECT_FALSE(Exists("QX7____________$"));

    // Neither copy: reported, and the page shows the model as it was.
    Prompts().AnswerMessage(IDOK);
    EXPECT_EQ(page.LoadDevice("NONE", CVelkEditor::kLoadEditCopy), 0);
    EXPECT_EQ(Prompts().Texts(), (Strings{"Data could not be loaded for device NONE"}));
    // A failed load must not blank the page, so the 20 from the load before is still shown.
    EXPECT_EQ(page.Fields[CQX7PageModel::kMaxInputs], "20");
}

TEST_F(ControllerPageTest, AFailedEditCopyIsShown)
{
    AddController("QX7");
    const CEditSession session("QX7");
    Prompts().AnswerMessage(IDOK);
    // The function passed in stands for the writing of the copy, and its 0 means that nothing was
    // written. KeepEdits has to pass the failure on as well as show it, so that the caller can
    // tell the edits were not kept.
    EXPECT_EQ(session.KeepEdits(store, CQX7PageModel::kControllerModel, [](const std::string&) { return 0; }), 0);
    EXPECT_EQ(Prompts().Texts(), (Strings{"The edits of device QX7 could not be kept in its edit copy"}));
}

TEST_F(ControllerPageTest, OldStoreUpgradePutsTheRoutersDiscInputsIntoTheirLevels)
{
    AddController("QX7");
    CQX7Editor stored(context);
    stored.AddRouter({1, "A", "Data", "Quorra 1", 0, 0, 1, 77, -1});
    // L1 is on router 1 and L2 is on none, so only L1 may receive the 77.
    stored.AddLevel({1, "L1", "Red", 1, "1", "", -1});
    stored.AddLevel({2, "L2", "Red", 2, "", "", -1});
    // The rendered text does not carry the router's disconnect input, so the column is put in by
    // hand.
    std::string text = Render(stored);
    // An old text carries the disconnect input as the router row's eighth column.
    const size_t row = text.find("\"A\"");
    ASSERT_NE(row, std::string::npos);
    // The search starts at the router's name, so the value is added to the end of that same line.
    const size_t end = text.find('\n', row);
    text.insert(end, ",   77");
    ASSERT_EQ(store.WriteDeviceData("QX7", text), 1);

    page.LoadDevice("QX7", CVelkEditor::kLoadStored);
    page.Changed = 0;
    Prompts().AnswerMessage(IDYES);
    // The question is asked after the load, because it depends on what the router rows brought
    // with them. Yes sets the flag and marks the page as changed.
    page.OfferDiscInputUpgrade();
    EXPECT_EQ(page.LegacyFlag, 1);
    EXPECT_EQ(Column(page.Levels, CLevelRows::kDiscInput), (Strings{"77", ""}));
    EXPECT_EQ(page.Changed, 1);
}

TEST_F(ControllerPageTest, CataloguesAreNeededBeforeSalvosAndTieLines)
{
    AddController("QX7");
    CQX7Editor stored(context);
    stored.Destinations.AddDevice(Device(0, "MON 1", "M1", -1, -1));
    ASSERT_EQ(stored.SaveToDataStore("QX7"), 1);
    int opened = 0;
    // The comma counts the call and still returns IDOK. The count must stay 0, since a message
    // alone would not show that the editor was kept shut.
    page.SetTieLinesEditor([&](TieLinesRequest&) { return ++opened, IDOK; });
    Prompts().AnswerMessage(IDOK);
    Prompts().AnswerMessage(IDOK);
    page.OnSalvos();
    page.OnTieLines();
    EXPECT_EQ(Prompts().Texts(), (Strings{"Please Configure Sources and Destinations before trying to configure Salvos",
                                          "Please Configure Sources and Destinations before trying to configure Tielines"}));
    EXPECT_EQ(opened, 0);

    stored.Sources.AddDevice(Device(0, "CAM 1", "C1", -1, -1));
    // The page has not loaded the device in this test. The save alone is enough for the next call
    // to find both catalogues.
    ASSERT_EQ(stored.SaveToDataStore("QX7"), 1);
    page.Fields[CQX7PageModel::kMaxInputs] = "64";
    page.Fields[CQX7PageModel::kMaxOutputs] = "x";
    page.SetTieLinesEditor([&](TieLinesRequest& request) {
        EXPECT_EQ(request.maxInputs, 64);
        // A field that does not read as a number is handed over as 0.
        EXPECT_EQ(request.maxOutputs, 0);
        // The request refers to the page's own level list and not to a copy, so the editor sees
        // the rows as they stand on the page.
        EXPECT_EQ(&request.levels, &page.Levels);
        // What the editor leaves in the request goes into the model after IDOK.
        request.maxTieLines = 300;
        request.maxSearch = 4;
        return IDOK;
    });
    page.OnTieLines();
    EXPECT_EQ(page.Model().GetMaxTieLines(), 300);
    EXPECT_EQ(page.Model().GetMaxSearch(), 4);
}

TEST_F(ControllerPageTest, CreatedControllerIsTypeOneFamilyOne)
{
    EXPECT_EQ(CQX7PageModel::CreateControllerDevice(store, "MAIN"), 1);
    EXPECT_EQ(store.GetDeviceType("MAIN"), 1);
    EXPECT_EQ(store.GetDeviceFamily("MAIN"), 1);
    EXPECT_EQ(store.GetDeviceModel("MAIN"), "QX7-REV-02");
    CQX7Editor finder(context);
    // The controller is found without being told its name, so the type, family and model written
    // at creation have to suit that search.
    EXPECT_EQ(finder.FindControllerName(), "MAIN");
    // The name has 22 characters and is refused with 0.
    EXPECT_EQ(CQX7PageModel::CreateControllerDevice(store, "A NAME OF MORE THAN 16"), 0);
}

TEST_F(ControllerPageTest, PageWidgetWritesThroughAndItsKeysActOnTheFocusedList)
{
    AddRouters({1});
    AddLevels({1, 2});
    // The widget is made after the rows are added, so its lists show them from the start.
    CQX7PageWidget widget(page, nullptr);
    ASSERT_EQ(widget.LevelList()->rowCount(), 2);
    EXPECT_EQ(widget.RouterList()->horizontalHeaderItem(2)->text(), "Router Type       ");
    // Setting the text reaches the page at once, with no separate step to copy it over.
    widget.FieldEdit(CQX7PageModel::kPartylinePanels)->setText("12");
    EXPECT_EQ(page.Fields[CQX7PageModel::kPartylinePanels], "12");

    // Ctrl+D in an edit is the edit's own key.
    QKeyEvent inField(QEvent::KeyPress, Qt::Key_D, Qt::ControlModifier, "d");
    // sendEvent handles the key before it returns, so the effect can be checked on the next line.
    QCoreApplication::sendEvent(widget.FieldEdit(CQX7PageModel::kPartylinePanels), &inField);
    EXPECT_EQ(Prompts().Texts(), Strings{});

    // The key acts on the selected row of the list that receives it; row 1 is L2.
    widget.LevelList()->selectRow(1);
    Prompts().AnswerMessage(IDYES);
    QKeyEvent inList(QEvent::KeyPress, Qt::Key_D, Qt::ControlModifier, "d");
    QCoreApplication::sendEvent(widget.LevelList(), &inList);
    EXPECT_EQ(Prompts().Texts(), (Strings{"Do you want to delete level: L2 ?"}));
    EXPECT_EQ(widget.LevelList()->rowCount(), 1);
    EXPECT_EQ(widget.FieldEdit(CQX7PageModel::kMaxLevels)->text(), "1");

    Prompts().AnswerMessage(IDOK);
    QKeyEvent insert(QEvent::KeyPress, Qt::Key_Insert, Qt::NoModifier);
    widget.RouterList()->selectRow(0);
    // The page holds one router already, so these fifteen bring it to the limit of 16. Insert then
    // meets the message and opens no dialog.
    for (int i = 2; i <= 16; ++i)
        AddRouters({i});
    QCoreApplication::sendEvent(widget.RouterList(), &insert);
    EXPECT_EQ(Prompts().Texts().back(), "Already reach the maximum number of routers ( 16 )");
}

// ---------------------------------------------------------------------------------------------
// Serial ports and the name dialog

Strings ListRow(const QTableWidget& list, int row)
{
    Strings cells;
    // item() gives null for a cell that was not filled, so this helper can be used only on lists
    // whose cells are all set.
    for (int column = 0; column < list.columnCount(); ++column)
        cells.push_back(list.item(row, column)->text().toStdString());
    return cells;
}

TEST(PortsEditDlg, FreshPortsRoundTripAndOnlyOkOrSaveStore)
{
    CSerialPorts ports;
    ports.SetDefaults();
    // The list turns this code into "Disabled", and saving the list writes OFF back in its place.
    ports.GetPort(5)->protocol = "XYZ";  // an unknown code shows as disabled
    CPortsEditDlg dialog;
    dialog.Ports = &ports;
    {
        CPortsEditWindow window(dialog);
        EXPECT_EQ(window.windowTitle(), "Configure Serial Ports");
        ASSERT_EQ(window.PortList()->rowCount(), 6);
        EXPECT_EQ(ListRow(*window.PortList(), 0), (Strings{"1", "WBP1 Numeric", "19200", "8", "None", "1"}));
        EXPECT_EQ(ListRow(*window.PortList(), 4)[1], "Disabled");
        // Calling the signal stands for a click. Rows count from 0 and ports from 1, so row 2 is
        // port 3.
        window.PortList()->cellClicked(2, 0);
        EXPECT_EQ(window.PortNumber()->text(), "3");
        window.Choice(CPortsEditDlg::kProtocol)->setCurrentText("Disabled");
        window.Choice(CPortsEditDlg::kBaud)->setCurrentText("9600");
        // A choice goes into the selected row at once, before OK, while the ports themselves wait.
        EXPECT_EQ(ListRow(*window.PortList(), 2), (Strings{"3", "Disabled", "9600", "8", "None", "1"}));
        window.reject();  // Cancel: nothing stored
    }
    EXPECT_EQ(ports.GetPort(3)->protocol, "WBP1n");
    {
        CPortsEditWindow window(dialog);
        window.PortList()->cellClicked(2, 0);
        window.Choice(CPortsEditDlg::kProtocol)->setCurrentText("Disabled");
        // Moving to another row must keep the choice made for row 2, as both are checked after OK.
        window.PortList()->cellClicked(0, 0);
        window.Choice(CPortsEditDlg::kParity)->setCurrentText("Odd");
        ResultButton(window, IDOK)->click();
        EXPECT_EQ(window.result(), QDialog::Accepted);
    }
    EXPECT_EQ(ports.GetPort(3)->protocol, "OFF");
    EXPECT_EQ(ports.GetPort(1)->parity, "Odd");
    EXPECT_EQ(ports.GetPort(2)->protocol, "WBP1n");
    // OK writes the untouched rows too, so the unknown code of port 5 is replaced by OFF while its
    // baud rate stays.
    EXPECT_EQ(ports.GetPort(5)->protocol, "OFF");
    EXPECT_EQ(ports.GetPort(5)->baudRate, "19200");
}

TEST(PortsEditDlg, PortsEndAtTheFirstEmptyBaudAndTheRestGetDefaults)
{
    CSerialPorts ports;
    ports.SetDefaults();
    ports.GetPort(2)->baudRate = "9600";
    // The empty baud rate at port 3 ends the list after two rows, so port 4 is not shown although
    // it has settings of its own.
    ports.GetPort(3)->baudRate = "";
    ports.GetPort(4)->protocol = "WBP1i";
    CPortsEditDlg dialog;
    dialog.Ports = &ports;
    CPortsEditWindow window(dialog);
    EXPECT_EQ(window.PortList()->rowCount(), 2);
    window.OnSave();
    EXPECT_EQ(ports.GetPort(2)->baudRate, "9600");
    EXPECT_EQ(ports.GetPort(3)->baudRate, "19200");
    // The ports behind the end are set back to their defaults on saving, so the WBP1i given to
    // port 4 is lost.
    EXPECT_EQ(ports.GetPort(4)->protocol, "WBP1n");
}

TEST(QX7NameDlg, BlankNameIsRefusedAndALeadingBlankKept)
{
    CQX7NameDlg dialog;
    CQX7NameWindow window(dialog);
    EXPECT_EQ(window.windowTitle(), "QX-7 Device Name");
    EXPECT_EQ(window.NameEdit()->maxLength(), 20);
    // Blanks alone count as an empty name, though a name that starts with a blank is taken as
    // typed.
    window.NameEdit()->setText("   ");
    Prompts().AnswerMessage(IDOK);
    ResultButton(window, IDOK)->click();
    EXPECT_EQ(Prompts().Texts(), (Strings{"QX-7 Name cannot be blank"}));
    EXPECT_NE(window.result(), QDialog::Accepted);
    window.NameEdit()->setText(" MAIN");
    ResultButton(window, IDOK)->click();
    EXPECT_EQ(window.result(), QDialog::Accepted);
    EXPECT_EQ(dialog.Name, " MAIN");
}

// The serial ports at the dialog's first size: all six ports and every title whole, nothing to
// scroll, the titles in one style with a row selected. The picture is kept for a person.
TEST(PortsEditDlg, FirstSizeShowsEveryPortAndWholeTitles)
{
    CSerialPorts ports;
    ports.SetDefaults();
    CPortsEditDlg dialog;
    dialog.Ports = &ports;
    CPortsEditWindow window(dialog);
    window.show();
    // Sizes and positions are measured below, and they hold only once the window is on the screen.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    QTableWidget& list = *window.PortList();
    ASSERT_EQ(list.rowCount(), 6);
    ExpectTitlesWhole(list, "Configure Serial Ports");
    // Rows run downwards, so with the last row inside the viewport the ones above it need no
    // scrolling either.
    EXPECT_LE(list.visualItemRect(list.item(5, 0)).bottom(), list.viewport()->height()) << "the sixth port in view";
    // These are least widths, as a column may be wider to show its title whole.
    for (int column = 0; column < list.columnCount(); ++column)
        EXPECT_GE(list.columnWidth(column), std::vector<int>({61, 90, 90, 80, 80, 80})[static_cast<size_t>(column)]);
    EXPECT_TRUE(SaveArtefact(window, "serial-ports.png"));
}

// The page's dialogs as a window manager gets them, and their read-only fields.
TEST_F(ControllerPageTest, DialogsHaveACloseBoxOnlyAFixedSizeAndReadOnlyFieldsThatLookIt)
{
    AddRouters({1});
    AddLevels({1});
    CSerialPorts ports;
    ports.SetDefaults();
    CPortsEditDlg portsData;
    portsData.Ports = &ports;
    // The data objects come before the windows that refer to them, so they outlive those windows
    // at the end of the test.
    CRouterDefDlg routerData;
    routerData.Index = "1";
    CLevelDefineDlg levelData;
    levelData.Index = "2";
    CQX7NameDlg nameData;
    CRouterDefWindow router(routerData);
    CLevelDefineWindow level(levelData);
    CPortsEditWindow portsWindow(portsData);
    CQX7NameWindow name(nameData);
    // The number is how many read-only fields the dialog has: the router and level dialogs show
    // their index, the other two have none.
    const std::vector<std::pair<QDialog*, int>> dialogs = {
        {&router, 1}, {&level, 1}, {&portsWindow, 0}, {&name, 0}};
    for (const auto& [dialog, readOnly] : dialogs) {
        const std::string title = dialog->windowTitle().toStdString();
        ExpectDialogFrame(*dialog, title);
        EXPECT_EQ(ExpectReadOnlyFields(*dialog, title), readOnly) << title;
    }
    EXPECT_EQ(router.IndexEdit()->text(), "1");
    // The page itself: "Max Levels" is only shown, and its lists keep one title style.
    CQX7PageWidget widget(page, nullptr);
    ExpectReadOnlyField(*widget.FieldEdit(CQX7PageModel::kMaxLevels), "Max Levels");
    // With highlighting on, selecting a row would change the style of the titles.
    EXPECT_FALSE(widget.RouterList()->horizontalHeader()->highlightSections());
    EXPECT_FALSE(widget.LevelList()->horizontalHeader()->highlightSections());
}

}  // namespace
}  // namespace velk::test
