#pragma once

// The program test of the panels that take a template panel (the MKP-48 and MKP-32, the 64-,
// 128- and 192-key panels): the running program with a controller model of two sources and two
// destinations, the working view's editor of a model, a device's tab opened as "Configure"
// opens it, and "Select Template" answered with a name.
#include <string>

#include <QCoreApplication>

#include "PanelProgramTest.h"
#include "app/Navigation.h"
#include "app/frame/MainTabStrip.h"
#include "app/views/EditorRegistry.h"
#include "app/views/WorkingView.h"
#include "panels/PanelTestData.h"
#include "panels/mkp_template/TemplatePanelSelectDlg.h"
#include "support/ScriptedPrompt.h"

namespace velk::test {

template <class Editor>
class MkpTemplateProgramTest : public PanelProgramTest {
protected:
    // The program started on documentName with the controller "QX7": sources VTR and CAM,
    // destinations MON 1 and REC 2.
    void StartWithController(const std::string& documentName)
    {
        StartProgram(documentName);
        CQX7Editor controller(Document().GetEditorContext());
        ASSERT_GE(controller.Sources.AddDevice(MakeDevice(5, "VTR", "VTR", {1})), 0);
        ASSERT_GE(controller.Sources.AddDevice(MakeDevice(6, "CAM", "CAM", {1})), 0);
        ASSERT_GE(controller.Destinations.AddDevice(MakeDevice(2, "MON    1", "M  1", {1})), 0);
        ASSERT_GE(controller.Destinations.AddDevice(MakeDevice(3, "REC    2", "R  2", {1})), 0);
        StoreController(controller);
        Prompts().Reset();
    }

    CWorkingView& View() { return *app.GetWorkingView(); }
    // The working view's editor object of a model (the program registered the family).
    Editor* EditorOf(const std::string& model)
    {
        return dynamic_cast<Editor*>(app.Navigation.Editors()->ForModel(model));
    }
    // The device's tab opened as "Configure" opens it.
    void OpenTab(const std::string& name)
    {
        app.Navigation.TabList.AddTab(name, &Document().EditSessions.Open(name));
        app.FillMainTabs();
        ASSERT_TRUE(app.Navigation.HasStrip() && app.Navigation.Strip()->SelectTab(name));
        app.Navigation.Strip()->ActivateSelectedTab(CVelkEditor::kLoadStored);
        QCoreApplication::processEvents();
    }
    // "Select Template" on the strip, choosing the name in the dialog.
    void SelectTemplate(const std::string& name)
    {
        Prompts().AnswerDialog([name](ModalDialog& dialog) {
            dynamic_cast<CTemplatePanelSelectDlg&>(dialog).TakeChoice(&name);
            return IDOK;
        });
        EXPECT_TRUE(View().OnCommand(CWorkingView::kCommandSelectTemplate));
    }
};

}  // namespace velk::test
