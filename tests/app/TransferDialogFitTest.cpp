// The transfer dialogs as a window manager gets them (offscreen): a close box only, a fixed
// size, and read-only fields that look it and are passed by Tab.
#include <gtest/gtest.h>

#include "app/dialogs/AutoReprogramDlg.h"
#include "app/dialogs/CommParamDlg.h"
#include "app/dialogs/TargetDescDlg.h"
#include "support/DialogChecks.h"

namespace velk::test {
namespace {

TEST(TransferDialogFit, CloseBoxOnlyFixedSizeAndReadOnlyFieldsThatLookIt)
{
    CAutoReprogramDlg reprogramData;
    CAutoReprogramWindow reprogram(reprogramData);
    CCommParamDlg paramData;
    CCommParamWindow params(paramData);
    CTargetDescDlg targetData;
    CTargetDescWindow target(targetData);
    const std::pair<QDialog*, int> dialogs[] = {{&reprogram, 0}, {&params, 3}, {&target, 7}};
    for (const auto& [dialog, readOnly] : dialogs) {
        const std::string title = dialog->windowTitle().toStdString();
        ExpectDialogFrame(*dialog, title);
        EXPECT_EQ(ExpectReadOnlyFields(*dialog, title), readOnly) << title;
    }
}

}  // namespace
}  // namespace velk::test
