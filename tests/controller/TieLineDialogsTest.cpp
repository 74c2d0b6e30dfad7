// The pool, tie-line and replication dialogs driven through their widgets (offscreen), and the
// controller page's Tie Lines button opening the tie-lines editor.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QDialogButtonBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <QTest>
#include <QTimer>

#include "ControllerStoreFixture.h"
#include "ControllerTestSupport.h"
#include "controller/QX7EditDlg.h"
#include "controller/QX7PageModel.h"
#include "controller/TieLineDialogs.h"
#include "controller/TieLineSheet.h"
#include "controller/TielinesEditDlg.h"
#include "platform/TSListCtrl.h"
#include "support/DialogChecks.h"
#include "support/ScriptedPrompt.h"

namespace velk::test {
namespace {

using Strings = std::vector<std::string>;

void Settle()
{
    for (int i = 0; i < 4; ++i)
        QCoreApplication::processEvents();
}

void Show(QDialog& dialog)
{
    dialog.show();
    dialog.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));
}

QPushButton* Ok(QDialog& dialog)
{
    return dialog.findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok);
}

QPushButton* Button(QWidget& parent, const QString& caption)
{
    for (QPushButton* button : parent.findChildren<QPushButton*>())
        if (button->text() == caption)
            return button;
    ADD_FAILURE() << "no button " << caption.toStdString();
    return nullptr;
}

bool Enabled(const QListWidget* list, int row)
{
    return list->item(row)->flags() & Qt::ItemIsEnabled;
}

// Types into the number cell of a level row the way a user does: opens the cell's editor,
// types and ends with Enter.
void TypeCell(CTSListCtrl* list, int row, const char* text)
{
    list->EditCell(row, 1);
    Settle();
    ASSERT_TRUE(list->InPlaceEdit() && list->InPlaceEdit()->isVisible());
    list->InPlaceEdit()->selectAll();
    QTest::keyClicks(list->InPlaceEdit(), text);
    QTest::keyClick(list->InPlaceEdit(), Qt::Key_Return);
    Settle();
}

bool EditingCell(const CTSListCtrl* list, int row)
{
    const CInPlaceEdit* edit = list->InPlaceEdit();
    return edit && edit->isVisible() && edit->Row() == row && edit->Column() == 1;
}

// Router 1 carries levels 1 "VID" and 3 "AUD", router 2 level 4 "TC". Pools P1 (index 1,
// capacity 200) and P2 (2, 250), both From VID and To AUD; P1 holds tie line T1 with source 9
// on AUD and destination 3 on VID. A source uses input 5 on AUD, a destination output 1 on AUD.
// The sheet shows P1.
class TieLineDialogsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        model.SetMaxInputs(64);
        model.SetMaxOutputs(64);
        model.AddRouter({1, "R1", "Data", "Quorra 1", 0, 0, 1, -1, -1});
        model.AddRouter({2, "R2", "Data", "Quorra 1", 0, 0, 1, -1, -1});
        model.AddLevel({1, "VID", "AES Audio", 1, "1", "", -1});
        model.AddLevel({3, "AUD", "AES Audio", 3, "1", "", -1});
        model.AddLevel({4, "TC", "AES Audio", 4, "2", "", -1});
        *model.TiePools.GetPool(0) = {1, 0x1, 0x4, 1, 200, "P1", -1};
        *model.TiePools.GetPool(1) = {2, 0x1, 0x4, 1, 250, "P2", -1};
        model.TieLines.SetSize(1);
        tieline& tie = *model.TieLines.GetRow(0);
        CTieLineDef::ResetRow(tie);
        tie.index = 1;
        tie.pool = 1;
        tie.name = "T1";
        tie.sources[2] = 9;
        tie.destinations[0] = 3;
        AddDevice(model.Sources, 5);
        AddDevice(model.Destinations, 1);
        sheet = std::make_unique<CTieLineSheet>(model, CTieLineSheet::LevelRowsFromModel(model), 64, 64);
        sheet->Open();
        sheet->UpdateMaxTielines();
        ASSERT_EQ(sheet->SelectedPoolName, "P1");
        ASSERT_EQ(sheet->TielineCount(), 1);
    }
    static void AddDevice(CSrcDestDeviceList& list, int numberOnAud)
    {
        CSrcDestDeviceDef device = Device(0, "DEV", "D", -1, -1);
        device.levels.fill(-1);
        device.inUse = 1;
        device.levels[2] = numberOnAud;
        ASSERT_GE(list.AddDevice(device), 0);
    }
    Strings Texts() const { return Prompts().Texts(); }

    CQX7Editor model;
    std::unique_ptr<CTieLineSheet> sheet;
};

TEST_F(TieLineDialogsTest, NewPoolIsRefusedUntilCompleteThenTakesTheLowestFreeIndex)
{
    CAddTiePool dialog(*sheet, TiePoolForm{});
    Show(dialog);
    EXPECT_FALSE(dialog.IndexEdit()->isReadOnly());
    ASSERT_EQ(dialog.FromList()->count(), 3);
    EXPECT_EQ(dialog.ToList()->item(1)->text(), "AUD");

    // A level ticked on one side is greyed on the other, and given back when unticked.
    dialog.FromList()->item(0)->setCheckState(Qt::Checked);
    EXPECT_FALSE(Enabled(dialog.ToList(), 0));
    dialog.ToList()->item(1)->setCheckState(Qt::Checked);
    EXPECT_FALSE(Enabled(dialog.FromList(), 1));
    dialog.ToList()->item(1)->setCheckState(Qt::Unchecked);
    EXPECT_TRUE(Enabled(dialog.FromList(), 1));
    EXPECT_FALSE(Enabled(dialog.ToList(), 0));

    struct Step {
        std::function<void()> type;
        std::string message;
        QWidget* focus;
    };
    const Step steps[] = {
        {[] {}, "Pool name can't be blank", dialog.NameEdit()},
        {[&] {
             QTest::keyClicks(dialog.NameEdit(), "P3");
             QTest::keyClicks(dialog.CapacityEdit(), "60");
             QTest::keyClicks(dialog.ThresholdEdit(), "10");
             dialog.PercentBox()->click();
         },
         "Pool capacity limit is: 50 ", dialog.CapacityEdit()},
        {[&] { dialog.CapacityEdit()->setText("50"); }, " You have to select at least 1 To (Src level).", dialog.ToList()},
    };
    for (const Step& step : steps) {
        step.type();
        Prompts().AnswerMessage(IDOK);
        Ok(dialog)->click();
        EXPECT_EQ(Texts().back(), step.message);
        EXPECT_TRUE(dialog.isVisible()) << step.message;
        EXPECT_EQ(QApplication::focusWidget(), step.focus) << step.message;
    }
    EXPECT_EQ(dialog.CapacityEdit()->text(), "50");
    EXPECT_EQ(dialog.ThresholdEdit()->text(), "10") << "a refusal leaves the fields as typed";
    EXPECT_EQ(dialog.IndexEdit()->text(), "");

    dialog.ToList()->item(1)->setCheckState(Qt::Checked);
    Ok(dialog)->click();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(Texts().size(), 3u);
    const TiePoolForm& form = dialog.Form;
    EXPECT_EQ(form.index, "3");
    EXPECT_EQ(form.name, "P3");
    EXPECT_EQ(form.capacity, "50");
    EXPECT_EQ(form.threshold, "10%");
    EXPECT_EQ(form.fromText, "1");
    EXPECT_EQ(form.toText, "3");
    EXPECT_EQ(form.fromMask, 0x1);
    EXPECT_EQ(form.toMask, 0x4);
}

TEST_F(TieLineDialogsTest, EditedPoolShowsItsRowAndAsksBeforeItsToLevelsChange)
{
    TiePoolForm handed;
    handed.handedIndex = "1";
    handed.handedName = "P1";
    handed.handedCapacity = "200";
    handed.handedThreshold = "10%";
    handed.fromText = "1";
    handed.handedToText = "3";
    CAddTiePool dialog(*sheet, handed);
    Show(dialog);
    EXPECT_TRUE(dialog.IndexEdit()->isReadOnly());
    EXPECT_EQ(dialog.IndexEdit()->text(), "1");
    EXPECT_EQ(dialog.ThresholdEdit()->text(), "10");
    EXPECT_TRUE(dialog.PercentBox()->isChecked());
    EXPECT_EQ(dialog.FromList()->item(0)->checkState(), Qt::Checked);
    EXPECT_EQ(dialog.ToList()->item(1)->checkState(), Qt::Checked);
    EXPECT_FALSE(Enabled(dialog.ToList(), 0));
    EXPECT_FALSE(Enabled(dialog.FromList(), 1));

    // The same To levels ask nothing; other ones ask, and No keeps the dialog open.
    dialog.ToList()->item(1)->setCheckState(Qt::Unchecked);
    dialog.ToList()->item(2)->setCheckState(Qt::Checked);
    dialog.NameEdit()->clear();
    Prompts().AnswerMessage(IDNO);
    Ok(dialog)->click();
    EXPECT_TRUE(dialog.isVisible());
    Prompts().AnswerMessage(IDYES);
    Ok(dialog)->click();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    const std::string question = "The Pool: P1  has tielines that uses the previous levels. Do you want to change them anyway?";
    EXPECT_EQ(Texts(), (Strings{question, question}));
    EXPECT_EQ(dialog.Form.name, "P1") << "an emptied name keeps the pool's";
    EXPECT_EQ(dialog.Form.index, "1");
    EXPECT_EQ(dialog.Form.threshold, "10%");
    EXPECT_EQ(dialog.Form.toText, "4");
    EXPECT_EQ(dialog.Form.toMask, 0x8);
}

TEST_F(TieLineDialogsTest, TielineDialogChecksNameAndNumbersAsTypedAndFindsFreeOutputs)
{
    CAddTielineDlg dialog(*sheet, "2", "", {}, {});
    Show(dialog);
    CTSListCtrl* to = dialog.Lists().To;
    CTSListCtrl* from = dialog.Lists().From;
    ASSERT_EQ(to->GetItemCount(), 1);
    ASSERT_EQ(from->GetItemCount(), 1);
    EXPECT_EQ(to->GetItemText(0, 0), "AUD");
    EXPECT_EQ(from->GetItemText(0, 0), "VID");

    Prompts().AnswerMessage(IDOK);
    Ok(dialog)->click();
    Prompts().AnswerMessage(IDOK);
    QTest::keyClick(dialog.NameEdit(), '7');
    EXPECT_EQ(dialog.NameEdit()->text(), "");
    QTest::keyClicks(dialog.NameEdit(), "T7");
    EXPECT_EQ(dialog.NameEdit()->text(), "T7");

    // A number that a device or a tie line holds is refused and its cell opened again.
    Prompts().AnswerMessage(IDOK);
    TypeCell(to, 0, "5");
    EXPECT_EQ(to->GetItemText(0, 1), "5");
    EXPECT_TRUE(EditingCell(to, 0));
    Prompts().AnswerMessage(IDOK);
    TypeCell(to, 0, "9");
    EXPECT_TRUE(EditingCell(to, 0));
    TypeCell(to, 0, "6");
    EXPECT_EQ(to->GetItemText(0, 1), "6");

    // Output 0 is held by the empty cells, 1 by the destination on the same router, 3 by T1.
    Button(dialog, "Find")->click();
    EXPECT_EQ(from->GetItemText(0, 1), "2");
    EXPECT_EQ(to->GetItemText(0, 1), "6") << "a filled cell stays";

    dialog.NameEdit()->setText("T1");
    Prompts().AnswerMessage(IDOK);
    Ok(dialog)->click();
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_EQ(QApplication::focusWidget(), dialog.NameEdit());
    dialog.NameEdit()->setText("T2");
    Ok(dialog)->click();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(Texts(), (Strings{"Tieline name can't be blank", "Tieline name can not start with a number.",
                                "The physical input: 5 already exists in level: AUD. Choose a different one.",
                                "The physical input: 9 already exists in tielines in level: AUD. Choose a different one.",
                                "Tieline Name is duplicate in the pool"}));
    EXPECT_EQ(dialog.Name, "T2");
    EXPECT_EQ(dialog.ToValues, Strings{"6"});
    EXPECT_EQ(dialog.FromValues, Strings{"2"});
}

TEST_F(TieLineDialogsTest, ReplicationRefusesCountsAndZeroSteps)
{
    CReplicateTielineDlg dialog(*sheet, "1", "T1", 6);
    Show(dialog);
    CTSListCtrl* to = dialog.Lists().To;
    ASSERT_EQ(to->GetItemCount(), 1);
    EXPECT_EQ(to->GetItemText(0, 1), "1");
    EXPECT_EQ(dialog.Lists().From->GetItemText(0, 1), "1");

    struct Case {
        const char* count;
        std::string message;
    };
    const Case cases[] = {
        {"", "Tieline number of replications can't be blank"},
        {"0", "Replicate number must be >0"},
        {"7", "The max number of replications is: 6"},
    };
    for (const Case& c : cases) {
        dialog.CountEdit()->setText(c.count);
        Prompts().AnswerMessage(IDOK);
        Ok(dialog)->click();
        EXPECT_EQ(Texts().back(), c.message);
        EXPECT_TRUE(dialog.isVisible());
        EXPECT_EQ(QApplication::focusWidget(), dialog.CountEdit());
    }

    // A step of 0 is emptied at once; an empty step is refused at OK.
    TypeCell(to, 0, "0");
    EXPECT_EQ(to->GetItemText(0, 1), "");
    EXPECT_TRUE(EditingCell(to, 0));
    to->CommitInPlaceEdit();
    dialog.CountEdit()->setText("3");
    Prompts().AnswerMessage(IDOK);
    Ok(dialog)->click();
    EXPECT_EQ(Texts().back(), "The Auto Increment step of level: AUD has to be greater than 0");
    EXPECT_TRUE(dialog.isVisible());
    TypeCell(to, 0, "2");
    Ok(dialog)->click();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(Texts().size(), 4u);
    EXPECT_EQ(dialog.Mode, 0);
    EXPECT_EQ(dialog.Count, 3);
    EXPECT_EQ(dialog.ToValues, Strings{"2"});
    EXPECT_EQ(dialog.FromValues, Strings{"1"});
}

TEST_F(TieLineDialogsTest, ReplicationFindSearchesForEveryCopyOfTheCountAtOk)
{
    CReplicateTielineDlg dialog(*sheet, "1", "T1", 6);
    Show(dialog);
    dialog.CountEdit()->setText("2");
    dialog.FindButton()->click();
    // Inputs 0 (the template's VID cell), 5 (a source) and 9 (T1) are taken; outputs 0, 1 and 3.
    EXPECT_EQ(dialog.Lists().To->GetItemText(0, 1), "2");
    EXPECT_EQ(dialog.Lists().From->GetItemText(0, 1), "4");
    // More copies than searched for: OK searches again, so no copy is left without numbers.
    dialog.CountEdit()->setText("3");
    Ok(dialog)->click();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(dialog.Mode, 1);
    EXPECT_EQ(dialog.ToValues, (Strings{"1", "2", "3"}));
    EXPECT_EQ(dialog.FromValues, (Strings{"2", "4", "5"}));
    EXPECT_EQ(Texts(), Strings{});
}

// The page's "Tie Lines" with the editor the program installs: the editor shows the page's
// level rows as they stand (level 2 is not stored yet); only OK hands its limits to the page.
class TieLinesDoorTest : public ControllerStoreFixture {};

TEST_F(TieLinesDoorTest, PageButtonOpensTheEditorWithThePageLevelsAndTakesItsLimitsOnOk)
{
    AddController("QX7");
    CQX7Editor stored(context);
    stored.SetMaxInputs(64);
    stored.SetMaxOutputs(32);
    stored.AddRouter({1, "R1", "Data", "Quorra 1", 0, 0, 1, -1, -1});
    stored.AddLevel({1, "VID", "AES Audio", 1, "1", "", -1});
    stored.Sources.AddDevice(Device(0, "CAM 1", "C1", -1, -1));
    stored.Destinations.AddDevice(Device(0, "MON 1", "M1", -1, -1));
    *stored.TiePools.GetPool(0) = {1, 0x1, 0x2, 1, 30, "P1", -1};
    stored.SetMaxSearch(0);  // as a text may give it; the editor shows 1
    ASSERT_EQ(stored.SaveToDataStore("QX7"), 1);

    CQX7PageModel page(context);
    ASSERT_EQ(page.LoadDevice("QX7", CVelkEditor::kLoadStored), 1);
    ASSERT_EQ(page.Levels.InsertLevelRow(2, "AUD", "AES Audio", "R1", "", -1), 1);
    CQX7PageWidget widget(page, nullptr);
    page.SetTieLinesEditor(MakeTieLinesEditor({}, &widget));

    auto run = [&widget](const std::function<void(CTielinesEditDlg&)>& act) {
        bool shown = false;
        QTimer::singleShot(0, [&] {
            auto* editor = dynamic_cast<CTielinesEditDlg*>(QApplication::activeModalWidget());
            if (!editor)
                return;
            shown = true;
            act(*editor);
            if (editor->isVisible())
                editor->reject();
        });
        widget.findChild<QPushButton*>("1152")->click();
        Settle();  // a timer that found no editor has run before shown goes
        EXPECT_TRUE(shown);
    };
    // The limits wait for OK: Cancel after Save leaves them as they were.
    run([](CTielinesEditDlg& editor) {
        EXPECT_EQ(editor.Sheet().Columns, (Strings{"VID", "AUD"}));
        EXPECT_EQ(editor.PoolList()->item(0, 5)->text(), "2");
        EXPECT_EQ(editor.Sheet().MaxInputs(), 64);
        EXPECT_EQ(editor.Sheet().MaxOutputs(), 32);
        EXPECT_EQ(editor.MaxSearchEdit()->text(), "1");
        editor.MaxSearchEdit()->setText("7");
        Button(editor, "Save")->click();
        Button(editor, "Cancel")->click();
    });
    EXPECT_EQ(page.Model().GetMaxSearch(), 0);
    EXPECT_EQ(page.Model().GetMaxTieLines(), 0);

    run([](CTielinesEditDlg& editor) {
        editor.MaxSearchEdit()->setText("5");
        Button(editor, "OK")->click();
        EXPECT_FALSE(editor.isVisible());
    });
    EXPECT_EQ(page.Model().GetMaxTieLines(), 30);
    EXPECT_EQ(page.Model().GetMaxSearch(), 5);
    EXPECT_EQ(Prompts().Texts(), Strings{});
}

// The tie-line dialogs as a window manager gets them: close box only, fixed size, read-only
// fields that look it, and every table title whole ("Alarm Threshold", "From (Dst levels)").
TEST_F(TieLineDialogsTest, DialogsHaveACloseBoxOnlyAFixedSizeAndWholeTitles)
{
    CAddTiePool pool(*sheet, TiePoolForm{});
    TiePoolForm handed;
    handed.handedIndex = "1";
    CAddTiePool handedPool(*sheet, handed);
    CAddTielineDlg tieline(*sheet, "2", "", {}, {});
    CReplicateTielineDlg replicate(*sheet, "1", "T1", 6);
    CTielinesEditDlg editor(model, CTieLineSheet::LevelRowsFromModel(model), 64, 64, {});
    const std::vector<std::pair<QDialog*, int>> dialogs = {
        {&pool, 0}, {&handedPool, 1}, {&tieline, 1}, {&replicate, 2}, {&editor, 1}};
    for (const auto& [dialog, readOnly] : dialogs) {
        const std::string title = dialog->windowTitle().toStdString();
        Show(*dialog);
        ExpectDialogFrame(*dialog, title);
        EXPECT_EQ(ExpectReadOnlyFields(*dialog, title), readOnly) << title;
        for (const QTableView* table : dialog->findChildren<QTableView*>())
            ExpectTitlesWhole(*table, title + " " + table->objectName().toStdString());
    }
    // A selected pool leaves the titles as they were.
    editor.PoolList()->selectRow(0);
    ExpectTitlesWhole(*editor.PoolList(), "pools");
}

}  // namespace
}  // namespace velk::test
