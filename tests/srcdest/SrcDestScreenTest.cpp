#include <algorithm>
#include <string>
#include <vector>

#include <QApplication>
#include <QHeaderView>
#include <QScrollBar>
#include <QStyledItemDelegate>
#include <QKeyEvent>
#include <QPainter>
#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

#include "app/WindowInput.h"
#include "controller/VButton.h"
#include "panels/Artefacts.h"
#include "srcdest/DeviceListCtrl.h"
#include "srcdest/DeviceListModel.h"
#include "srcdest/SrcDestFixture.h"
#include "srcdest/SrcDestQtDialogs.h"
#include "support/ScriptedPrompt.h"

namespace {

using velk::test::Prompts;

// The working view as the editor sees it: a window that hands its painter to the editor.
class FakeHost : public QWidget, public CEditorHost {
public:
    CHostedEditor* editor = nullptr;

    QWidget* HostWidget() override { return this; }
    void InvalidateRect(const QRect& area) override { update(area); }
    void SetCurrentDevice(int, const std::string&) override {}
    CAuxGridTable* GetAuxGrid(AuxGrid, int) override { return nullptr; }
    void RefreshView(const std::string&) override { update(); }
    void EditorOk(int, const std::string&) override {}
    void OnEditorCancel(int, const std::string&) override {}
    void OnQuit(int, const std::string&) override {}
    void OnProgExit(int, const std::string&) override {}
    void ToggleLogicalPhysical(int, const std::string&) override {}
    void ToggleMarking(int, const std::string&) override {}
    void EditorProgram(int, const std::string&) override {}
    void SelectTemplate(int, const std::string&) override {}
    void EditorVerify(int, const std::string&) override {}
    void EditorAddDevice(int, const std::string&) override {}
    void EditorAddGroup(int, const std::string&) override {}
    void EditorReplicate(int, const std::string&) override {}
    void EditorEditDevice(int, const std::string&) override {}
    void EditorGroupDelete(int, const std::string&) override {}
    void EditorDelete(int code, const std::string&) override { editor->OnDeleteDevice(code); }
    void EditorStore(int, const std::string&) override {}
    void EditorEditGroupNames(int) override {}
    void EditorCustomStatus(int) override {}
    void EditorValidate4CharNames(int) override {}
    bool OnCommand(int) override { return false; }
    void OnStripButtonRClick(int) override {}
    void OnStripButtonDblClk(int) override {}
    void SetOkInProgress(int) override {}
    void SetCancelInProgress(int) override {}
    void RaiseRedrawFlag() override {}
    void ActivateSelectedTab(int) override {}

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.fillRect(rect(), Qt::white);
        if (editor)
            editor->DrawPanel(painter, *this);
    }
};

// The list widget alone, over a plain model: it tells what is asked of it through its signals
// and does nothing of it by itself, but for putting an edited text into the model and showing
// the cell as the listeners left it.
TEST(DeviceListCtrl, TellsWhatIsAskedAndShowsTheCellAsTheListenerLeftIt)
{
    CDeviceListModel model;
    model.SetListType(CDeviceListModel::kSourceList);
    model.SetLevelColumns({{1, "VID"}});
    for (const char* name : {"CAM 2", "CAM 1"}) {
        CDeviceListModel::RowValues values;
        values.levels.fill(-1);
        values.name8 = name;
        values.name4 = "CAM";
        model.AddRow(values, false);
    }
    CDeviceListCtrl list(model, nullptr);
    list.resize(400, 200);
    list.Rebuild({});
    list.show();
    std::vector<std::string> told;
    QObject::connect(&list, &CDeviceListCtrl::DeleteRequested, [&] { told.push_back("delete"); });
    QObject::connect(&list, &CDeviceListCtrl::AddRequested, [&] { told.push_back("add"); });
    QObject::connect(&list, &CDeviceListCtrl::EditRequested, [&] { told.push_back("edit"); });
    QObject::connect(&list, &CDeviceListCtrl::ReplicateRequested, [&] { told.push_back("replicate"); });
    QObject::connect(&list, &CDeviceListCtrl::SortRequested,
                     [&](int column) { told.push_back("sort " + std::to_string(column)); });
    QObject::connect(&list, &CDeviceListCtrl::CellEdited, [&](int row, int column, const std::string& previous) {
        told.push_back("edited " + std::to_string(row) + " " + std::to_string(column) + " from " + previous + " to " +
                       model.Cell(row, column));
        model.SetCell(row, column, "CAM 9");
    });

    const struct {
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        const char* told;
    } keys[] = {{Qt::Key_Delete, Qt::NoModifier, "delete"}, {Qt::Key_Insert, Qt::NoModifier, "add"},
                {Qt::Key_Return, Qt::NoModifier, "edit"},   {Qt::Key_Enter, Qt::NoModifier, "edit"},
                {Qt::Key_C, Qt::ControlModifier, "replicate"}};
    for (const auto& k : keys) {
        told.clear();
        QKeyEvent key(QEvent::KeyPress, k.key, k.modifiers);
        QApplication::sendEvent(&list, &key);
        EXPECT_EQ(told, std::vector<std::string>{k.told}) << k.told;
    }
    told.clear();
    emit list.doubleClicked(list.model()->index(1, CDeviceListModel::kName8Column));
    EXPECT_EQ(told, std::vector<std::string>{"edit"});

    told.clear();
    QHeaderView* titles = list.horizontalHeader();
    const int name8 = CDeviceListModel::kName8Column;
    QTest::mouseClick(titles->viewport(), Qt::LeftButton, {},
                      QPoint(titles->sectionViewportPosition(name8) + titles->sectionSize(name8) / 2, 5));
    EXPECT_EQ(told, std::vector<std::string>{"sort 2"});
    EXPECT_EQ(model.Cell(0, name8), "CAM 2") << "the list leaves the sorting to its listener";

    told.clear();
    list.OnEndLabelEdit(1, name8, "cam 7");
    EXPECT_EQ(told, std::vector<std::string>{"edited 1 2 from CAM 1 to cam 7"});
    EXPECT_EQ(list.GetItemText(1, name8), "CAM 9");
}

// Names are shown without the blanks that pad them to their width; the model keeps the name,
// and an in-place edit hands the listener the name as it was, not as it was shown.
TEST(DeviceListCtrl, ShowsNamesTrimmed)
{
    CDeviceListModel model;
    model.SetListType(CDeviceListModel::kSourceList);
    model.SetLevelColumns({{1, "VID"}});
    CDeviceListModel::RowValues values;
    values.levels.fill(-1);
    values.name8 = "CAM    2";
    values.name4 = "C  2";
    model.AddRow(values, false);
    CDeviceListCtrl list(model, nullptr);
    list.Rebuild({});
    const int name8 = CDeviceListModel::kName8Column;
    const int name4 = CDeviceListModel::kName4Column;
    EXPECT_EQ(list.GetItemText(0, name8), "CAM 2");
    EXPECT_EQ(list.GetItemText(0, name4), "C 2");
    EXPECT_EQ(model.Cell(0, name8), "CAM    2");

    std::string told;
    QObject::connect(&list, &CDeviceListCtrl::CellEdited, [&](int row, int column, const std::string& previous) {
        told = previous;
        model.SetCell(row, column, "C  3");
    });
    list.OnEndLabelEdit(0, name4, "c3");
    EXPECT_EQ(told, "C  2");
    EXPECT_EQ(list.GetItemText(0, name4), "C 3");
}

// The list draws its cells itself, keeping each text laid out: what it draws must be what the
// style draws, pixel for pixel, for plain, selected and shaded rows, a text cut to its column,
// a character outside ASCII, an empty cell and a grey-marked cell.
TEST(DeviceListCtrl, DrawsEveryCellAsTheStyleDoes)
{
    // The cells as the list drew them before it kept its texts: the cell's colour, then the style.
    class StyleDrawnCells : public QStyledItemDelegate {
    public:
        explicit StyleDrawnCells(CTSListCtrl& list) : QStyledItemDelegate(&list), list_(list) {}
        void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
        {
            painter->fillRect(option.rect, list_.GetCellColor(index.row(), index.column()));
            QStyledItemDelegate::paint(painter, option, index);
        }

    private:
        CTSListCtrl& list_;
    };

    CDeviceListModel model;
    model.SetListType(CDeviceListModel::kSourceList);
    model.SetLevelColumns({{1, "VID"}, {2, "AUD"}});
    const struct {
        const char* name8;
        const char* name4;
        int vid;
    } rows[] = {{"CAM 1", "C 1", 7}, {"CAM\u00c9RA 2", "\u00c9 2", 12}, {"VTR 3", "V 3", -1},
                {"SALVOSV1", "S 1", 4095}, {"MIC 5", "", 0}};
    for (const auto& row : rows) {
        CDeviceListModel::RowValues values;
        values.levels.fill(-1);
        values.name8 = row.name8;
        values.name4 = row.name4;
        values.levels[0] = row.vid;
        model.AddRow(values, false);
    }
    model.SetMark(0, CDeviceListModel::kName4Column, true);
    model.SetSelected(1, true);
    model.SetSelected(2, true);
    CDeviceListCtrl list(model, nullptr);
    list.resize(500, 160);
    list.Rebuild({0, 0, 0, 1, 0});
    // Too narrow for "SALVOSV1": the style cuts it with an ellipsis.
    list.setColumnWidth(CDeviceListModel::kName8Column, 40);

    const QImage drawn = list.grab().toImage();
    list.setItemDelegate(new StyleDrawnCells(list));
    const QImage byStyle = list.grab().toImage();
    ASSERT_EQ(drawn.size(), byStyle.size());
    EXPECT_TRUE(drawn == byStyle);
}

class SrcDestScreenTest : public velk::test::SrcDestEditorTest {
protected:
    FakeHost host;

    void SetUp() override
    {
        SrcDestEditorTest::SetUp();
        // A third named level for the picture.
        auto model = StoredModel();
        model->AddLevel({3, "TIMECODE", "AES Audio", 3, "1", "", 4095});
        ASSERT_EQ(model->SaveToDataStore("QX7"), 1);
        host.editor = editor.get();
        host.resize(900, 420);
        editor->SetParentView(&host);
    }

    CDeviceListCtrl& List() { return *editor->ListControl(); }
    // The background the list shows a cell with.
    QColor Background(int row, int column)
    {
        return List().model()->index(row, column).data(Qt::BackgroundRole).value<QBrush>().color();
    }

    void Paint()
    {
        host.show();
        host.repaint();
        QApplication::processEvents();
    }

    // The Sources list of 2000 sources shown, a cell of its first row clicked.
    void ShowFullList()
    {
        auto model = StoredModel();
        // The rows of one group, as a studio's list is mostly made.
        const int group8 = model->SetGroupName(GroupName{-1, "SRC", 4});
        const int group4 = model->SetGroupName4(GroupName{-1, "S", 3});
        for (int index = 0, added = 0; added < CSrcDestEditor::kMaxDevices - 3; ++index) {
            if (index == 3 || index == 5 || index == 12)
                continue;
            const std::string number = std::to_string(index);
            CSrcDestDeviceDef device =
                velk::test::Device(index, "SRC " + number, "S" + number.substr(number.size() > 3 ? 1 : 0), group8, group4);
            device.inUse = 1;
            device.levels[0] = index % 100;
            device.levels[3] = 4102;
            model->Sources.AddDevice(device);
            ++added;
        }
        ASSERT_EQ(model->SaveToDataStore("QX7"), 1);
        editor->OpenList(7, CVelkEditor::kLoadStored);
        Paint();
        ASSERT_EQ(List().rowCount(), CSrcDestEditor::kMaxDevices);
        velk::test::WindowInput input(host);
        input.Click(input.At(*List().viewport(), List().visualRect(List().model()->index(0, 2)).center()));
    }

    // The row's Index cell lies whole in the list's viewport.
    bool InView(int row)
    {
        return List().viewport()->rect().contains(List().visualRect(List().model()->index(row, CDeviceListModel::kIndexColumn)));
    }
};

TEST_F(SrcDestScreenTest, AnEditIsStoredAndShownAfterSwitchingTabs)
{
    editor->OpenList(7, CVelkEditor::kLoadStored);
    Paint();
    ASSERT_NE(editor->ListControl(), nullptr);
    EXPECT_TRUE(List().isVisible());
    EXPECT_EQ(List().columnCount(), 7);
    EXPECT_EQ(List().model()->headerData(6, Qt::Horizontal).toString(), "AUD");
    EXPECT_EQ(List().GetItemText(1, 4), "DISC");

    // Typing 42 into the first row's TIMECODE cell, as the in-place edit hands it over.
    List().OnEndLabelEdit(0, 5, "42");
    EXPECT_EQ(editor->List().Cell(0, 5), "42");
    EXPECT_TRUE(editor->HasChanges());
    editor->StoreList(7);
    EXPECT_EQ(editor->OnTabChange(), 1);
    editor->OpenList(8, CVelkEditor::kLoadStored);
    Paint();
    editor->OpenList(7, CVelkEditor::kLoadStored);
    Paint();
    EXPECT_EQ(List().GetItemText(0, 5), "42");
    EXPECT_EQ(StoredModel()->Sources.GetDeviceByName(N8("A"))->levels[2], 42);
    EXPECT_TRUE(velk::test::SaveArtefact(host, "srcdest_sources.png"));
}

// A level cell typed into and ended with Enter, as a person does it at the window: the cell
// keeps the typed number and the editor goes down a row. The Enter is the cell's only: had it
// reached the list too, the list would open the device's definition dialog (an unanswered
// dialog fails the test), whose OK wrote the stored number back over the typed one.
TEST_F(SrcDestScreenTest, ACellEditEndedByEnterKeepsItsValueAndOpensNoDialog)
{
    editor->SetDialogs(std::make_unique<CSrcDestQtDialogs>(*editor));
    editor->OpenList(7, CVelkEditor::kLoadStored);
    Paint();
    velk::test::WindowInput input(host);
    const int row = RowOf("B");
    const int vid = editor->List().ColumnOfLevel(1);
    ASSERT_EQ(List().GetItemText(row, vid), "DISC");
    input.Click(input.At(*List().viewport(), List().visualRect(List().model()->index(row, vid)).center()));
    ASSERT_TRUE(List().InPlaceEdit() && List().InPlaceEdit()->hasFocus());
    input.Key(Qt::Key_5);
    input.Key(Qt::Key_5);
    input.Key(Qt::Key_Return);
    for (int i = 0; i < 4; ++i)
        QApplication::processEvents();

    EXPECT_EQ(editor->List().Cell(row, vid), "55");
    EXPECT_EQ(List().GetItemText(row, vid), "55");
    const CInPlaceEdit* edit = List().InPlaceEdit();
    EXPECT_TRUE(edit->isVisible());
    EXPECT_EQ(edit->Row(), row + 1);
    EXPECT_EQ(edit->Column(), vid);
    EXPECT_TRUE(Prompts().Records().empty());
    EXPECT_TRUE(velk::test::SaveArtefact(host, "srcdest_cell_edit_enter.png"));
}

TEST_F(SrcDestScreenTest, RefusedIndexPutsTheOldTextBackAndButtonsAreLaidOut)
{
    editor->OpenList(7, CVelkEditor::kLoadStored);
    Paint();
    Prompts().AnswerMessage(velk::IDOK);
    List().OnEndLabelEdit(0, 1, "2000");
    EXPECT_EQ(List().GetItemText(0, 1), "12");
    const QRect list = List().geometry();
    int shown = 0;
    for (QObject* child : host.children()) {
        auto* button = dynamic_cast<CVButton*>(child);
        if (!button)
            continue;
        const bool hidden = button->text() == "Add Group" || button->text() == "Store";
        EXPECT_EQ(button->isVisible(), !hidden) << button->text().toStdString();
        if (button->isVisible()) {
            ++shown;
            EXPECT_GT(button->x(), list.right()) << button->text().toStdString();
            EXPECT_EQ(button->TypeCode(), 7);
            EXPECT_EQ(button->DeviceName(), "QX7");
        }
    }
    EXPECT_EQ(shown, 11);
}

TEST_F(SrcDestScreenTest, DestinationCellsShowPoolsAndTheLegend)
{
    editor->OpenList(8, CVelkEditor::kLoadStored);
    Paint();
    EXPECT_EQ(Background(1, 4), CDeviceListCtrl::MarkColour());
    EXPECT_NE(Background(0, 4), CDeviceListCtrl::MarkColour());
    EXPECT_TRUE(velk::test::SaveArtefact(host, "srcdest_destinations.png"));
    // The Delete key asks as the Delete button does.
    List().setFocus();
    List().selectRow(0);
    Prompts().AnswerMessage(velk::IDNO);
    QKeyEvent key(QEvent::KeyPress, Qt::Key_Delete, Qt::NoModifier);
    QApplication::sendEvent(&List(), &key);
    EXPECT_EQ(Prompts().Texts().back(), "Are you sure you want to delete this device?");
}

// The list widget colours a level cell for an attribute from the rows' levels found in one
// pass; each cell must say what the editor answers for that cell alone: a stored destination by
// its attribute row (a pending row under its name does not count), a new one by its pending row.
TEST_F(SrcDestScreenTest, AttributeCellsAreColouredAsTheEditorAnswersForEachCell)
{
    auto model = StoredModel();
    DestTiePool stored;
    stored.destIndex = 0;  // D1
    stored.values[3] = 2;  // AUD
    ASSERT_EQ(model->SetDestAttributes(stored), 1);
    ASSERT_EQ(model->SaveToDataStore("QX7"), 1);
    editor->OpenList(8, CVelkEditor::kLoadStored);
    desttiepool ignored;
    ignored.name = editor->List().Cell(RowOf("D2"), CDeviceListModel::kName8Column);
    ignored.values[0] = 1;
    editor->SetNamedAttributes(ignored);
    CDeviceListModel::RowValues added;
    added.name8 = "NEW";
    added.name4 = "NEW";
    added.indexText = "7";
    std::array<int32_t, 16> onVideo = DeviceDefinition::Unset();
    onVideo[0] = 1;
    editor->AddDestinationRow(added, DeviceDefinition::Unset(), onVideo);
    List().Rebuild(editor->AttributeLevelsOfRows());

    const int vid = editor->List().ColumnOfLevel(1);
    const int aud = editor->List().ColumnOfLevel(4);
    const struct {
        const char* name;
        int column;
        bool attribute;
    } cells[] = {{"D1", aud, true}, {"D1", vid, false}, {"D2", vid, false}, {"NEW", vid, true}, {"NEW", aud, false}};
    for (const auto& cell : cells) {
        const int row = RowOf(cell.name);
        const int level = editor->List().LevelOfColumn(cell.column);
        EXPECT_EQ(editor->HasAttributeAt(row, level), cell.attribute) << cell.name << " level " << level;
    }
    const std::vector<uint16_t> levels = editor->AttributeLevelsOfRows();
    ASSERT_EQ(levels.size(), static_cast<size_t>(editor->List().RowCount()));
    for (int row = 0; row < editor->List().RowCount(); ++row) {
        for (const CDeviceListModel::LevelColumn& column : editor->List().LevelColumns()) {
            const int at = editor->List().ColumnOfLevel(column.level);
            const bool attribute = editor->HasAttributeAt(row, column.level);
            EXPECT_EQ((levels[static_cast<size_t>(row)] >> (column.level - 1) & 1) != 0, attribute) << row << " " << column.name;
            EXPECT_EQ(Background(row, at) == CDeviceListCtrl::MarkColour(),
                      attribute || editor->List().IsMarked(row, at))
                << row << " " << column.name;
        }
    }
}

// A click on a column's title sorts the editor's rows, and the list shows them in that order;
// a second click turns the order round.
TEST_F(SrcDestScreenTest, AClickOnAColumnTitleSortsTheRowsShown)
{
    editor->OpenList(7, CVelkEditor::kLoadStored);
    Paint();
    QHeaderView* titles = List().horizontalHeader();
    const int index = CDeviceListModel::kIndexColumn;
    const QPoint title(titles->sectionViewportPosition(index) + titles->sectionSize(index) / 2, 5);
    const auto shown = [this] {
        std::vector<std::string> names;
        for (int row = 0; row < List().rowCount(); ++row)
            names.push_back(List().GetItemText(row, CDeviceListModel::kName8Column).toStdString());
        return names;
    };
    QTest::mouseClick(titles->viewport(), Qt::LeftButton, {}, title);
    EXPECT_EQ(shown(), (std::vector<std::string>{"B", "C", "A"}));
    EXPECT_EQ(editor->List().Cell(0, CDeviceListModel::kName8Column), N8("B"));
    QTest::mouseClick(titles->viewport(), Qt::LeftButton, {}, title);
    EXPECT_EQ(shown(), (std::vector<std::string>{"A", "C", "B"}));
}

// A device deleted, or a group of devices, leaves the list on screen: the rows shown are the
// editor's rows, no blank one left where a deleted one was.
TEST_F(SrcDestScreenTest, ADeletedRowLeavesTheListShown)
{
    // The rows the view lays out, as its row header counts them.
    const auto shown = [this] {
        std::vector<std::string> names;
        for (int row = 0; row < List().verticalHeader()->count(); ++row)
            names.push_back(List().GetItemText(row, CDeviceListModel::kName8Column).toStdString());
        return names;
    };
    editor->OpenList(7, CVelkEditor::kLoadStored);
    Paint();
    ASSERT_EQ(shown(), (std::vector<std::string>{"A", "B", "C"}));
    editor->List().SelectOnly(RowOf("B"));
    Prompts().AnswerMessage(velk::IDYES);  // "Are you sure you want to delete this device?"
    editor->OnDeleteDevice(7);
    EXPECT_EQ(shown(), (std::vector<std::string>{"A", "C"}));
    editor->List().SelectOnly(RowOf("C"));
    Prompts().AnswerMessage(velk::IDYES);  // "Are you sure you want to delete this device group?"
    editor->OnGroupDelete(7);
    EXPECT_EQ(shown(), std::vector<std::string>{"A"});
}

// "Index %d is repeated" selects both rows in the editor's list, and the widget shows both:
// a Delete then removes the two rows the person sees selected.
TEST_F(SrcDestScreenTest, BothRowsOfARepeatedIndexAreShownSelected)
{
    editor->OpenList(7, CVelkEditor::kLoadStored);
    Paint();
    List().OnEndLabelEdit(RowOf("B"), CDeviceListModel::kIndexColumn, "12");
    Prompts().AnswerMessage(velk::IDOK);
    ASSERT_EQ(editor->ValidateIndexes(), 12);
    std::vector<int> shown;
    for (const QModelIndex& index : List().selectionModel()->selectedRows())
        shown.push_back(index.row());
    std::sort(shown.begin(), shown.end());
    std::vector<int> expected{RowOf("A"), RowOf("B")};
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(shown, expected);
    EXPECT_EQ(editor->List().SelectedRows(), expected);
}


// A list of 2000 sources, moved to its end with Ctrl+End at the window: the list goes down to
// the last row and not sideways, and the Index column stays whole at the left edge.
TEST_F(SrcDestScreenTest, CtrlEndInAFullListKeepsTheIndexColumnWholeAtTheLeft)
{
    ASSERT_NO_FATAL_FAILURE(ShowFullList());
    velk::test::WindowInput input(host);
    input.Key(Qt::Key_End, Qt::ControlModifier);
    Paint();

    const int last = List().rowCount() - 1;
    EXPECT_EQ(List().currentIndex().row(), last);
    EXPECT_TRUE(List().viewport()->rect().contains(List().visualRect(List().model()->index(last, 2)).center()));
    EXPECT_EQ(List().horizontalScrollBar()->value(), 0);
    EXPECT_EQ(List().columnViewportPosition(CDeviceListModel::kIndexColumn), 0);
    EXPECT_EQ(List().horizontalHeader()->sectionViewportPosition(CDeviceListModel::kIndexColumn), 0);
    EXPECT_TRUE(velk::test::SaveArtefact(host, "srcdest_sources_ctrl_end_2000.png"));
}

// The keys that move the current cell bring the cell they reach into view. Home and Ctrl+Home
// at the end of a 2000-row list make row 0 current and show it (a Delete then deletes the row
// the person sees), and the keys taken from there keep their row in view too.
TEST_F(SrcDestScreenTest, KeysBringTheCellTheyReachIntoView)
{
    const struct {
        const char* keys;
        std::vector<std::pair<Qt::Key, Qt::KeyboardModifiers>> presses;
        int row;  // the current row the keys leave
    } cases[] = {
        {"Home", {{Qt::Key_Home, Qt::NoModifier}}, 0},
        {"Ctrl+Home", {{Qt::Key_Home, Qt::ControlModifier}}, 0},
        {"Home, Down", {{Qt::Key_Home, Qt::NoModifier}, {Qt::Key_Down, Qt::NoModifier}}, 1},
        {"Home, Page Down", {{Qt::Key_Home, Qt::NoModifier}, {Qt::Key_PageDown, Qt::NoModifier}}, -1},
    };
    ASSERT_NO_FATAL_FAILURE(ShowFullList());
    velk::test::WindowInput input(host);
    for (const auto& test : cases) {
        SCOPED_TRACE(test.keys);
        input.Key(Qt::Key_End, Qt::ControlModifier);
        Paint();
        ASSERT_FALSE(InView(0));
        for (const auto& [key, modifiers] : test.presses)
            input.Key(key, modifiers);
        Paint();
        const int current = List().currentIndex().row();
        if (test.row >= 0)
            EXPECT_EQ(current, test.row);
        else
            EXPECT_GT(current, 1);
        EXPECT_TRUE(InView(current));
        EXPECT_TRUE(InView(0) || test.row < 0);
        EXPECT_EQ(List().columnViewportPosition(CDeviceListModel::kIndexColumn), 0);
    }
}

// A list opened again shows its rows as the person left them: in the order they sorted them by,
// with the same device at the top, so that a click where they clicked before meets the device
// it met then.
TEST_F(SrcDestScreenTest, AListOpenedAgainIsSortedAndScrolledAsItWasLeft)
{
    ASSERT_NO_FATAL_FAILURE(ShowFullList());
    velk::test::WindowInput input(host);
    QHeaderView& header = *List().horizontalHeader();
    const QPoint indexTitle(header.sectionViewportPosition(CDeviceListModel::kIndexColumn) + 10, header.height() / 2);
    input.Click(input.At(*header.viewport(), indexTitle));
    input.Click(input.At(*header.viewport(), indexTitle));  // descending
    Paint();
    const std::string highest = editor->List().Cell(0, CDeviceListModel::kIndexColumn);
    ASSERT_EQ(highest, "1999");
    List().ShowRowAtTop(700);
    Paint();
    const int top = List().TopRow();
    ASSERT_GT(top, 600);
    const std::string topName = editor->List().Cell(top, CDeviceListModel::kName8Column);
    const QPoint spot = List().visualRect(List().model()->index(top + 3, CDeviceListModel::kIndexColumn)).center();
    const std::string underSpot = editor->List().Cell(top + 3, CDeviceListModel::kName8Column);

    for (const int other : {8, 7}) {
        SCOPED_TRACE(other == 8 ? "after the Destinations" : "after itself");
        editor->OpenList(other, CVelkEditor::kLoadStored);
        Paint();
        editor->OpenList(7, CVelkEditor::kLoadStored);
        Paint();
        EXPECT_EQ(editor->List().Cell(0, CDeviceListModel::kIndexColumn), highest) << "still by Index, descending";
        EXPECT_EQ(editor->List().Cell(List().TopRow(), CDeviceListModel::kName8Column), topName);
        const int hit = List().rowAt(spot.y());
        ASSERT_GE(hit, 0);
        EXPECT_EQ(editor->List().Cell(hit, CDeviceListModel::kName8Column), underSpot);
        EXPECT_FALSE(List().model()->headerData(CDeviceListModel::kIndexColumn, Qt::Horizontal, Qt::DecorationRole).isNull());
    }
}

}  // namespace
