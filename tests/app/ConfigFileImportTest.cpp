// The configuration-file import: the file's text stored as the controller model renders it, so
// that every send sends what was stored; the refusals, and files of any length and bytes.
#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <sys/resource.h>

#include "app/VelkApp.h"
#include "app/document/DocPaths.h"
#include "app/document/VelkDoc.h"
#include "app/io/ConfigFileImport.h"
#include "controller/QX7NameDlg.h"
#include "controller/QX7Refresher.h"
#include "platform/Format.h"
#include "platform/TextFile.h"
#include "support/ScriptedPrompt.h"
#include "support/TestFolder.h"

namespace velk {
namespace {

namespace fs = std::filesystem;

class ConfigFileImportTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_EQ(doc.OnNewDocument(), 1); }
    std::string File(const std::string& name, const std::string& bytes)
    {
        const fs::path file = home.Folder() / name;
        EXPECT_TRUE(WriteBinaryFile(file, bytes));
        return file.string();
    }
    void AnswerName(const std::string& name)
    {
        test::Prompts().AnswerDialog([name](ModalDialog& dialog) {
            EXPECT_EQ(dialog.DialogId(), CQX7NameDlg::kDialogId);
            static_cast<CQX7NameDlg&>(dialog).Name = name;
            return IDOK;
        });
    }
    // Answers the file dialog, the name prompt and, when given, a message that follows.
    int Import(const std::string& path, const std::string& name, bool message = false)
    {
        test::Prompts().AnswerFileName(path);
        AnswerName(name);
        if (message)
            test::Prompts().AnswerMessage(IDOK);
        return import.ImportQX7ConfigFile();
    }
    std::string Stored(const std::string& name)
    {
        std::string data;
        return doc.Store.ReadDeviceData(name, data) == 1 ? data : "<no device>";
    }

    test::TestHome home;
    CVelkApp app;
    CVelkDoc doc{app.DocumentParts()};
    ConfigFileImport import{doc.Store};
};

CSrcDestDeviceDef Device(int index, const std::string& name8, const std::string& name4)
{
    CSrcDestDeviceDef device;
    device.deviceIndex = index;
    device.name8 = name8;
    device.name4 = name4;
    device.levelCount = CSrcDestDeviceDef::kLevels;
    return device;
}

// A controller text with CR LF line ends, whose salvo 5 names a source and a destination it
// does not list: CAM 1 (1) and MON 1 (1), salvo 0 switching CAM 1 to MON 1.
std::string TextNamingMissingDevices()
{
    CQX7Editor model;
    model.Sources.AddDevice(Device(1, "CAM 1", "C1"));
    model.Destinations.AddDevice(Device(1, "MON 1", "M1"));
    model.Salvos.SetTake(0, 0, {1, 1, 1, "XPT"});
    model.Salvos.SetTake(5, 0, {40, 1, 1, "XPT"});
    model.Salvos.SetTake(5, 1, {1, 30, 1, "XPT"});
    std::string text;
    for (const char c : model.RenderConfigText())
        text += c == '\n' ? std::string("\r\n") : std::string(1, c);
    return text;
}

// What is stored is what every path sends: Send to All sends the stored bytes, Program of the
// controller refreshes them through the model first. The rows naming missing devices go at the
// import, which names them, and the text-mode image's padding with them.
TEST_F(ConfigFileImportTest, TheStoredTextIsWhatSendToAllAndProgramBothSend)
{
    const std::string path = File("studio.conf", TextNamingMissingDevices());
    EXPECT_NE(Import(path, "  QX7 ", true), 0);
    EXPECT_EQ(test::Prompts().Records()[0].caption, "Import QX-7 Configuration File");
    EXPECT_EQ(test::Prompts().Texts().back(),
              Format(ConfigFileImport::kDroppedRows, path.c_str(), "salvo 5 take 0 (source 40), salvo 5 take 1 (destination 30)"));
    // Leading blanks go, trailing ones stay.
    const std::string stored = Stored("QX7 ");
    EXPECT_EQ(stored.find('\xFF'), std::string::npos);
    EXPECT_EQ(stored.find('\r'), std::string::npos);
    CQX7Refresher program(doc.GetEditorContext());
    CDeviceRefresher::Call call;
    call.model = "QX7-REV-02";
    call.deviceName = "QX7 ";
    call.loadMode = CVelkEditor::kLoadStored;
    call.programming = true;
    EXPECT_EQ(program.Refresh(call), stored);
    CQX7Editor read;
    read.ParseConfigText(stored, "QX7 ");
    ASSERT_NE(read.Salvos.GetTake(0, 0), nullptr);
    EXPECT_EQ(read.Salvos.GetTake(0, 0)->Source, 1);
    EXPECT_FALSE(read.Salvos.GetTake(5, 0)->InUse());
    EXPECT_EQ(doc.Store.GetDeviceType("QX7 "), 1);
    EXPECT_EQ(doc.Store.GetDeviceFamily("QX7 "), 1);
    EXPECT_EQ(doc.Store.GetDeviceModel("QX7 "), "QX7-REV-02");
    EXPECT_EQ(FindControllerDevice(doc.Store), "QX7 ");
}

// The open-file dialog lists configuration files and completes a name typed without an
// extension with ".conf".
TEST_F(ConfigFileImportTest, TheFileDialogOffersConfigurationFiles)
{
    struct Asked : test::ScriptedPrompt {
        std::optional<std::string> FileName(const FileDialogRequest& request) override
        {
            asked = request;
            return std::nullopt;
        }
        FileDialogRequest asked;
    } prompt;
    Prompt* scripted = InstallPrompt(&prompt);
    EXPECT_EQ(import.ImportQX7ConfigFile(), 0);
    InstallPrompt(scripted);
    EXPECT_EQ(prompt.asked.caption, "Import QX-7 Configuration File");
    EXPECT_EQ(prompt.asked.filter, "QX7 Config Files(*.conf, *.dat) (*.conf *.dat);;All files(*.*) (*)");
    EXPECT_EQ(prompt.asked.defaultSuffix, "conf");
    EXPECT_FALSE(prompt.asked.save);
}

TEST_F(ConfigFileImportTest, AnEmptyFileStoresANewConfiguration)
{
    test::Prompts().AnswerFileName(File("empty.dat", ""));
    AnswerName("QX7");
    EXPECT_NE(import.ImportPanelConfigFile(), 0);
    EXPECT_EQ(Stored("QX7"), CQX7Editor().RenderConfigText());
}

TEST_F(ConfigFileImportTest, RefusalsLeaveTheStoreAsItWas)
{
    const std::string missing = (home.Folder() / "missing.conf").string();
    EXPECT_EQ(Import(missing, "QX7", true), 0);
    EXPECT_EQ(test::Prompts().Texts().back(), "Configuration file " + missing + " could not be opened");
    EXPECT_EQ(doc.Store.GetDeviceCount(), 0);

    EXPECT_EQ(Import(File("a.conf", "[A]\n"), "   ", true), 0);
    EXPECT_EQ(test::Prompts().Texts().back(), "Qx-7 name can not be blank");

    EXPECT_EQ(Import(File("a.conf", "[A]\n"), "SEVENTEEN_CHARS_X", true), 0);
    EXPECT_EQ(test::Prompts().Texts().back(), "Failed to create device object SEVENTEEN_CHARS_X in datastore");
    EXPECT_EQ(doc.Store.GetDeviceCount(), 0);

    test::Prompts().AnswerFileName(std::nullopt);
    EXPECT_EQ(import.ImportQX7ConfigFile(), 0);

    // The name of a device already there: its configuration stays its own.
    ASSERT_EQ(doc.Store.CreateDevice("P1", "RLP-32"), 1);
    ASSERT_EQ(doc.Store.WriteDeviceData("P1", "panel"), 1);
    EXPECT_EQ(Import(File("a.conf", "[A]\n"), "p1", true), 0);
    EXPECT_EQ(test::Prompts().Texts().back(), "Failed to create device object p1 in datastore");
    EXPECT_EQ(Stored("P1"), "panel");
    EXPECT_EQ(doc.Store.GetDeviceModel("P1"), "RLP-32");
    ASSERT_EQ(doc.Store.RemoveDevice("P1"), 1);

    // A second controller is refused before any dialog opens.
    EXPECT_NE(Import(File("a.conf", "[A]\n"), "QX7"), 0);
    test::Prompts().AnswerMessage(IDOK);
    EXPECT_EQ(import.ImportQX7ConfigFile(), 0);
    EXPECT_EQ(test::Prompts().Texts().back(),
              "An QX-7 configuration can only be added to a document that has no QX-7 defined");
    EXPECT_EQ(doc.Store.GetDeviceCount(), 1);
}

TEST_F(ConfigFileImportTest, FilesOfAnyBytesAreStoredAtTheirSize)
{
    const struct {
        const char* what;
        std::string bytes;
        std::string stored;
    } cases[] = {
        {"LF only, no final line end", "[A]\nB", "[A]\nB"},
        {"lone carriage returns", "[A]\rB\r", "[A]\rB\r"},
        {"binary", std::string("\x00\xFF\r\n\x01", 5), std::string("\x00\xFF\n\x01\xFF", 5)},
        {"1 MB without line ends", std::string(1 << 20, 'x'), std::string(1 << 20, 'x')},
    };
    for (const auto& c : cases) {
        const auto image = ConfigFileImport::ReadConfigImage(File("damaged.conf", c.bytes));
        ASSERT_TRUE(image.has_value()) << c.what;
        EXPECT_EQ(*image, c.stored) << c.what;
    }
}

TEST_F(ConfigFileImportTest, ADeviceWhoseDataCouldNotBeStoredIsTakenBack)
{
    // A text of 2000 sources and 2000 destinations, each with its description.
    CQX7Editor big;
    for (int index = 0; index < 2000; ++index) {
        CSrcDestDeviceDef device = Device(index, "DEV " + std::to_string(index), "D");
        device.alias = "ALIAS " + std::to_string(index);
        device.description = "The description of device " + std::to_string(index);
        big.Sources.AddDevice(device);
        big.Destinations.AddDevice(device);
    }
    // As the model reads it back (the reader gives the devices their groups).
    CQX7Editor read;
    read.ParseConfigText(big.RenderConfigText(), "QX7");
    const std::string text = read.RenderConfigText();
    ASSERT_GT(text.size(), 256u * 1024);
    const std::string file = File("big.conf", text);
    // The store's files may grow enough to hold the new device, not its megabyte of data.
    uintmax_t largest = 0;
    for (const auto& entry : fs::recursive_directory_iterator(LocalPath(doc.Store.GetRootDirectory())))
        largest = std::max(largest, entry.is_regular_file() ? entry.file_size() : 0);
    rlimit old{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &old), 0);
    const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit limit = old;
    limit.rlim_cur = largest + 64 * 1024;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &limit), 0);
    const int stored = Import(file, "QX7", true);
    setrlimit(RLIMIT_FSIZE, &old);
    std::signal(SIGXFSZ, oldHandler);

    EXPECT_EQ(stored, 0);
    EXPECT_EQ(test::Prompts().Texts().back(), "The configuration of QX7 could not be stored: nothing was imported.");
    EXPECT_EQ(doc.Store.GetDeviceCount(), 0);
    EXPECT_EQ(Stored("QX7"), "<no device>");
    // Nothing blocks the next import.
    EXPECT_NE(Import(file, "QX7"), 0);
    EXPECT_EQ(Stored("QX7"), text);
}

TEST(QX7NameDlgImport, OkRefusesABlankName)
{
    CQX7NameDlg dialog;
    test::Prompts().AnswerMessage(IDOK);
    EXPECT_FALSE(dialog.OnOK("  "));
    EXPECT_EQ(test::Prompts().Texts().back(), "QX-7 Name cannot be blank");
    EXPECT_TRUE(dialog.OnOK("QX7"));
}

}  // namespace
}  // namespace velk
