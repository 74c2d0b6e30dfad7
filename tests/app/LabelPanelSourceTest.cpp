// The label panel of the program's own panel editors, one model of each family opened from its
// stored copy in a real store: what the label code reads of it, its label table, and its page
// printed to PDF (kept with a picture in the build tree's test-output folder).
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include <QCoreApplication>
#include <QDir>
#include <QPageSize>
#include <QPrinter>
#include <QProcess>

#include "app/VelkApp.h"
#include "app/Navigation.h"
#include "app/printing/labels/LabelFont.h"
#include "app/printing/labels/LabelLayouts.h"
#include "app/printing/labels/LabelPanelSource.h"
#include "app/printing/labels/LabelPrinter.h"
#include "app/views/VelkView.h"
#include "controller/QX7Editor.h"
#include "panels/mkp_keypad/MkpKeypadClasses.h"
#include "panels/mkp_small/MkpSmallClasses.h"
#include "panels/mkp_small/MkpSmallEditor.h"
#include "panels/mkp_template/MkpLevelKeyClasses.h"
#include "panels/mkp_template/MkpTemplateClasses.h"
#include "panels/rlp_vdp/RlpClasses.h"
#include "panels/rlp_vdp/RlpFamilyEditor.h"
#include "store/TsxDataStore.h"
#include "support/LocalTime.h"
#include "support/ScriptedPrompt.h"
#include "support/TestFolder.h"
#include "support/TestOutput.h"

namespace velk::test {
namespace {

// Takes one panel model after another from a real store to a printed label page. SetUp opens the
// store and saves a QX7 controller with one source and one destination; Panel() then creates a
// panel device with the editor of the model's family and loads it back. The test turns that editor
// into a label panel through LabelPanelOf, checks it, and hands it to the label printer, which a
// view runs into a PDF. The printer fills the app's ButtonLabels on the way, and the last checks
// read that table.
void AddDevice(CSrcDestDeviceList& list, int index, const std::string& name8, const std::string& name4)
{
    CSrcDestDeviceDef device;
    device.deviceIndex = index;
    device.name8 = name8;
    device.name4 = name4;
    device.inUse = 1;
    list.AddDevice(device);
}

// Finds the family whose kind matches the model's row. It returns a copy, as the list of families
// lives no longer than the loop; a kind that none of the five has gives an empty family.
PanelFamily FamilyOf(CModelNames::EditorKind kind)
{
    for (const PanelFamily& family :
         {RlpFamily(), MkpSmallFamily(), MkpTemplateFamily(), MkpLevelKeyFamily(), MkpKeypadFamily()})
        if (family.kind == kind)
            return family;
    return {};
}

class LabelPanelSourceTest : public ::testing::Test {
protected:
    // The order matters: the store must be open before objects are created in it, and the QX7
    // device must exist before its lists are saved under that name. A failed ASSERT here keeps the
    // test body from running.
    void SetUp() override
    {
        ASSERT_EQ(store.OnNewDocument(), 1);
        ASSERT_GE(store.OpenStore("c:\\cfg\\", "velkdatastore"), 0);
        ASSERT_EQ(store.CreateNamedObject(CRlpEditor::kLogicalSourceDevices, "devlisteditor"), 1);
        ASSERT_EQ(store.CreateNamedObject(CRlpEditor::kLogicalDestDevices, "devlisteditor"), 1);
        ASSERT_EQ(store.CreateDeviceWithModel("QX7", 1, 1, "QX7-REV-02"), 1);
        CQX7Editor controller(EditorContext{&store, {}});
        AddDevice(controller.Sources, 1, "CAM    1", "C  1");
        AddDevice(controller.Destinations, 3, "MON    1", "M  1");
        ASSERT_EQ(controller.SaveToDataStore("QX7"), 1);
        Prompts().Reset();
    }

    // A listed panel of the model, opened from its stored copy by a fresh editor of its family.
    std::unique_ptr<CRlpEditor> Panel(const std::string& model, const std::string& name)
    {
        const CModelNames::Row* row = CModelNames::Find(model);
        EXPECT_NE(row, nullptr) << model;
        PanelEditorContext context;
        context.store = &store;
        // A fixed clock keeps the stored panel's time the same in each run.
        context.localTime = [] { return LocalTime(2026, 12, 14, 9, 30, 0); };
        std::unique_ptr<CRlpEditor> editor = FamilyOf(row->editor).make(*row, context);
        EXPECT_NE(editor, nullptr) << model;
        if (!editor)
            return nullptr;
        // The panel has to be created first, as the load reads the stored copy of that name.
        EXPECT_EQ(editor->CreatePanelDevice(name, model), 1) << model;
        EXPECT_EQ(editor->LoadDevice(name, CRlpEditor::kLoadStored), 1) << model;
        return editor;
    }

    // Declared before the store, so it is set up earlier and torn down later than the store.
    TestHome home;
    CTsxDataStore store;
};

TEST_F(LabelPanelSourceTest, EveryFamilysEditorGivesItsPanelAndPrintsItsLabels)
{
    for (const char* model : {"RLP-64/8", "MKP-XY", "MKP-48", "MKP-32", "MKP-192", "MKP-72-2", "MKPDTA"}) {
        SCOPED_TRACE(model);
        const std::unique_ptr<CRlpEditor> editor = Panel(model, "PANEL 7");
        ASSERT_NE(editor, nullptr);
        const bool templatePanel = std::string(model) == "MKP-48" || std::string(model) == "MKP-32";
        // A template or module panel's default keys have no function: camera 1 on its first key.
        if (templatePanel || std::string(model) == "MKP-192") {
            // Upper device 1 is the index at which SetUp stored the source "CAM    1", so the key
            // has a text for the label count below.
            editor->GetButtons().SetFunctionGroup(0, 1);
            editor->GetButtons().SetUpperDevice(0, 1);
        }
        const std::optional<CLabelPanel> panel = LabelPanelOf(editor.get());
        ASSERT_TRUE(panel.has_value());
        EXPECT_EQ(panel->model, model);
        EXPECT_EQ(panel->deviceName, "PANEL 7");
        ASSERT_NE(panel->buttons, nullptr);
        // A layout of more than 48 keys must come with at least 55 buttons, a smaller one with at
        // least 16.
        EXPECT_GE(panel->buttons->GetButtonCount(), FindLabelLayout(model)->keys > 48 ? 55 : 16);
        EXPECT_EQ(panel->sources->GetName8(1), "CAM    1");
        // rfind with position 0 tests for a prefix: the MKP models have a function list, while
        // "RLP-64/8" must give null.
        EXPECT_EQ(panel->functions != nullptr, std::string(model).rfind("MKP", 0) == 0);
        EXPECT_EQ(panel->templateSources.size(), templatePanel ? 32u : 0u);

        CVelkApp app;
        app.Navigation.CurrentViewName = model;
        CVelkView view(app);
        // The printer works on the app's own label table, and its first source hands out the panel
        // checked above, captured by reference, so both must outlive the print job.
        CLabelPrinter printer(app.ButtonLabels, CLabelPrinter::Sources{[&] { return panel; },
                                                                       [] { return std::string("c:\\cfg\\"); }});
        view.SetPageRoutines(&printer);
        std::string name = std::string("labels-panel-") + model;
        // The slash in "RLP-64/8" would be read as a folder in the path; the file becomes
        // labels-panel-RLP-64_8.pdf.
        std::replace(name.begin(), name.end(), '/', '_');
        const QString output = velk::test::TestOutputFolder();
        QDir().mkpath(output);
        const QString pdf = output + "/" + QString::fromStdString(name) + ".pdf";
        QPrinter paper(QPrinter::HighResolution);
        paper.setOutputFormat(QPrinter::PdfFormat);
        paper.setPageSize(QPageSize(QPageSize::A4));
        paper.setOutputFileName(pdf);
        CPrintInfo info;
        info.Preview = true;
        ASSERT_TRUE(view.RunPrintJob(paper, info));
        EXPECT_EQ(app.ButtonLabels.LabelHeightBase, FindLabelLayout(model)->rowHeight) << "the table was built";
        // Counts the cells with text, since a table of the right size could still be blank.
        int texts = 0;
        for (const ButtonLabelRecord& cell : app.ButtonLabels.Records())
            texts += cell.Text.empty() ? 0 : 1;
        EXPECT_GT(texts, 0) << "the default panel prints no label";
        QProcess render;
        // With -singlefile pdftoppm writes just the first page, under the given name without a
        // page number. A tool that is not installed or runs past 60 seconds fails the check below,
        // as does a nonzero exit code.
        render.start("pdftoppm", {"-r", "144", "-png", "-singlefile", pdf, output + "/" + QString::fromStdString(name)});
        EXPECT_TRUE(render.waitForFinished(60000) && render.exitCode() == 0) << "pdftoppm (poppler-utils)";
    }
}

}  // namespace
}  // namespace velk::test
