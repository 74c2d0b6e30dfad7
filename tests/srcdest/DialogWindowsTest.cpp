#include <QApplication>
#include <QCheckBox>
#include <QDropEvent>
#include <QLineEdit>
#include <QMimeData>
#include <QPushButton>
#include <QSpinBox>
#include <QTest>

#include <gtest/gtest.h>

#include "controller/PageDialogDriver.h"
#include "platform/TSListCtrl.h"
#include "srcdest/CustomStatusDlg.h"
#include "srcdest/DeviceDefineDlg.h"
#include "srcdest/DeviceReplicateDlg.h"
#include "srcdest/GroupNamesDlg.h"
#include "srcdest/LevelListView.h"
#include "srcdest/SrcDestFixture.h"
#include "srcdest/SrcDestQtDialogs.h"

namespace {

using velk::test::AnswerThroughWindow;
using velk::test::Prompts;

void Settle()
{
    for (int i = 0; i < 4; ++i)
        QCoreApplication::processEvents();
}

// Types into a cell as a user would: a click opens its editor, the text goes in (a combo
// picks the entry), and the editor is closed.
void TypeIntoCell(CTSListCtrl& list, int row, int column, const QString& text)
{
    list.EditCell(row, column);
    Settle();
    if (CInPlaceCombo* combo = list.InPlaceCombo(); combo && combo->isVisible()) {
        const int entry = combo->findText(text);
        ASSERT_GE(entry, 0) << text.toStdString();
        combo->setCurrentIndex(entry);
    } else {
        ASSERT_TRUE(list.InPlaceEdit() && list.InPlaceEdit()->isVisible());
        list.InPlaceEdit()->selectAll();
        QTest::keyClicks(list.InPlaceEdit(), text);
    }
    list.CommitInPlaceEdit();
    Settle();
}

int RowOfText(const CTSListCtrl& list, int column, const QString& text)
{
    for (int row = 0; row < list.GetItemCount(); ++row)
        if (list.GetItemText(row, column).trimmed() == text)
            return row;
    return -1;
}

// A drag of tree names released over the custom status list.
void DropNames(CCustomStatusDlg& window, const QStringList& names, QPoint at)
{
    std::unique_ptr<QMimeData> data(CCustomStatusTree::NamesData(names));
    QDragEnterEvent enter(at, Qt::CopyAction, data.get(), Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(window.List()->viewport(), &enter);
    QDropEvent drop(at, Qt::CopyAction, data.get(), Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(window.List()->viewport(), &drop);
}

void Retype(QLineEdit* edit, const QString& text)
{
    edit->selectAll();
    QTest::keyClick(edit, Qt::Key_Backspace);
    QTest::keyClicks(edit, text);
}

// The editor with the program's dialogs, over a controller whose level 2 "KEY" is served by
// the pool "KEYPOOL" (5); the fixture's levels 1 "VID" and 4 "AUD" and pool 3 stay.
class DialogWindowsTest : public velk::test::SrcDestEditorTest {
protected:
    void SetUp() override
    {
        SrcDestEditorTest::SetUp();
        auto model = StoredModel();
        model->ClearLevels();
        model->AddLevel({1, "VID", "Analog Video", 1, "0", "", 4095});
        model->AddLevel({2, "KEY", "Analog Audio Left", 1, "0", "", 4095});
        model->AddLevel({4, "AUD", "AES Audio", 3, "0", "", 4095});
        *model->TiePools.GetPool(1) = {5, 0x2, 0x2, 0, 4, "KEYPOOL", -1};
        ASSERT_EQ(model->SaveToDataStore("QX7"), 1);
        editor->SetDialogs(std::make_unique<CSrcDestQtDialogs>(*editor));
    }
};

TEST_F(DialogWindowsTest, EveryDialogDrivenThroughItsWindowsEndsInTheStoredText)
{
    editor->OpenList(8, CVelkEditor::kLoadStored);

    // A new destination MON 01 / M 01 in new groups, output 40 on VID and the pool on KEY.
    AnswerThroughWindow<CSrcDstDeviceDefineModel, CSrcDstDeviceDefineDlg>([](CSrcDstDeviceDefineDlg& window) {
        window.show();
        QTest::keyClicks(window.GroupBox(0)->lineEdit(), "mon");
        QTest::keyClicks(window.ExtensionEdit(0), "01");
        QTest::keyClicks(window.GroupBox(1)->lineEdit(), "m");
        QTest::keyClicks(window.ExtensionEdit(1), "01");
        EXPECT_EQ(window.MaximumEdit(0)->text(), "MON   99");
        CLevelListView& levels = *window.LevelList();
        TypeIntoCell(levels, RowOfText(levels, 0, "VID"), 1, "40");
        TypeIntoCell(levels, RowOfText(levels, 0, "KEY"), 2, "KEYPOOL");
        TypeIntoCell(levels, RowOfText(levels, 0, "KEY"), 3, "Mono Left");
    });
    editor->OnAddDevice(8);
    const int mon = RowOf("MON   01");
    ASSERT_GE(mon, 0);
    EXPECT_EQ(editor->List().Cell(mon, 3), "M 01");
    EXPECT_EQ(editor->List().Cell(mon, 4), "40");

    // Five copies, the outputs counting up.
    editor->List().SelectOnly(mon);
    AnswerThroughWindow<CDeviceReplicateModel, CDeviceReplicateDlg>([](CDeviceReplicateDlg& window) {
        window.show();
        EXPECT_EQ(window.CountEdit()->text(), "1");
        Retype(window.CountEdit(), "5");
    });
    editor->OnReplicate(8);
    ASSERT_GE(RowOf("MON   06"), 0);
    EXPECT_EQ(editor->List().Cell(RowOf("MON   06"), 4), "45");

    // Group names: VTR added to the 8-character groups, MON's extension size raised to 3.
    AnswerThroughWindow<CGrpNamesModel, CGrpNamesDlg>([](CGrpNamesDlg& window) {
        window.show();
        AnswerThroughWindow<CAddGrpNameModel, CAddGrpNameDlg>([](CAddGrpNameDlg& add) {
            QTest::keyClicks(add.NameEdit(), "vtr");
            QTest::keyClicks(add.ExtSizeEdit(), "3");
        });
        window.findChild<QPushButton*>(QString::number(CGrpNamesDlg::kAdd8))->click();
        CTSListCtrl& groups = *window.List(0);
        ASSERT_GE(RowOfText(groups, 1, "VTR"), 0);
        TypeIntoCell(groups, RowOfText(groups, 1, "MON"), 2, "3");
        EXPECT_EQ(window.MaximumEdit(0)->text(), "MON  999");
    });
    editor->OnEditGroupNames(8);

    // Custom status for MON 01 and D2, dropped from the tree once the list is stored.
    Prompts().AnswerMessage(velk::IDYES);
    AnswerThroughWindow<CCustomStatusModel, CCustomStatusDlg>([](CCustomStatusDlg& window) {
        window.show();
        DropNames(window, {"MON   01", "D2"}, QPoint(5, 300));
        CTSListCtrl& list = *window.List();
        ASSERT_EQ(list.GetItemCount(), 4);
        TypeIntoCell(list, 0, 3, "ON AIR");
        TypeIntoCell(list, 1, 3, "AIR");
        TypeIntoCell(list, 2, 3, "PREVIEW");
        TypeIntoCell(list, 3, 3, "PVW");
    });
    editor->OnCustomStatus(8);
    EXPECT_TRUE(editor->HasChanges());
    editor->StoreList(8);

    const std::string text = Stored("QX7");
    for (const char* expected : {"\"MON   01\"", "\"MON   06\"", "\"M 06\"", "\"VTR\"", "\"ON AIR\" , \"AIR\"",
                                 "\"PREVIEW\" , \"PVW\""})
        EXPECT_NE(text.find(expected), std::string::npos) << expected;
    auto stored = StoredModel();
    const int index = stored->Destinations.LookupIndexByName("MON   03");
    ASSERT_GE(index, 0);
    EXPECT_EQ(stored->Destinations.GetDevice(index)->levels[0], 42);
    std::array<int32_t, 16> pools{};
    stored->GetDestPoolsPerLevel(index, pools);
    EXPECT_EQ(pools[1], 5) << "the copies keep the pool on KEY";
    GroupName group;
    ASSERT_TRUE(stored->GetGroupByName("MON", group, 0));
    EXPECT_EQ(group.extensionSize, 3);
    ASSERT_TRUE(stored->GetGroupByName("VTR", group, 0));
    EXPECT_EQ(group.extensionSize, 3);
    EXPECT_EQ(Prompts().PendingAnswers(), 0u);
}

}  // namespace
