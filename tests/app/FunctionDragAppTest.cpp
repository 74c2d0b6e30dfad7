// A key function dragged from the button-function pane in the running program and released on a
// key of an MKP panel's face: the pane fills the application's drag state with the function and
// its group, the working view hands both to the face, and the key takes the function.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <QCoreApplication>
#include <QDockWidget>
#include <QTabBar>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>

#include "PanelProgramTest.h"
#include "WindowGestures.h"
#include "WindowInput.h"
#include "app/VelkApp.h"
#include "app/frame/MainFrame.h"
#include "app/frame/MainWinTab.h"
#include "app/Navigation.h"
#include "app/frame/MainTabStrip.h"
#include "app/views/VelkView.h"
#include "app/views/WorkingView.h"
#include "panels/framework/FuncDockingWnd.h"
#include "panels/framework/FunctionFileMgr.h"
#include "panels/framework/RlpEditor.h"
#include "panels/mkp_keypad/MkpKeypadEditor.h"
#include "panels/mkp_small/MkpSmallEditor.h"
#include "panels/mkp_template/MkpInheritingEditor.h"
#include "panels/mkp_template/MkpLevelKeyEditor.h"
#include "support/ScriptedPrompt.h"

namespace velk::test {
namespace {

// The function catalogue an editor of each family loaded with its device.
template <class Editor>
CFunctionFileMgr& CatalogueOf(CRlpEditor& editor)
{
    return dynamic_cast<Editor&>(editor).GetCatalogue();
}
CFunctionFileMgr& SmallCatalogueOf(CRlpEditor& editor)
{
    return dynamic_cast<CMkpSmallEditor&>(editor).GetFunctionCatalogue();
}

// One face of each MKP family; the key is one whose default function is of another group.
struct FunctionDragCase {
    const char* family;
    const char* model;
    const char* device;
    int key;
    CFunctionFileMgr& (*catalogue)(CRlpEditor&);
};
const FunctionDragCase kCases[] = {
    {"keypad panels", "MKPDTA", "KP DTA", 3, CatalogueOf<CMkpKeypadEditor>},
    {"small panels", "MKP-XY", "XY 1", 2, SmallCatalogueOf},
    {"template panels", "MKP-48", "T 48", 2, CatalogueOf<CMkpInheritingEditor>},
    {"level-key panels", "MKP-36", "LK 36", 6, CatalogueOf<CMkpLevelKeyEditor>},
    {"64-key panels", "MKP-64", "K 64", 2, CatalogueOf<CMkpInheritingEditor>},
};

class FunctionDragAppTest : public PanelProgramTest {
protected:
    void SetUp() override
    {
        StartProgram("functions.vlk");
        for (const FunctionDragCase& c : kCases) {
            CRlpEditor* editor = EditorOf(c.model);
            ASSERT_NE(editor, nullptr);
            ASSERT_EQ(static_cast<CHostedEditor*>(editor)->CreateDeviceRecord(c.device, c.model), 1);
        }
        Prompts().Reset();
        startup->ShowMainWindow();
        Frame().showNormal();
        Frame().setGeometry(0, 0, 1600, 1000);
        Ticks(2);
    }

    CMainFrame& Frame() { return *startup->MainFrame(); }
    WindowInput Input() { return WindowInput(Frame()); }
    CWorkingView& View() { return *app.GetWorkingView(); }
    CRlpEditor* EditorOf(const std::string& model)
    {
        return dynamic_cast<CRlpEditor*>(app.Navigation.Editors()->ForModel(model));
    }
    CFuncDockingWnd& Pane()
    {
        return dynamic_cast<CFuncDockingWnd&>(*Frame().DockPane(CMainFrame::kFunctionPane)->widget());
    }

    // The frame's refresh timer has ticked that often from now.
    void Ticks(int count)
    {
        int seen = 0;
        QObject context;
        QObject::connect(Frame().RefreshTimer(), &QTimer::timeout, &context, [&seen] { ++seen; });
        ASSERT_TRUE(QTest::qWaitFor([&] { return seen >= count; }, 5000));
        QCoreApplication::processEvents();
    }

    // Opens the device's tab as the user does: the "System" tab clicked, the device's picture
    // right-clicked on the diagram and "Configure" clicked in its popup.
    void OpenTab(const std::string& name)
    {
        QTabBar& bar = *dynamic_cast<CMainWinTab&>(*startup->View()->TabStrip()).TabBar();
        WindowInput input = Input();
        for (int i = 0; i < bar.count(); ++i)
            if (bar.tabText(i) == "System" && bar.currentIndex() != i)
                input.Click(input.At(bar, bar.tabRect(i).center()));
        Ticks(2);
        ASSERT_EQ(app.Navigation.CurrentViewName, "mainview");
        ClickDevicePopupButton(input, View(), Document().Store, name, CDeviceActionDlg::kConfigure);
        Ticks(2);
    }
};

TEST_F(FunctionDragAppTest, AFunctionDraggedFromThePaneOntoAKeyAssignsIt)
{
    const std::string group = "Protect Keys";
    const std::string function = "Protect Lock";
    for (const FunctionDragCase& c : kCases) {
        SCOPED_TRACE(std::string(c.family) + " " + c.model);
        CRlpEditor* editor = EditorOf(c.model);
        OpenTab(c.device);
        ASSERT_EQ(app.Navigation.CurrentViewName, c.model);
        ASSERT_EQ(editor->GetDeviceName(), c.device);

        CFunctionFileMgr& catalogue = c.catalogue(*editor);
        const int groupNumber = catalogue.GroupList.GetGroupNumber(group);
        const int opcode = catalogue.FunctionList.GetOpcodeByName(function);
        ASSERT_NE(groupNumber, -1);
        CButtonList& keys = editor->GetButtons();
        ASSERT_NE(keys.GetFunctionGroup(c.key), groupNumber) << "the key had another function";

        // The function found in the pane (its group opened with the mouse, the pane scrolled to
        // it), pressed on, moved over the key and released there, through the program's window.
        WindowInput input = Input();
        const QPoint onFunction = TreeItemInSight(input, *Pane().Tree(), function);
        const ButtonRect rect = keys.GetButtonRect(c.key);
        const QPoint lowerHalf((rect.left + rect.right) / 2, rect.bottom - (rect.bottom - rect.top) / 4);
        const QPoint onKey = input.At(*View().viewport(), lowerHalf);
        input.PressAndMove(onFunction, onKey);
        ASSERT_EQ(app.Drag.DragInProgress, 1);
        EXPECT_EQ(View().GetDeviceDrag().groups, std::vector<std::string>{group}) << "the pane's function of the group";
        input.Release(onKey);
        EXPECT_EQ(app.Drag.DragInProgress, 0);
        EXPECT_EQ(QWidget::mouseGrabber(), nullptr);
        EXPECT_EQ(keys.GetFunctionGroup(c.key), groupNumber);
        EXPECT_EQ(keys.GetFunctionNumber(c.key), opcode);
        EXPECT_EQ(keys.GetUpperDevice(c.key), -1);
        EXPECT_EQ(editor->GetCurrentButton(), c.key);
    }
    // The device popups and nothing else.
    for (const PromptRecord& record : Prompts().Records())
        EXPECT_EQ(record.dialogId, CDeviceActionDlg::kDialogId) << record.kind << ": " << record.text;
}

}  // namespace
}  // namespace velk::test
