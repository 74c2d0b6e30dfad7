// The panel dialogs as a window manager gets them (offscreen): a close box only and a fixed
// size, their table titles whole.
#include <gtest/gtest.h>

#include <QTableView>

#include "panels/framework/LogtoPhy.h"
#include "panels/framework/PanelTextDlgs.h"
#include "panels/framework/PrintListDlg.h"
#include "support/DialogChecks.h"

namespace velk::test {
namespace {

TEST(PanelDialogFit, CloseBoxOnlyAndFixedSize)
{
    CNameChangeDlg nameData;
    CNameChangeWindow name(nameData);
    CPasscodeChangeDlg codeData;
    CPasscodeChangeWindow code(codeData);
    int columnSize = 40;
    CPrintListDlg printData(columnSize, [] {});
    CPrintListWindow print(printData);
    CLogtoPhy levelData;
    levelData.LevelCount = 4;
    CLogtoPhyWindow levels(levelData);
    for (QDialog* dialog : std::initializer_list<QDialog*>{&name, &code, &print, &levels}) {
        const std::string title = dialog->windowTitle().toStdString();
        ExpectDialogFrame(*dialog, title);
        for (const QTableView* table : dialog->findChildren<QTableView*>())
            ExpectTitlesWhole(*table, title);
    }
}

}  // namespace
}  // namespace velk::test
