// The import and export commands: their place in the main frame, the document's modified
// flag after an import, and the KDX command's error.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include <QImage>

#include "app/VelkApp.h"
#include "app/document/DocPaths.h"
#include "app/document/VelkDoc.h"
#include "app/frame/MainFrame.h"
#include "app/frame/MainMenu.h"
#include "app/Navigation.h"
#include "app/io/DocumentIo.h"
#include "app/io/ExcludesDatatekDlg.h"
#include "app/io/ExportSettingsDlg.h"
#include "controller/QX7Editor.h"
#include "controller/QX7NameDlg.h"
#include "FakeControllerModel.h"
#include "platform/TextFile.h"
#include "ShellTestSupport.h"
#include "support/ScriptedPrompt.h"
#include "support/TestFolder.h"

namespace velk {
namespace {

// Members are built in the order declared and destroyed in reverse, so app exists before doc takes
// its parts, and both exist before io binds to them. Declaring models before io also keeps it
// alive as long as the io that is handed fakes over it. GoogleTest builds a new fixture for each
// test, so settings and flags changed in one do not reach the next, and a failed assertion in
// SetUp skips the test body.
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
    // The main view is set before the first check, so the commands are disabled there for want of
    // wiring and not because of the view.
    app.Navigation.CurrentViewName = "mainview";
    for (int id : ids)
        EXPECT_FALSE(frame.GetCommandState(id).Enabled) << id;
    io.WireCommands(frame);
    for (int id : ids)
        EXPECT_TRUE(frame.GetCommandState(id).Enabled) << id;
    // Active is text, not a bool. Nothing is wired again after this change, so the command's state
    // follows the setting at the time it is asked for.
    app.Settings.ExportEvents[0].Active = "0";
    EXPECT_FALSE(frame.GetCommandState(ID_EXPORT_SRC_DEST_LIST).Enabled);
    // Entry 0 is still "0" here, yet the CSV export stays enabled: that entry switches off the
    // list export without touching the CSV one.
    app.Navigation.CurrentViewName = "srcdesteditor";
    EXPECT_FALSE(frame.GetCommandState(ID_LOAD_KDX_DEVICE_LIST).Enabled);
    EXPECT_FALSE(frame.GetCommandState(ID_IMPORT_QX7_CONFIG).Enabled);
    EXPECT_TRUE(frame.GetCommandState(ID_EXPORT_SRC_DEST_CSV).Enabled);
    EXPECT_TRUE(frame.GetCommandState(ID_EXPORT_SETTINGS).Enabled);
}

TEST_F(DocumentIoTest, AnImportThatStoredMarksTheDocumentModified)
{
    const auto file = home.Folder() / "studio.conf";
    // A lone section header with no entries is enough for the import to count as stored and return
    // non-zero.
    ASSERT_TRUE(WriteBinaryFile(file, "[A]\n"));
    // Both answers are queued first because the import asks for the file and the controller name
    // inside the one call.
    test::Prompts().AnswerFileName(file.string());
    test::Prompts().AnswerDialog([](ModalDialog& dialog) {
        // The cast is unchecked, so it relies on the name dialog being the one this answer is
        // given to.
        static_cast<CQX7NameDlg&>(dialog).Name = "QX7";
        return IDOK;
    });
    // Cleared first, so that finding it true afterwards can only come from the import.
    app.Flags.DevicesChangedFlag = false;
    EXPECT_NE(io.ImportQX7ConfigFile(), 0);
    EXPECT_TRUE(doc.IsModified());
    EXPECT_TRUE(app.Flags.DevicesChangedFlag);

    doc.SetModifiedFlag(false);
    // Only a message box is answered this time: with "QX7" already in the store, the import ends
    // at that message and returns 0.
    test::Prompts().AnswerMessage(IDOK);
    EXPECT_EQ(io.ImportQX7ConfigFile(), 0);  // a controller exists
    EXPECT_FALSE(doc.IsModified());
}

TEST_F(DocumentIoTest, TheKdxCommandShowsItsErrorAndMarksAnImport)
{
    io.SetModels(test::FakeModels(models));
    // No file name stands for a file choice that gave nothing; the command reports it as a load
    // error and leaves the document unmodified.
    test::Prompts().AnswerFileName(std::nullopt);
    test::Prompts().AnswerMessage(IDOK);
    io.OnLoadKdxDeviceList();
    EXPECT_EQ(test::Prompts().Texts().back(), "Error loading KDX device file");
    EXPECT_FALSE(doc.IsModified());

    models.controller = "QX7";
    // The configuration is stored under the same name as the current controller, which is where
    // the command puts the devices: the single line of the list ends up as one source there.
    models.stored["QX7"] = test::FakeConfiguration();
    const auto file = home.Folder() / "one.ksm";
    ASSERT_TRUE(WriteBinaryFile(file, "CAM 1, 1\n"));
    test::Prompts().AnswerFileName(file.string());
    io.OnLoadKdxDeviceList();
    EXPECT_TRUE(doc.IsModified());
    EXPECT_EQ(models.stored["QX7"].sources.GetDeviceCount(), 1);
}

// A file of another kind chosen in an import (a picture, or for the Datatek import a list of
// another maker) is refused with a message that names the file and the format, and the
// document stays as it was: no controller made, the controller's stored configuration, its
// catalogue and the modified flag unchanged, no import log.
TEST_F(DocumentIoTest, AFileOfAnotherKindIsRefusedAndChangesNothing)
{
    namespace fs = std::filesystem;
    const fs::path png = home.Folder() / "diagram.png";
    QImage picture(16, 16, QImage::Format_RGB32);
    picture.fill(Qt::white);
    ASSERT_TRUE(picture.save(QString::fromStdString(png.string()), "PNG"));
    // The same PNG bytes under the list's own extension, so the refusal has to come from the
    // content and not from the file name.
    const fs::path pngAsList = home.Folder() / "diagram.ksm";
    fs::copy_file(png, pngAsList);
    // A JPEG begins with the byte 0xFF, where the readers see the end of the input.
    const fs::path jpeg = home.Folder() / "photo.jpg";
    ASSERT_TRUE(WriteBinaryFile(jpeg, std::string("\xFF\xD8\xFF\xE0\x00\x10JFIF\x00\x01\x01\x00\x00\x01", 18)));
    const std::string kdxList = test::Data("cameras.ksm");

    // This runs while the store is still empty. Once a controller exists, this import stops with a
    // different message, as the earlier test shows, and the file's kind would go untested.
    for (const fs::path& file : {png, jpeg}) {
        test::Prompts().AnswerFileName(file.string());
        test::Prompts().AnswerMessage(IDOK);
        EXPECT_EQ(io.ImportQX7ConfigFile(), 0);
        EXPECT_EQ(test::Prompts().Texts().back(),
                  file.string() + " is not a QX-7 configuration file: nothing was imported.");
        EXPECT_EQ(doc.Store.GetDeviceCount(), 0);
    }

    {
        // One source and one destination are saved, so that a refused import would have something
        // to damage. The editor goes out of scope before the store is read.
        CQX7Editor controller(doc.GetEditorContext());
        ASSERT_GE(controller.Sources.AddDevice(test::Device(1, "CAM    1", "C  1", {1})), 0);
        ASSERT_GE(controller.Destinations.AddDevice(test::Device(2, "MON    1", "M  1", {2})), 0);
        ASSERT_EQ(doc.Store.CreateDeviceWithModel("QX7", 1, 1, "QX7-REV-02"), 1);
        ASSERT_EQ(controller.SaveToDataStore("QX7"), 1);
    }
    // The snapshot is taken after the save, and the modified flag is cleared last, so any later
    // difference comes from an import.
    std::string before;
    ASSERT_EQ(doc.Store.ReadDeviceData("QX7", before), 1);
    doc.SetModifiedFlag(false);

    const struct {
        std::string file;
        std::function<void()> import;
        const char* refusal;
        int boxes;  // the KDX command adds its own error after the refusal
    } cases[] = {
        {png.string(), [&] { EXPECT_EQ(io.ImportDatatekConfigFile(), 0); }, " is not a Datatek configuration file", 1},
        {jpeg.string(), [&] { EXPECT_EQ(io.ImportDatatekConfigFile(), 0); }, " is not a Datatek configuration file", 1},
        {kdxList, [&] { EXPECT_EQ(io.ImportDatatekConfigFile(), 0); }, " is not a Datatek configuration file", 1},
        {pngAsList.string(), [&] { io.OnLoadKdxDeviceList(); }, " is not a KDX device list", 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        // The reset drops the texts of earlier imports, which makes the index below count from
        // this case alone.
        test::Prompts().Reset();
        test::Prompts().AnswerFileName(c.file);
        for (int box = 0; box < c.boxes; ++box)
            test::Prompts().AnswerMessage(IDOK);
        c.import();
        const std::vector<std::string> texts = test::Prompts().Texts();
        ASSERT_GE(texts.size(), 2u);
        // Index 1 is the refusal, after the text of the file choice. The last text would not do,
        // since in the KDX case that is the command's own error.
        EXPECT_EQ(texts[1], c.file + c.refusal + ": nothing was imported.");
        std::string after;
        ASSERT_EQ(doc.Store.ReadDeviceData("QX7", after), 1);
        EXPECT_EQ(after, before);
        EXPECT_FALSE(doc.IsModified());
    }
    // A new editor loads from the store, so the counts show what was saved and not what an open
    // editor still holds.
    CQX7Editor stored(doc.GetEditorContext());
    ASSERT_EQ(stored.LoadByName("QX7"), 1);
    EXPECT_EQ(stored.Sources.GetDeviceCount(), 1);
    EXPECT_EQ(stored.Destinations.GetDeviceCount(), 1);
    EXPECT_FALSE(fs::exists(LocalPath(JoinPath(doc.Store.GetRootDirectory(), "LOGS"))));
}

TEST_F(DocumentIoTest, SettingsDialogsStoreTheirValuesOnlyAfterOk)
{
    // The defaults switch entry 0 on, the value that must survive the cancelled dialog.
    app.Settings.SetDefaultExportSettings();
    test::Prompts().AnswerDialog([](ModalDialog&) { return IDCANCEL; });
    io.OnExportSettings();
    EXPECT_EQ(app.Settings.ExportEvents[0].Active, "1");
    test::Prompts().AnswerDialog([](ModalDialog& dialog) {
        auto& settings = static_cast<CExportSettings&>(dialog);
        // Checked matches ExportEvents by position: {false, true} becomes "0" in entry 0 and "1"
        // in entry 1. OnOK is called by hand because the scripted answer replaces the click that
        // would run it.
        settings.Checked = {false, true};
        settings.OnOK();
        return IDOK;
    });
    io.OnExportSettings();
    EXPECT_EQ(app.Settings.ExportEvents[0].Active, "0");
    EXPECT_EQ(app.Settings.ExportEvents[1].Active, "1");

    test::Prompts().AnswerDialog([](ModalDialog& dialog) {
        // Here returning IDOK is enough, without OnOK, for the rows to reach the settings. The
        // first string of the row becomes Name, with its inner spaces kept.
        static_cast<CExcludesDatatekFile&>(dialog).Rows = {{"PGM    1", ""}};
        return IDOK;
    });
    io.EditDatatekExcludeList();
    ASSERT_EQ(app.Settings.DatatekExcludeList.size(), 1u);
    EXPECT_EQ(app.Settings.DatatekExcludeList[0].Name, "PGM    1");
}

}  // namespace
}  // namespace velk
