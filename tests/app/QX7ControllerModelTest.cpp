// The imports and exports on the controller layer's own model: a KDX list into a stored
// controller configuration, then the list export of it.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <iterator>
#include <regex>
#include <string>

#include "app/VelkApp.h"
#include "app/document/VelkDoc.h"
#include "app/io/DocumentIo.h"
#include "app/io/QX7ControllerModel.h"
#include "app/document/DocPaths.h"
#include "platform/Format.h"
#include "platform/TextFile.h"
#include "support/ScriptedPrompt.h"
#include "support/TestFolder.h"

namespace velk {
namespace {

namespace fs = std::filesystem;

// A new document with the controller QX7, and its imports and exports.
struct ControllerDocument {
    ControllerDocument()
    {
        EXPECT_EQ(doc.OnNewDocument(), 1);
        EXPECT_EQ(doc.Store.CreateDeviceWithModel("QX7", 1, 1, "QX7-REV-02"), 1);
    }

    test::TestHome home;
    CVelkApp app;
    CVelkDoc doc{app.DocumentParts()};
    CDocumentIo io{app, doc};
};

TEST(QX7ControllerModel, KdxDevicesReachTheStoredConfigurationAndTheExport)
{
    ControllerDocument shell;
    auto& [home, app, doc, io] = shell;
    ASSERT_EQ(io.Exports().ListPath().empty(), false);
    {
        CQX7Editor controller(EditorContext{&doc.Store, {}});
        LevelConfigData video;
        video.levelNumber = 1;
        video.name = "VIDEO";
        video.routerIndex = "0";
        controller.AddLevel(video);
        ASSERT_EQ(controller.SaveToDataStore("QX7"), 1);
    }

    const fs::path list = home.Folder() / "cameras.ksm";
    ASSERT_TRUE(WriteBinaryFile(list, "CAM 1, 001, 002\r\n"));
    test::Prompts().AnswerFileName(list.string());
    io.OnLoadKdxDeviceList();
    EXPECT_TRUE(doc.IsModified());

    CQX7Editor stored(EditorContext{&doc.Store, {}});
    ASSERT_EQ(stored.LoadByName("QX7"), 1);
    const CSrcDestDeviceDef* camera = stored.Sources.GetDeviceByName("CAM    1");
    ASSERT_NE(camera, nullptr);
    EXPECT_EQ(camera->name4, "CAM1");
    EXPECT_EQ(camera->levels[0], 1);
    EXPECT_EQ(camera->levels[1], 2);
    GroupName group;
    ASSERT_EQ(stored.GetGroupByName("CAM", group, 0), 1);
    EXPECT_EQ(camera->group, group.index);

    app.Settings.ExportDirectory = (home.Folder().Path() / "Export").string();
    test::Prompts().AnswerMessage(IDOK);
    io.ExportSrcDestList(SrcDestExport::kManual);
    const std::string text = ReadBinaryFile(LocalPath(io.Exports().ListPath())).value_or("");
    EXPECT_NE(text.find("\r\n[LEVEL_TABLE]\r\n"), std::string::npos);
    EXPECT_NE(text.find("    1,             \"VIDEO\","), std::string::npos);
    EXPECT_NE(text.find(Format("0000 ,   \"CAM    1\" ,  \"CAM1\"   , %2d,    %2d,   T,   T,   F", camera->group,
                               camera->group4)),
              std::string::npos);
}

// Each import stores through the step every store of the configuration runs: a stored take
// that names a source and a destination no catalogue holds (as a controller text stored before
// that step left it) is gone once the import stored the configuration, and the import names it.
TEST(QX7ControllerModel, ImportsStoreNoRowOfAMissingDevice)
{
    const struct {
        const char* what;
        std::function<void(test::TestHome&, CDocumentIo&)> import;
    } imports[] = {
        {"KDX",
         [](test::TestHome& home, CDocumentIo& io) {
             const fs::path list = home.Folder() / "cameras.ksm";
             ASSERT_TRUE(WriteBinaryFile(list, "CAM 1, 001, 002\r\n"));
             test::Prompts().AnswerFileName(list.string());
             test::Prompts().AnswerMessage(IDOK);  // "These rows of ... were not imported: ..."
             io.OnLoadKdxDeviceList();
         }},
        {"Datatek",
         [](test::TestHome&, CDocumentIo& io) {
             test::Prompts().AnswerFileName(std::string(VELK_TEST_DATA_DIR) + "/io/router.cfg");
             test::Prompts().AnswerMessage(IDOK);  // "Datatek File Imported"
             test::Prompts().AnswerMessage(IDOK);  // "These rows of ... were not imported: ..."
             EXPECT_EQ(io.ImportDatatekConfigFile(), 1);
         }},
    };
    for (const auto& c : imports) {
        SCOPED_TRACE(c.what);
        ControllerDocument shell;
        auto& [home, app, doc, io] = shell;
        CQX7Editor controller(EditorContext{&doc.Store, {}});
        controller.Salvos.SetTake(0, 0, {77, 1777, 1, "XPT"});
        ASSERT_EQ(doc.Store.WriteDeviceData("QX7", controller.RenderConfigText()), 1);

        c.import(home, io);
        CQX7Editor stored(EditorContext{&doc.Store, {}});
        ASSERT_EQ(stored.LoadByName("QX7"), 1);
        EXPECT_GT(stored.Sources.GetDeviceCount(), 0) << "imported";
        EXPECT_FALSE(stored.Salvos.GetTake(0, 0)->InUse());
        const std::string told = test::Prompts().Texts().back();
        EXPECT_TRUE(told.starts_with("These rows of ") && told.ends_with(" were not imported: salvo 0 take 0 (source 77)"))
            << told;
    }
}

// The level format's names without a number are shorter than the catalogue keeps them: imported
// again, each is found under its name padded as the catalogue keeps it, and not stored twice. The
// stored text is counted, since a load of it would drop the second row of a name without a word.
TEST(QX7ControllerModel, ALevelListImportedTwiceStoresEachDeviceOnce)
{
    for (const char* kind : {"ksm", "kdm"}) {
        SCOPED_TRACE(kind);
        ControllerDocument shell;
        auto& [home, app, doc, io] = shell;
        ASSERT_EQ(CQX7Editor(EditorContext{&doc.Store, {}}).SaveToDataStore("QX7"), 1);
        const fs::path list = home.Folder() / (std::string("studio.") + kind);
        ASSERT_TRUE(WriteBinaryFile(list, "VTR PGM, 7\r\nCAM 1, 1\r\n"));
        for (int pass = 0; pass < 2; ++pass) {
            test::Prompts().AnswerFileName(list.string());
            io.OnLoadKdxDeviceList();
        }
        std::string text;
        ASSERT_EQ(doc.Store.ReadDeviceData("QX7", text), 1);
        // A catalogue row: its 8-character name, then its 4-character name.
        const auto rows = [&text](const char* names) {
            const std::regex row(names);
            return std::distance(std::sregex_iterator(text.begin(), text.end(), row), std::sregex_iterator());
        };
        EXPECT_EQ(rows(R"("VTR PGM"\s*,\s*"VT")"), 1);
        EXPECT_EQ(rows(R"("CAM    1"\s*,\s*"CAM1")"), 1);
    }
}

}  // namespace
}  // namespace velk
