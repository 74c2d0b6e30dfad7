// How the source/destination dialogs fit what they show (offscreen): every title of their lists
// whole at the first size with nothing to scroll across, a close box only and a fixed size, the
// definition dialog's Tab order as its fields are laid out, and the verify report in front of
// the program's window. The pictures are kept for a person to look at.
#include <fstream>
#include <string>
#include <vector>

#include <QApplication>
#include <QComboBox>
#include <QDropEvent>
#include <QLineEdit>
#include <QMimeData>
#include <QPushButton>
#include <QTest>
#include <QWindow>

#include <gtest/gtest.h>

#include "controller/PageDialogDriver.h"
#include "panels/Artefacts.h"
#include "platform/TSListCtrl.h"
#include "srcdest/CustomStatusDlg.h"
#include "srcdest/DeviceDefineDlg.h"
#include "srcdest/DeviceReplicateDlg.h"
#include "srcdest/GroupNamesDlg.h"
#include "srcdest/LevelListView.h"
#include "srcdest/SrcDestFixture.h"
#include "srcdest/SrcDestQtDialogs.h"
#include "support/DialogChecks.h"
#include "support/TestFolder.h"

namespace velk::test {
namespace {

void ShowActive(QWidget& window)
{
    window.show();
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
}

// The control id of the focused widget: the nearest widget up from it named by a number.
int FocusedId()
{
    for (QWidget* widget = QApplication::focusWidget(); widget; widget = widget->parentWidget()) {
        bool number = false;
        const int id = widget->objectName().toInt(&number);
        if (number)
            return id;
        if (widget->objectName() == "LevelList")
            return CSrcDstDeviceDefineDlg::kLevelList;
    }
    return 0;
}

class DialogFitTest : public SrcDestEditorTest {
protected:
    void SetUp() override
    {
        SrcDestEditorTest::SetUp();
        editor->SetDialogs(std::make_unique<CSrcDestQtDialogs>(*editor));
    }
};

TEST_F(DialogFitTest, GroupNamesShowEveryTitleWholeAtTheirFirstSize)
{
    editor->OpenList(7, CVelkEditor::kLoadStored);
    AnswerThroughWindow<CGrpNamesModel, CGrpNamesDlg>(
        [](CGrpNamesDlg& window) {
            ShowActive(window);
            ExpectDialogFrame(window, "Edit Group Names");
            EXPECT_EQ(ExpectReadOnlyFields(window, "Edit Group Names"), 2) << "the two maximum values";
            for (int table : {0, 1}) {
                CTSListCtrl& list = *window.List(table);
                ASSERT_GT(list.GetItemCount(), 0);
                // A selected row keeps the titles as they were.
                list.SelectRows(0, 0);
                ExpectTitlesWhole(list, "group list " + std::to_string(table));
            }
            EXPECT_TRUE(SaveArtefact(window, "edit-group-names.png"));
            ResultButton(window, IDCANCEL)->click();
        },
        false);
    editor->OnEditGroupNames(7);
}

TEST_F(DialogFitTest, CustomStatusDialogsShowEveryTitleWholeAtTheirFirstSize)
{
    editor->OpenList(7, CVelkEditor::kLoadStored);
    AnswerThroughWindow<CCustomStatusModel, CCustomStatusDlg>(
        [](CCustomStatusDlg& window) {
            ShowActive(window);
            // Two devices dragged in: their pairs' "8 Char Name" and "4 Char Name" cells too.
            std::unique_ptr<QMimeData> data(CCustomStatusTree::NamesData({"A", "B"}));
            QDragEnterEvent enter(QPoint(5, 300), Qt::CopyAction, data.get(), Qt::LeftButton, Qt::NoModifier);
            QApplication::sendEvent(window.List()->viewport(), &enter);
            QDropEvent drop(QPoint(5, 300), Qt::CopyAction, data.get(), Qt::LeftButton, Qt::NoModifier);
            QApplication::sendEvent(window.List()->viewport(), &drop);
            CTSListCtrl& list = *window.List();
            ASSERT_EQ(list.GetItemCount(), 4);
            list.SelectRows(0, 1);
            ExpectDialogFrame(window, "Custom Status Configuration");
            ExpectTitlesWhole(list, "Custom Status Configuration");
            const QFontMetrics metrics(list.font());
            EXPECT_GE(list.columnWidth(2), metrics.horizontalAdvance("8 Char Name")) << "the row labels whole";
            EXPECT_TRUE(SaveArtefact(window, "custom-status.png"));
            AnswerThroughWindow<CEditCustomStatusModel, CEditCustomStatusDlg>(
                [](CEditCustomStatusDlg& edit) {
                    ShowActive(edit);
                    ExpectDialogFrame(edit, "Edit Custom Status");
                    ExpectTitlesWhole(*edit.List(), "Edit Custom Status");
                    EXPECT_TRUE(SaveArtefact(edit, "edit-custom-status.png"));
                    ResultButton(edit, IDCANCEL)->click();
                },
                false);
            QTest::keyClick(&list, Qt::Key_E, Qt::ControlModifier);
            ResultButton(window, IDCANCEL)->click();
        },
        false);
    editor->OnCustomStatus(7);
}

// Tab walks the definition dialog as it is laid out: the index, the 8-character name's group,
// extension and size, then the 4-character name's, the long name and the description, the
// level list; the read-only maximum values are passed by.
TEST_F(DialogFitTest, DefinitionDialogTabsInTheOrderOfItsFields)
{
    editor->OpenList(7, CVelkEditor::kLoadStored);
    Prompts().AnswerDialog([](ModalDialog& dialog) {
        CSrcDstDeviceDefineDlg window(static_cast<CSrcDstDeviceDefineModel&>(dialog));
        ShowActive(window);
        ExpectDialogFrame(window, "Device Definition Dialog");
        EXPECT_EQ(ExpectReadOnlyFields(window, "Device Definition Dialog"), 2) << "the two maximum values";
        window.IndexEdit()->setFocus();
        std::vector<int> order{FocusedId()};
        for (int step = 0; step < 9; ++step) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            order.push_back(FocusedId());
        }
        using D = CSrcDstDeviceDefineDlg;
        EXPECT_EQ(order, (std::vector<int>{D::kIndexEdit, D::kGroup8, D::kExtension8, D::kExtSize8, D::kGroup4,
                                           D::kExtension4, D::kExtSize4, D::kLongName, D::kDescription,
                                           D::kLevelList}));
        return IDCANCEL;
    });
    editor->OnAddDevice(7);
}

TEST_F(DialogFitTest, ReplicationDialogHasACloseBoxOnlyAndWholeTitles)
{
    editor->OpenList(7, CVelkEditor::kLoadStored);
    editor->List().SelectOnly(0);
    AnswerThroughWindow<CDeviceReplicateModel, CDeviceReplicateDlg>(
        [](CDeviceReplicateDlg& window) {
            ShowActive(window);
            ExpectDialogFrame(window, "Device Replication");
            EXPECT_EQ(ExpectReadOnlyFields(window, "Device Replication"), 3) << "both names and the description";
            for (const QTableView* table : window.findChildren<QTableView*>())
                ExpectTitlesWhole(*table, "Device Replication");
            ResultButton(window, IDCANCEL)->click();
        },
        false);
    editor->OnReplicate(7);
}

// The report opens as a dialog of the program's window, so the window manager keeps it above
// that window, and it asks to be the active one.
TEST_F(DialogFitTest, VerifyReportComesToTheFrontOfTheProgramsWindow)
{
    TestFolder folder;
    const auto path = folder / "verify.txt";
    std::ofstream(path) << "Physical number 7 used twice\n";
    QWidget program;
    program.resize(400, 300);
    ShowActive(program);
    QWidget* report = editor->ShowReportWindow(path);
    ASSERT_TRUE(report);
    EXPECT_TRUE(report->isWindow());
    EXPECT_EQ(report->parentWidget(), &program);
    EXPECT_TRUE(QTest::qWaitForWindowActive(report->windowHandle()));
    EXPECT_EQ(report->windowHandle()->transientParent(), program.windowHandle());
    // X11 window managers keep a window above the one it belongs to only when it is a dialog: a
    // plain window went behind the program's window once the verify's message box closed.
    EXPECT_EQ(report->windowHandle()->type(), Qt::Dialog);
    report->close();
}

}  // namespace
}  // namespace velk::test
