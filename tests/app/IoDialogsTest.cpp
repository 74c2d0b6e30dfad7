// The export settings and exclude-list dialogs driven through their widgets.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTimer>
#include <functional>

#include "app/io/ExcludesDatatekDlg.h"
#include "app/io/ExportSettingsDlg.h"
#include "platform/TSListCtrl.h"
#include "ShellTestSupport.h"
#include "support/ScriptedPrompt.h"

namespace velk {
namespace {

// Runs two dialogs without a user: test::Drive gets the dialog and a callback that finds widgets
// by object name, works them and clicks Ok, and its result is compared with IDOK. Data goes in
// before the drive, by LoadFrom or straight into Rows, and is read back after it, by StoreTo or
// from Rows. The checks inside the callback cover what is shown, those after it what is kept.
TEST(IoDialogs, CheckingOneExportEventClearsTheOther)
{
    CVelkApp app;
    app.Settings.SetDefaultExportSettings();
    app.Settings.ExportDirectory = "/srv/exports";
    CExportSettings dialog;
    dialog.LoadFrom(app);
    const int result = test::Drive(dialog, [](QDialog& shown) {
        EXPECT_EQ(shown.windowTitle(), "Export Src/Dest List Settings");
        EXPECT_EQ(shown.findChild<QLineEdit*>("1269")->text(), "/srv/exports");
        auto* events = shown.findChild<QListWidget*>("1011");
        // A failed ASSERT leaves just the callback, so the count is checked before the items are
        // used.
        ASSERT_EQ(events->count(), 2);
        EXPECT_EQ(events->item(0)->checkState(), Qt::Checked);
        events->item(1)->setCheckState(Qt::Checked);
        EXPECT_EQ(events->item(0)->checkState(), Qt::Unchecked);
        shown.findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok)->click();
    });
    EXPECT_EQ(result, IDOK);
    dialog.StoreTo(app);
    // Active is text, and the flags come back swapped from the defaults, which showed the first
    // event checked.
    EXPECT_EQ(app.Settings.ExportEvents[0].Active, "0");
    EXPECT_EQ(app.Settings.ExportEvents[1].Active, "1");
}

TEST(IoDialogs, TheExcludeListShowsNumberedRowsAndAddsOne)
{
    CExcludesDatatekFile dialog;
    dialog.Rows = {{"PGM    1", ""}, {"PVW    1", "PREVIEW"}};
    const int result = test::Drive(dialog, [](QDialog& shown) {
        EXPECT_EQ(shown.windowTitle(), "Exclude list of Src/Dest names");
        auto* list = shown.findChild<CTSListCtrl*>("1011");
        ASSERT_EQ(list->GetItemCount(), 2);
        EXPECT_EQ(list->GetItemText(1, 0), "1");
        EXPECT_EQ(list->GetItemText(1, 2), "PREVIEW");
        shown.findChild<QPushButton*>("1295")->click();
        EXPECT_EQ(list->GetItemCount(), 3);
        // Column 0 counts from 0, so the row added at position 2 shows 2.
        EXPECT_EQ(list->GetItemText(2, 0), "2");
        shown.findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok)->click();
    });
    EXPECT_EQ(result, IDOK);
    EXPECT_EQ(dialog.Rows.size(), 3u);
}

}  // namespace
}  // namespace velk
