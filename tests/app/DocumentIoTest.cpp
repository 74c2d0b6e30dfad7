// The import and export commands: their place in the main frame, the document's modified
// flag after an import, and the KDX command's error.
#include <gtest/gtest.h>

#include "app/VelkApp.h"
#include "app/document/VelkDoc.h"
#include "app/frame/MainFrame.h"
#include "app/frame/MainMenu.h"
#include "app/Navigation.h"
#include "app/io/DocumentIo.h"
#include "app/io/ExcludesDatatekDlg.h"
#include "app/io/ExportSettingsDlg.h"
#include "controller/QX7NameDlg.h"
#include "FakeControllerModel.h"
#include "platform/TextFile.h"
#include "ShellTestSupport.h"
#include "support/ScriptedPrompt.h"
#include "support/TestFolder.h"

namespace velk {
namespace {

class DocumentIoTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_EQ(doc.OnNewDocument(), 1); }

    test::TestHome home;
    CVelkApp app;
    CVelkDoc doc{app.DocumentParts()};
    test::FakeControllerStore models;
    CDocumentIo io{app, doc};
};

TEST_F(DocumentIoTest, TheEightCommandsFollowTheFrameRules)
{
    test::SettingsSandbox settings;
    CMainFrame frame{app};
    ASSERT_EQ(frame.OnCreate(), 0);
    const int ids[] = {ID_IMPORT_QX7_CONFIG,    ID_IMPORT_PANEL_CONFIG,  ID_DATATEK_EXCLUDE_LIST,
                       ID_IMPORT_DATATEK_CONFIG, ID_LOAD_KDX_DEVICE_LIST, ID_EXPORT_SETTINGS,
                       ID_EXPORT_SRC_DEST_LIST,  ID_EXPORT_SRC_DEST_CSV};
    app.Navigation.CurrentViewName = "mainview";
    for (int id : ids)
        EXPECT_FALSE(frame.GetCommandState(id).Enabled) << id;
    io.WireCommands(frame);
    for (int id : ids)
        EXPECT_TRUE(frame.GetCommandState(id).Enabled) << id;
    app.Settings.ExportEvents[0].Active = "0";
    EXPECT_FALSE(frame.GetCommandState(ID_EXPORT_SRC_DEST_LIST).Enabled);
    app.Navigation.CurrentViewName = "srcdesteditor";
    EXPECT_FALSE(frame.GetCommandState(ID_LOAD_KDX_DEVICE_LIST).Enabled);
    EXPECT_FALSE(frame.GetCommandState(ID_IMPORT_QX7_CONFIG).Enabled);
    EXPECT_TRUE(frame.GetCommandState(ID_EXPORT_SRC_DEST_CSV).Enabled);
    EXPECT_TRUE(frame.GetCommandState(ID_EXPORT_SETTINGS).Enabled);
}

TEST_F(DocumentIoTest, AnImportThatStoredMarksTheDocumentModified)
{
    const auto file = home.Folder() / "studio.conf";
    ASSERT_TRUE(WriteBinaryFile(file, "[A]\n"));
    test::Prompts().AnswerFileName(file.string());
    test::Prompts().AnswerDialog([](ModalDialog& dialog) {
        static_cast<CQX7NameDlg&>(dialog).Name = "QX7";
        return IDOK;
    });
    app.Flags.DevicesChangedFlag = false;
    EXPECT_NE(io.ImportQX7ConfigFile(), 0);
    EXPECT_TRUE(doc.IsModified());
    EXPECT_TRUE(app.Flags.DevicesChangedFlag);

    doc.SetModifiedFlag(false);
    test::Prompts().AnswerMessage(IDOK);
    EXPECT_EQ(io.ImportQX7ConfigFile(), 0);  // a controller exists
    EXPECT_FALSE(doc.IsModified());
}

TEST_F(DocumentIoTest, TheKdxCommandShowsItsErrorAndMarksAnImport)
{
    io.SetModels(test::FakeModels(models));
    test::Prompts().AnswerFileName(std::nullopt);
    test::Prompts().AnswerMessage(IDOK);
    io.OnLoadKdxDeviceList();
    EXPECT_EQ(test::Prompts().Texts().back(), "Error loading KDX device file");
    EXPECT_FALSE(doc.IsModified());

    models.controller = "QX7";
    models.stored["QX7"] = test::FakeConfiguration();
    const auto file = home.Folder() / "one.ksm";
    ASSERT_TRUE(WriteBinaryFile(file, "CAM 1, 1\n"));
    test::Prompts().AnswerFileName(file.string());
    io.OnLoadKdxDeviceList();
    EXPECT_TRUE(doc.IsModified());
    EXPECT_EQ(models.stored["QX7"].sources.GetDeviceCount(), 1);
}

TEST_F(DocumentIoTest, SettingsDialogsStoreTheirValuesOnlyAfterOk)
{
    app.Settings.SetDefaultExportSettings();
    test::Prompts().AnswerDialog([](ModalDialog&) { return IDCANCEL; });
    io.OnExportSettings();
    EXPECT_EQ(app.Settings.ExportEvents[0].Active, "1");
    test::Prompts().AnswerDialog([](ModalDialog& dialog) {
        auto& settings = static_cast<CExportSettings&>(dialog);
        settings.Checked = {false, true};
        settings.OnOK();
        return IDOK;
    });
    io.OnExportSettings();
    EXPECT_EQ(app.Settings.ExportEvents[0].Active, "0");
    EXPECT_EQ(app.Settings.ExportEvents[1].Active, "1");

    test::Prompts().AnswerDialog([](ModalDialog& dialog) {
        static_cast<CExcludesDatatekFile&>(dialog).Rows = {{"PGM    1", ""}};
        return IDOK;
    });
    io.EditDatatekExcludeList();
    ASSERT_EQ(app.Settings.DatatekExcludeList.size(), 1u);
    EXPECT_EQ(app.Settings.DatatekExcludeList[0].Name, "PGM    1");
}

}  // namespace
}  // namespace velk
