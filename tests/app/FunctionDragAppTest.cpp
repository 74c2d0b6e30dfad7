// A key function dragged from the button-function pane in the running program and released on a
// key of an MKP panel's face: the pane fills the application's drag state with the function and
// its group, the working view hands both to the face, and the key takes the function.
#include <gtest/gtest.h>

#include <string>

#include <QCoreApplication>
#include <QDockWidget>
#include <QTabBar>
#include <QTest>
#include <QTreeWidget>

#include "PanelProgramTest.h"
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
#include "panels/mkp_small/MkpSmallFamily.h"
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
    return dynamic_cast<CMkpSmallFamily&>(editor).GetFunctionCatalogue();
}

class FunctionDragAppTest : public PanelProgramTest {
protected:
    void SetUp() override
    {
        StartProgram("functions.vlk");
        Prompts().Reset();
    }

    CWorkingView& View() { return *app.GetWorkingView(); }
    CRlpEditor* EditorOf(const std::string& model)
    {
        return dynamic_cast<CRlpEditor*>(app.Navigation.Editors()->ForModel(model));
    }
    CFuncDockingWnd& Pane()
    {
        return dynamic_cast<CFuncDockingWnd&>(*startup->MainFrame()->DockPane(CMainFrame::kFunctionPane)->widget());
    }

    // Opens the device's tab as the user does, with the program's window shown and the face
    // painted (the keys' rectangles are the drawn ones).
    void OpenTab(const std::string& name)
    {
        app.Navigation.MainFrame->resize(1600, 1000);
        app.Navigation.MainFrame->show();
        app.Navigation.TabList.AddTab(name);
        app.FillMainTabs();
        auto& tabs = dynamic_cast<CMainWinTab&>(*startup->View()->TabStrip());
        for (int i = 0; i < tabs.GetItemCount(); ++i)
            if (tabs.GetItemText(i) == name)
                tabs.TabBar()->setCurrentIndex(i);
        View().viewport()->repaint();
        QCoreApplication::processEvents();
        QCoreApplication::processEvents();
    }

    // The pane's function item of a group, selected alone; null when the pane has none.
    QTreeWidgetItem* SelectFunction(const std::string& group, const std::string& function)
    {
        QTreeWidget& tree = *Pane().Tree();
        tree.clearSelection();
        for (int g = 0; g < tree.topLevelItemCount(); ++g) {
            QTreeWidgetItem* groupItem = tree.topLevelItem(g);
            if (groupItem->text(0).trimmed().toStdString() != group)
                continue;
            for (int f = 0; f < groupItem->childCount(); ++f) {
                if (groupItem->child(f)->text(0).trimmed().toStdString() == function) {
                    groupItem->setExpanded(true);
                    groupItem->child(f)->setSelected(true);
                    return groupItem->child(f);
                }
            }
        }
        return nullptr;
    }
};

// One face of each MKP family; the key is one whose default function is of another group.
TEST_F(FunctionDragAppTest, AFunctionDraggedFromThePaneOntoAKeyAssignsIt)
{
    struct Case {
        const char* family;
        const char* model;
        const char* device;
        int key;
        CFunctionFileMgr& (*catalogue)(CRlpEditor&);
    };
    const Case cases[] = {
        {"keypad panels", "MKPDTA", "KP DTA", 3, CatalogueOf<CMkpKeypadEditor>},
        {"small panels", "MKP-XY", "XY 1", 2, SmallCatalogueOf},
        {"template panels", "MKP-48", "T 48", 2, CatalogueOf<CMkpInheritingEditor>},
        {"level-key panels", "MKP-36", "LK 36", 6, CatalogueOf<CMkpLevelKeyEditor>},
        {"64-key panels", "MKP-64", "K 64", 2, CatalogueOf<CMkpInheritingEditor>},
    };
    const std::string group = "Protect Keys";
    const std::string function = "Protect Lock";
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.family) + " " + c.model);
        CRlpEditor* editor = EditorOf(c.model);
        ASSERT_NE(editor, nullptr);
        ASSERT_EQ(static_cast<CHostedEditor*>(editor)->CreateDeviceRecord(c.device, c.model), 1);
        OpenTab(c.device);
        ASSERT_EQ(app.Navigation.CurrentViewName, c.model);
        ASSERT_EQ(editor->GetDeviceName(), c.device);

        // The pane shows the catalogue the editor loaded.
        ASSERT_NE(SelectFunction(group, function), nullptr);
        CFunctionFileMgr& catalogue = c.catalogue(*editor);
        const int groupNumber = catalogue.GroupList.GetGroupNumber(group);
        const int opcode = catalogue.FunctionList.GetOpcodeByName(function);
        ASSERT_NE(groupNumber, -1);
        CButtonList& keys = editor->GetButtons();
        ASSERT_NE(keys.GetFunctionGroup(c.key), groupNumber) << "the key had another function";

        // Pressed on the function in the pane, moved over the key and released there, through
        // the program's window.
        WindowInput input(*app.Navigation.MainFrame);
        QTreeWidget& tree = *Pane().Tree();
        QTreeWidgetItem* item = SelectFunction(group, function);
        tree.scrollToItem(item);
        const ButtonRect rect = keys.GetButtonRect(c.key);
        const QPoint lowerHalf((rect.left + rect.right) / 2, rect.bottom - (rect.bottom - rect.top) / 4);
        const QPoint onKey = input.At(*View().viewport(), lowerHalf);
        input.PressAndMove(input.At(*tree.viewport(), tree.visualItemRect(item).center()), onKey);
        ASSERT_EQ(app.Drag.DragInProgress, 1);
        input.Release(onKey);
        EXPECT_EQ(app.Drag.DragInProgress, 0);
        EXPECT_EQ(QWidget::mouseGrabber(), nullptr);
        EXPECT_EQ(keys.GetFunctionGroup(c.key), groupNumber);
        EXPECT_EQ(keys.GetFunctionNumber(c.key), opcode);
        EXPECT_EQ(keys.GetUpperDevice(c.key), -1);
        EXPECT_EQ(editor->GetCurrentButton(), c.key);
    }
    EXPECT_EQ(Prompts().Texts(), std::vector<std::string>{});
}

}  // namespace
}  // namespace velk::test
