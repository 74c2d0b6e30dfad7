/*
 * These tests cover preparing a transfer: naming a run, joining paths, filling a device request,
 * writing a file and settling the mount parameters. The naming, path, request and file tests call
 * free functions and compare the results. The set-up tests drive SetupTransferParameters through
 * TransferSetupHooks, whose callbacks supply the addresses found and count the modified and saved
 * notifications, so a silent change can be told from a confirmed one. Where the dialog may appear,
 * the hooks also point to a scripted prompt, whose answers must be queued before the call.
 */
#include <gtest/gtest.h>

#include <deque>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>

#include "support/LocalTime.h"
#include "support/ScriptedPrompt.h"
#include "support/TestFolder.h"
#include "transfer/DevMgrMsg.h"
#include "transfer/TransferParameters.h"
#include "transfer/TransferPrompt.h"

namespace {

// The parameters dialog answered from a script: each answer edits the parameters shown and
// gives the result. Asked with no answer queued, it fails the test and is cancelled.
class ScriptedTransferPrompt : public TransferPrompt {
public:
    // Answers are used front to back, one per dialog, so the queue order is the order in which the
    // dialogs are expected.
    std::deque<std::function<int(CommParameters&)>> answers;
    int asked = 0;

    // A dialog that was scripted but never shown fails the test here, when the prompt goes out of
    // scope. This must stay an EXPECT, since a fatal ASSERT cannot be used in a destructor.
    ~ScriptedTransferPrompt() override { EXPECT_TRUE(answers.empty()) << "answers left unused"; }

    int EditCommParameters(CommParameters& parameters) override
    {
        ++asked;
        if (answers.empty()) {
            ADD_FAILURE() << "the parameters dialog was not expected";
            return velk::IDCANCEL;
        }
        // The answer is moved out before the pop, because popping destroys the queued element.
        const auto answer = std::move(answers.front());
        answers.pop_front();
        return answer(parameters);
    }
};

TEST(TransferRunNames, NameAndDirectoriesFromOneTimeAndCounter)
{
    const std::tm time = velk::test::LocalTime(2011, 11, 7, 14, 30, 5);
    std::string out;
    // The fourth argument puts the name under "temp"; the fifth then picks the separator, 1 for
    // "/" and 0 for "\". The name is a two-digit year, month and day, then the time, then the
    // counter: 7 November 2011, 14:30:05 and 7 give 111107_143005_7.
    MakeTransferName(time, out, 7, 0, 0);
    EXPECT_EQ(out, "111107_143005_7");
    MakeTransferName(time, out, 7, 1, 1);
    EXPECT_EQ(out, "temp/111107_143005_7");
    MakeTransferName(time, out, 7, 1, 0);
    EXPECT_EQ(out, "temp\\111107_143005_7");

    TransferParameters parameters;
    parameters.DataSubdirectory = "runs";  // moves the local directory only
    const auto names = NameTransferRun(parameters, time, 8);
    EXPECT_EQ(names.runName, "111107_143005_8");
    EXPECT_EQ(names.deviceDir, "temp/111107_143005_8");
    EXPECT_EQ(names.localDir, "C:\\tsx\\runs\\111107_143005_8");
}

TEST(TransferRequest, FillSetsPathsAndIgnoresNull)
{
    DevMgrMsgXferDevCfg request;
    FillTransferRequest(&request, "QX7", "10.0.0.2", 5002, "10.0.0.5:/c/tsx", "temp/r", "C:\\tsx", "temp", "r");
    EXPECT_EQ(request.GetName(), "QX7");
    EXPECT_EQ(request.GetAddress(), "10.0.0.2");
    EXPECT_EQ(request.GetPort(), 5002);
    EXPECT_EQ(request.GetDevicePath(), "10.0.0.5:/c/tsx");
    EXPECT_EQ(request.GetDeviceDir(), "temp/r");
    EXPECT_EQ(request.GetLocalDir(), "C:\\tsx\\temp\\r");
    // There is no result to compare: the call passes if it returns without touching the null
    // request.
    FillTransferRequest(nullptr, "QX7", "", 0, "", "", "", "", "");

    // The first argument is the key. A repeated key is refused and keeps its first file name, and
    // an empty key is refused too.
    EXPECT_TRUE(request.AddFile("b", "b.conf"));
    EXPECT_FALSE(request.AddFile("b", "other.conf"));
    EXPECT_FALSE(request.AddFile("", "x.conf"));
    EXPECT_EQ(request.GetFileMap().at("b"), "b.conf");
}

TEST(TransferPaths, JoinTransferPathAndConfigName)
{
    struct Case {
        const char* dir2;
        const char* dir3;
        const char* file;
        const char* extension;
        const char* expected;
    };
    // The file name is lower-cased, an empty directory adds no separator, and the extension gets
    // its dot if it lacks one but is not added twice.
    const Case cases[] = {
        {"temp", "r", "PANEL_1", ".conf", "C:\\tsx\\temp\\r\\panel_1.conf"},
        {"temp", "r", "panel_1", "conf", "C:\\tsx\\temp\\r\\panel_1.conf"},
        {"temp", "r", "panel.conf", ".conf", "C:\\tsx\\temp\\r\\panel.conf"},
        {"", "r", "a", "", "C:\\tsx\\r\\a"},
        {"temp", "", "a", ".conf", "C:\\tsx\\temp\\a.conf"},
    };
    for (const auto& c : cases) {
        std::string out;
        JoinTransferPath(out, "C:\\tsx", c.dir2, c.dir3, c.file, c.extension);
        EXPECT_EQ(out, c.expected);
    }
    EXPECT_EQ(DeviceConfigFileName("Panel-1 A"), "panel_1_a.conf");
}

TEST(TransferFiles, WriteBufferToFileCreatesFoldersAndWritesCrLf)
{
    velk::test::TestHome home;
    // The result counts the bytes passed in, not those on disk: 5 go in, and the two line feeds
    // each gain a carriage return, so the file holds 7.
    EXPECT_EQ(WriteBufferToFile("C:\\tsx\\temp\\r\\p.conf", "a\nb\nc", 5), 5);
    std::ifstream in(home.DriveRoot() / "c" / "tsx" / "temp" / "r" / "p.conf", std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(bytes, "a\r\nb\r\nc");

    // An empty buffer also returns 0, the same as the failure below, so only the file's existence
    // shows that this write worked.
    EXPECT_EQ(WriteBufferToFile("C:\\tsx\\temp\\r\\empty.conf", nullptr, 0), 0);
    EXPECT_TRUE(std::filesystem::exists(home.DriveRoot() / "c" / "tsx" / "temp" / "r" / "empty.conf"));
    // A folder in the file's place: nothing written.
    std::filesystem::create_directories(home.DriveRoot() / "c" / "tsx" / "temp" / "r" / "dir.conf");
    EXPECT_EQ(WriteBufferToFile("C:\\tsx\\temp\\r\\dir.conf", "x", 1), 0);
}

TEST(TransferSetup, OneAddressIsTakenSilentlyAndTheDirectoryLosesTrailingSeparators)
{
    TransferParameters parameters;
    parameters.MountDirectory = "C:\\tsx\\  ";
    int modified = 0, saved = 0;
    const TransferSetupHooks hooks{[] { return std::vector<std::string>{"10.1.1.5"}; }, [&] { ++modified; },
                                   [&] { ++saved; }};
    EXPECT_TRUE(parameters.AreMissing());
    SetupTransferParameters(parameters, 0, hooks);
    EXPECT_EQ(parameters.MountPointIPAddress, "10.1.1.5");
    EXPECT_EQ(parameters.MountPoint, "10.1.1.5:/c/tsx/  ");  // built before the directory was trimmed
    EXPECT_EQ(parameters.MountDirectory, "C:\\tsx");
    EXPECT_FALSE(parameters.AreMissing());
    EXPECT_EQ(modified + saved, 0);

    // A directory that is nothing but a separator is kept, not trimmed to an empty string.
    parameters.MountDirectory = "\\";
    SetupTransferParameters(parameters, 0, hooks);
    EXPECT_EQ(parameters.MountDirectory, "\\");

    parameters.MountPointIPAddress = "0.0.0.0";
    EXPECT_TRUE(parameters.AreMissing());
}

TEST(TransferSetup, ForcedOrAmbiguousSetUpAsksThroughTheDialog)
{
    TransferParameters parameters;
    int modified = 0, saved = 0;
    ScriptedTransferPrompt prompt;
    const TransferSetupHooks hooks{[] { return std::vector<std::string>{"10.1.1.5"}; }, [&] { ++modified; },
                                   [&] { ++saved; }, &prompt};
    prompt.answers.push_back([](CommParameters& params) {
        EXPECT_EQ(params.MountDirectory, "C:\\tsx");
        EXPECT_EQ(params.DataSubdirectory, "temp");
        params.MountPointAddress = "10.2.2.2";
        params.MountPoint = "10.2.2.2:/c/tsx";
        return velk::IDOK;
    });
    // The 1 forces the dialog although the single address found would otherwise be taken silently.
    // After OK, the edited values are copied back and each hook runs once.
    SetupTransferParameters(parameters, 1, hooks);
    EXPECT_EQ(parameters.MountPointIPAddress, "10.2.2.2");
    EXPECT_EQ(parameters.MountPoint, "10.2.2.2:/c/tsx");
    EXPECT_EQ(modified, 1);
    EXPECT_EQ(saved, 1);

    // Two addresses: the dialog, also without force; Cancel changes nothing.
    const TransferSetupHooks two{[] { return std::vector<std::string>{"10.1.1.5", "10.9.9.9"}; }, [&] { ++modified; },
                                 [&] { ++saved; }, &prompt};
    prompt.answers.push_back([](CommParameters&) { return velk::IDCANCEL; });
    SetupTransferParameters(parameters, 0, two);
    EXPECT_EQ(parameters.MountPointIPAddress, "10.2.2.2");
    EXPECT_EQ(modified, 1);
    EXPECT_EQ(prompt.asked, 2);
}

TEST(TransferSetup, AddressTheSettingsFileCannotCarryIsRefused)
{
    // The address is written into the settings file right-aligned in 20 characters: one that
    // fills them and begins with "#" would read back as a comment there. Only a dotted address
    // is taken.
    for (const char* address : {"#10.20.30.40.50.60.7", "300.1.1.1", "10.0.0.1,2", "host"}) {
        // The recorded prompts outlive one pass of the loop, so they are cleared to make the last
        // text belong to this address.
        velk::test::Prompts().Reset();
        TransferParameters parameters;
        parameters.MountPointIPAddress = "10.1.1.5";
        int modified = 0, saved = 0;
        ScriptedTransferPrompt prompt;
        const TransferSetupHooks hooks{[] { return std::vector<std::string>{"10.1.1.5"}; }, [&] { ++modified; },
                                       [&] { ++saved; }, &prompt};
        prompt.answers.push_back([address](CommParameters& params) {
            // Each address fails differently: the first has too many fields and a "#", the second
            // a field above 255, the third trailing text, and the last no numbers at all.
            params.MountPointAddress = address;
            params.MountPoint = std::string(address) + ":/c/tsx";
            return velk::IDOK;
        });
        // The refusal appears as a message, apart from the scripted dialog, so its answer must be
        // queued before the set-up runs.
        velk::test::Prompts().AnswerMessage(velk::IDOK);
        SetupTransferParameters(parameters, 1, hooks);
        EXPECT_EQ(velk::test::Prompts().Texts().back(),
                  "\"" + std::string(address) +
                      "\" is not an IP address of four fields from 0 to 255: the transfer parameters were not changed.");
        // Although the dialog returned OK, the earlier address stays and neither hook runs.
        EXPECT_EQ(parameters.MountPointIPAddress, "10.1.1.5") << address;
        EXPECT_EQ(modified + saved, 0) << address;
    }
}

}  // namespace
