/*
 * Tests how CFunctionFileMgr turns a definition text into its group and function lists, and how
 * those lists are written to and read from an archive. Most tests go through the fixture's Load,
 * which writes the text to a temporary file and loads it, then compare the lists with expected
 * values. Message boxes and file dialogs are answered in advance through Prompts(), which also
 * records what was asked. Later tests cover failed loads, loads on a worker thread, the archive
 * bytes and the shipped definition file.
 */
#include <gtest/gtest.h>

#include <thread>

#include <QCoreApplication>

#include "panels/framework/DeferredMessages.h"
#include "panels/framework/FunctionFileMgr.h"
#include "platform/Archive.h"
#include "platform/Format.h"
#include "platform/TextFile.h"
#include "support/ScriptedPrompt.h"
#include "support/TestFolder.h"

using velk::test::Prompts;

namespace {

struct Group {
    int number;
    std::string name;
    bool operator==(const Group&) const = default;
};

// The colours are not held here, so the grammar cases say nothing about them; the define, colour
// and look-up tests check those.
struct Function {
    std::string name;
    int opcode;
    int group;
    std::string label;
    bool operator==(const Function&) const = default;
};

// GoogleTest finds PrintTo by argument-dependent look-up, so a failed comparison prints readable
// groups instead of raw bytes. It must stay in the namespace of its type.
void PrintTo(const Group& g, std::ostream* os)
{
    *os << g.number << " " << g.name;
}

void PrintTo(const Function& f, std::ostream* os)
{
    *os << f.name << " " << f.opcode << " " << f.group << " " << f.label;
}

// Copies the list in its own order, so comparing the vectors checks count, order and content at
// once.
std::vector<Group> GroupsOf(const CFunctionFileMgr& mgr)
{
    std::vector<Group> groups;
    for (int i = 0; i < mgr.GroupList.GetCount(); ++i)
        groups.push_back({mgr.GroupList.GetNumberAt(i), mgr.GroupList.GetNameAt(i)});
    return groups;
}

std::vector<Function> FunctionsOf(const CFunctionFileMgr& mgr)
{
    std::vector<Function> functions;
    for (int i = 0; i < mgr.FunctionList.GetCount(); ++i) {
        const CFunctionDef* def = mgr.FunctionList.GetAt(i);
        functions.push_back({def->Name, def->Opcode, def->GroupNumber, def->Label});
    }
    return functions;
}

// A definition with the four texts a function needs; more lines may follow.
std::string Def(const std::string& name, const std::string& more = "")
{
    return "[FUNCTION_DEF]\nFUNCTIONNAME=" + name + "\nFUNCTIONLABEL=L" + name +
           "\nFUNCTIONTEXTCOLOR=RGB(0,0,0)\nFUNCTIONBUTTONCOLOR=RGB(255,255,255)\n" + more;
}

class FunctionCatalogue : public ::testing::Test {
protected:
    // Returns the loader's own result, 1 or 0. The same file is overwritten on each call, so a
    // test can load twice through one manager and see what carries over.
    int Load(const std::string& text)
    {
        const auto path = folder_ / "VelkFunctionDef.txt";
        // EXPECT is used because the ASSERT macros return without a value and do not compile in a
        // function that returns int.
        EXPECT_TRUE(velk::WriteBinaryFile(path, text));
        mgr_.SetFilePath(path.string());
        return mgr_.LoadFunctionFile();
    }

    velk::test::TestFolder folder_;
    CFunctionFileMgr mgr_;
};

// One input text with everything a load of it must leave behind. An empty messages list means the
// load must stay silent.
struct GrammarCase {
    const char* what;
    std::string text;
    std::vector<Group> groups;
    std::vector<Function> functions;
    std::vector<std::string> messages;
};

// Expected messages append the line number, a colon, a blank and the offending key text, as in "7:
// FUNCTIONSIZE".
const std::string kUnknown = "Unknown keyword in Function Definition File line ";

TEST_F(FunctionCatalogue, GrammarRules)
{
    // Some near-alike cases end differently. In a function section a missing opcode gives -1, an
    // unreadable opcode drops the function, and an unreadable GROUPNUM gives group -2. In a group
    // section an unreadable GROUPNUM adds no group, while an empty one leaves the number read
    // before. An unknown key is reported in a function section but passed over silently in a group
    // section.
    const std::vector<GrammarCase> cases = {
        {"empty file", "", {}, {}, {}},
        {"comments and other sections are passed over",
         "! a comment [FUNCTION_DEF]\n[NOTES]\nFUNCTIONNAME=x\n!\n[FUNCTION_GROUP_DEF]\nGROUPNUM=3\nGROUPNAME=Keys\n",
         {{3, "Keys"}}, {}, {}},
        {"a comment and an empty line inside a section",
         "[FUNCTION_GROUP_DEF]\n!GROUPNUM=9\n\nGROUPNUM=4\nGROUPNAME=Keys\n", {{4, "Keys"}}, {}, {}},
        {"a directive other than define: the rest of its line keeps its meaning",
         "#pragma [FUNCTION_GROUP_DEF]\nGROUPNUM=5\nGROUPNAME=G\n", {{5, "G"}}, {}, {}},
        {"a group name alone makes group -1, the next section keeps the name",
         "[FUNCTION_GROUP_DEF]\nGROUPNAME=First\n[FUNCTION_GROUP_DEF]\nGROUPNUM=2\n",
         {{-1, "First"}, {2, "First"}}, {}, {}},
        {"bad group numbers add no group", "[FUNCTION_GROUP_DEF]\nGROUPNUM=\"3\"\nGROUPNAME=Q\n", {}, {}, {}},
        {"number values: blanks, sign and trailing text",
         "[FUNCTION_GROUP_DEF]\nGROUPNUM=  -7xyz\nGROUPNAME=N\n", {{-7, "N"}}, {}, {}},
        {"an empty value leaves the work value", "[FUNCTION_GROUP_DEF]\nGROUPNUM=8\nGROUPNUM=\nGROUPNAME=E\n",
         {{8, "E"}}, {}, {}},
        {"an unknown group key: the text after its = is a further key line",
         "[FUNCTION_GROUP_DEF]\nCOLOUR=GROUPNUM=12\nGROUPNAME=U\n", {{12, "U"}}, {}, {}},
        {"a key alone on its line takes the next line as its value",
         "[FUNCTION_GROUP_DEF]\nGROUPNUM\n14\nOTHER\nGROUPNAME=K\n", {{14, "K"}}, {}, {}},
        {"a function without opcode gets -1 and the latest group number",
         "[FUNCTION_GROUP_DEF]\nGROUPNUM=6\nGROUPNAME=D\n" + Def("A"), {{6, "D"}}, {{"A", -1, 6, "LA"}}, {}},
        {"GROUPNUM of a function section carries into the next",
         Def("A", "GROUPNUM=9\nFUNCTIONOPCODE=+3\n") + Def("B"), {}, {{"A", 3, 9, "LA"}, {"B", -1, 9, "LB"}}, {}},
        {"a bad opcode drops the function", Def("A", "FUNCTIONOPCODE=x1\n") + Def("B"), {},
         {{"B", -1, -1, "LB"}}, {}},
        {"a bad GROUPNUM in a function section gives group -2", Def("A", "GROUPNUM=none\n"), {},
         {{"A", -1, -2, "LA"}}, {}},
        {"a function lacking a text adds nothing and says nothing",
         "[FUNCTION_DEF]\nFUNCTIONNAME=A\nFUNCTIONLABEL=a\nFUNCTIONTEXTCOLOR=RGB(1,2,3)\n", {}, {}, {}},
        {"each function section starts empty", Def("A") + "[FUNCTION_DEF]\nFUNCTIONLABEL=b\n", {},
         {{"A", -1, -1, "LA"}}, {}},
        {"double quotes are removed from texts wherever they stand",
         "[FUNCTION_DEF]\nFUNCTIONNAME=\"Take\"\nFUNCTIONLABEL=a\"b\"c\nFUNCTIONTEXTCOLOR=x\nFUNCTIONBUTTONCOLOR=y\n",
         {}, {{"Take", -1, -1, "abc"}}, {}},
        {"an unknown key is reported with its line; the function still counts",
         Def("A", "\nFUNCTIONSIZE=4\n"), {}, {{"A", -1, -1, "LA"}}, {kUnknown + "7: FUNCTIONSIZE"}},
        {"a key line that begins with a blank is unknown", Def("A", " FUNCTIONOPCODE=4\n"), {},
         {{"A", -1, -1, "LA"}}, {kUnknown + "6:  FUNCTIONOPCODE"}},
        {"a line without = is reported whole and the next line is dropped",
         Def("A", "just text\nFUNCTIONOPCODE=4\n"), {}, {{"A", -1, -1, "LA"}}, {kUnknown + "6: just text"}},
        {"a function key alone on its line takes the next line",
         Def("A", "FUNCTIONOPCODE\n21\n"), {}, {{"A", 21, -1, "LA"}}, {}},
        {"a define inside a function section is an unknown key",
         Def("A", "#define RED RGB(255,0,0)\nFUNCTIONOPCODE=2\n"), {}, {{"A", -1, -1, "LA"}},
         {kUnknown + "6: #define RED RGB(255,0,0)"}},
        {"the end of the file inside a key loses the section, also without a line end",
         Def("A") + Def("B", "FUNCTIONOPCODE=1\ntrailing"), {}, {{"A", -1, -1, "LA"}}, {}},
        {"a value cut by the end of the file still counts",
         "[FUNCTION_DEF]\nFUNCTIONLABEL=a\nFUNCTIONTEXTCOLOR=x\nFUNCTIONBUTTONCOLOR=y\nFUNCTIONNAME=Z", {},
         {{"Z", -1, -1, "a"}}, {}},
        {"CR LF line ends", "[FUNCTION_GROUP_DEF]\r\nGROUPNUM=1\r\nGROUPNAME=Sources\r\n\r\n", {{1, "Sources"}}, {}, {}},
        {"a header that is not closed ends reading", "[FUNCTION_GROUP_DEF]\nGROUPNUM=1\nGROUPNAME=S\n[FUNC", {{1, "S"}},
         {}, {}},
    };
    for (const GrammarCase& c : cases) {
        SCOPED_TRACE(c.what);
        Prompts().Reset();
        // One OK is queued for each expected message, before the load that asks for it.
        for (size_t i = 0; i < c.messages.size(); ++i)
            Prompts().AnswerMessage(velk::IDOK);
        // A fresh manager is needed for each case because the last group name survives a load;
        // without it, a name from one case could turn up in the groups of the next.
        mgr_ = CFunctionFileMgr();
        EXPECT_EQ(Load(c.text), 1);
        EXPECT_EQ(GroupsOf(mgr_), c.groups);
        EXPECT_EQ(FunctionsOf(mgr_), c.functions);
        // The whole list is compared, so a surplus message fails the case as well as a missing
        // one.
        EXPECT_EQ(Prompts().Texts(), c.messages);
    }
}

TEST_F(FunctionCatalogue, DefinesNameColoursOutsideSections)
{
    // Only RED and QUOTED count here: BLUE is lost because a tab follows #define, and the other
    // two have no value. QUOTED keeps its quotes and trailing blank as part of the value.
    std::string text = "#define RED RGB(255,0,0)\n#define\tBLUE RGB(0,0,255)\n#define EMPTY\n#define NOVALUE   \n"
                       "#define QUOTED  \"RGB(1, 2, 3)\" \n";
    // With two defines already taken, the 50 places leave room for 48 of these, so D47 is the last
    // one kept.
    for (int i = 0; i < 50; ++i)
        text += velk::Format("#define D%d RGB(%d,0,0)\n", i, i);
    text += "[FUNCTION_DEF]\nFUNCTIONNAME=A\nFUNCTIONLABEL=a\nFUNCTIONTEXTCOLOR=QUOTED\nFUNCTIONBUTTONCOLOR=RED\n";
    ASSERT_EQ(Load(text), 1);
    EXPECT_EQ(mgr_.GetDefineCount(), 50);  // RED, QUOTED and D0..D47: the 51st and later are dropped
    ASSERT_NE(mgr_.LookupDefine("QUOTED"), nullptr);
    EXPECT_EQ(*mgr_.LookupDefine("QUOTED"), "\"RGB(1, 2, 3)\" ");
    EXPECT_EQ(mgr_.LookupDefine("BLUE"), nullptr);
    EXPECT_EQ(mgr_.LookupDefine("EMPTY"), nullptr);
    EXPECT_EQ(mgr_.LookupDefine("NOVALUE"), nullptr);
    EXPECT_NE(mgr_.LookupDefine("D47"), nullptr);
    EXPECT_EQ(mgr_.LookupDefine("D48"), nullptr);
    // The function has neither an opcode nor a group, so both are -1 and that pair finds it. Red
    // is the lowest byte of a colour, which makes RGB(255,0,0) equal to 255.
    EXPECT_EQ(mgr_.FunctionList.GetButtonColor(-1, -1), 255u);
    // The quotes and the blank around the define's value do not disturb the colour: 1 + 512 +
    // 196608 = 197121.
    EXPECT_EQ(mgr_.FunctionList.GetTextColor(-1, -1), 1u + 2 * 256 + 3 * 65536);
    // Every load starts without defines.
    ASSERT_EQ(Load("[FUNCTION_GROUP_DEF]\nGROUPNUM=1\nGROUPNAME=x\n"), 1);
    EXPECT_EQ(mgr_.GetDefineCount(), 0);
}

TEST_F(FunctionCatalogue, ParseColor)
{
    // The file holds only defines. It is loaded first because ParseColor looks names up in the
    // defines of the last load.
    ASSERT_EQ(Load("#define RED RGB(255,0,0)\n#define ALIAS RED\n"), 1);
    // Parsing is loose. Text before RGB is passed over and any separator will do. A missing number
    // counts as -1, so RGB(10) is 10 - 256 - 65536 = -65782 before the cast. A minus sign is
    // skipped, so -1 reads as 1. Values are not limited to a byte: 300 stays 300 and spills into
    // green, giving 300 + 256 = 556. Names are case-sensitive, and text that gives no colour
    // becomes white.
    const std::pair<std::string, ColorRef> cases[] = {
        {"(RGB(255, 0, 0))", 255u},
        {"RGB(0,128,255)", 128u * 256 + 255u * 65536},
        {"Blue", kColorWhite},
        {"RG", kColorWhite},
        {"Red", kColorWhite},
        {"", kColorWhite},
        {"RGB(10)", static_cast<ColorRef>(10 - 256 - 65536)},
        {"xxRGB 1;2;3", 1u + 2 * 256 + 3 * 65536},
        {"RGB(300, -1, 0)", 300u + 256},
        {"RED", 255u},
        {"ALIAS", kColorWhite},  // a define's value is not looked up again
    };
    for (const auto& [text, colour] : cases)
        EXPECT_EQ(mgr_.ParseColor(text), colour) << text;
}

TEST_F(FunctionCatalogue, LookUpsTakeTheFirstMatch)
{
    // Number 8 and the name Keys each occur twice among the groups. The functions carry no
    // GROUPNUM, so all three fall into group 8, the latest number read; Take occurs twice as a
    // name and opcode 1 twice within that group.
    ASSERT_EQ(Load("[FUNCTION_GROUP_DEF]\nGROUPNUM=8\nGROUPNAME=Keys\n[FUNCTION_GROUP_DEF]\nGROUPNUM=9\nGROUPNAME=Keys\n"
                   "[FUNCTION_GROUP_DEF]\nGROUPNUM=8\nGROUPNAME=More\n"
                   "[FUNCTION_DEF]\nFUNCTIONNAME=Take\nFUNCTIONOPCODE=1\nFUNCTIONLABEL=First\n"
                   "FUNCTIONTEXTCOLOR=RGB(1,0,0)\nFUNCTIONBUTTONCOLOR=RGB(2,0,0)\n"
                   "[FUNCTION_DEF]\nFUNCTIONNAME=Take\nFUNCTIONOPCODE=4\nFUNCTIONLABEL=Second\n"
                   "FUNCTIONTEXTCOLOR=RGB(3,0,0)\nFUNCTIONBUTTONCOLOR=RGB(4,0,0)\n"
                   "[FUNCTION_DEF]\nFUNCTIONNAME=Other\nFUNCTIONOPCODE=1\nFUNCTIONLABEL=Third\n"
                   "FUNCTIONTEXTCOLOR=RGB(5,0,0)\nFUNCTIONBUTTONCOLOR=RGB(6,0,0)\n"),
              1);
    const CFunctionGroupList& groups = mgr_.GroupList;
    EXPECT_EQ(groups.GetGroupNumber("Keys"), 8);
    // Names are compared with their case, and an unknown name gives -1.
    EXPECT_EQ(groups.GetGroupNumber("keys"), -1);
    EXPECT_EQ(groups.GetGroupName(8), "Keys");
    EXPECT_EQ(groups.GetGroupName(7), "");
    // Index 3 is one past the last of the three groups and yields an empty name.
    EXPECT_EQ(groups.GetNameAt(3), "");

    const CFunctionList& functions = mgr_.FunctionList;
    EXPECT_EQ(functions.GetOpcodeByName("Take"), 1);
    // An unknown function gives -2, which stays distinct from the -1 of a known function that has
    // no opcode.
    EXPECT_EQ(functions.GetOpcodeByName("take"), -2);
    EXPECT_EQ(functions.GetLabel(1, 8), "First");
    EXPECT_EQ(functions.GetTextColor(1, 8), 1u);
    EXPECT_EQ(functions.GetButtonColor(1, 8), 2u);
    // Opcode and group must both match. Without a match the label is empty, the text colour black
    // and the button colour white.
    EXPECT_EQ(functions.GetLabel(1, 7), "");
    EXPECT_EQ(functions.GetTextColor(1, 7), kColorBlack);
    EXPECT_EQ(functions.GetButtonColor(1, 7), kColorWhite);
    EXPECT_EQ(functions.GetGroupAt(2), 8);
    // An index outside the list, above or below, gives -1; 365 is also the number of functions the
    // table can hold.
    EXPECT_EQ(functions.GetGroupAt(365), -1);
    EXPECT_EQ(functions.GetGroupAt(-1), -1);
}

TEST_F(FunctionCatalogue, TableLimits)
{
    std::string text = "[FUNCTION_GROUP_DEF]\nGROUPNUM=1\nGROUPNAME=G\n";
    // A bare header repeats the number and name read before it, so these 255 sections, with the
    // first one, make 256 groups. That is one more than the list keeps.
    for (int i = 1; i < 256; ++i)
        text += "[FUNCTION_GROUP_DEF]\n";
    // F0 to F366 are 367 functions, two more than the 365 that are kept. F364 is therefore the
    // last one in the list, and two messages have to be answered.
    for (int i = 0; i < 367; ++i)
        text += Def(velk::Format("F%d", i), velk::Format("FUNCTIONOPCODE=%d\n", i));
    Prompts().AnswerMessage(velk::IDOK);
    Prompts().AnswerMessage(velk::IDOK);
    ASSERT_EQ(Load(text), 1);
    EXPECT_EQ(mgr_.GroupList.GetCount(), 255);
    EXPECT_EQ(mgr_.FunctionList.GetCount(), 365);
    EXPECT_EQ(mgr_.FunctionList.GetNameAt(364), "F364");
    EXPECT_EQ(Prompts().Texts(), std::vector<std::string>(2, "Error: Too many function definitions"));
}

TEST_F(FunctionCatalogue, GroupNameCarriesOverToTheNextLoad)
{
    ASSERT_EQ(Load("[FUNCTION_GROUP_DEF]\nGROUPNUM=1\nGROUPNAME=Sources\n"), 1);
    // The second text has no GROUPNAME, so its group takes the name left from the first load,
    // while the number comes from its own line. This needs the same manager for both loads.
    ASSERT_EQ(Load("[FUNCTION_GROUP_DEF]\nGROUPNUM=4\n" + Def("A")), 1);
    EXPECT_EQ(GroupsOf(mgr_), (std::vector<Group>{{4, "Sources"}}));
    EXPECT_EQ(FunctionsOf(mgr_), (std::vector<Function>{{"A", -1, 4, "LA"}}));
}

TEST_F(FunctionCatalogue, FailedLoadEmptiesGroupsKeepsFunctionsAndAsksOnce)
{
    // The default path must find no file either, or the load would succeed there and never reach
    // the file dialog.
    velk::test::ScopedEnv share("VELK_SHARE_DIR", (folder_ / "empty").string());
    ASSERT_EQ(Load("[FUNCTION_GROUP_DEF]\nGROUPNUM=1\nGROUPNAME=G\n" + Def("A")), 1);
    std::filesystem::remove(mgr_.GetFilePath());

    // No file name stands for a cancelled dialog. The message box comes only after that, and the
    // records below check this order.
    Prompts().AnswerFileName(std::nullopt);
    Prompts().AnswerMessage(velk::IDOK);
    EXPECT_EQ(mgr_.LoadFunctionFile(), 0);
    const auto records = Prompts().Records();
    ASSERT_EQ(records.size(), 2u);
    EXPECT_EQ(records[0].kind, "file");
    EXPECT_EQ(records[0].caption, "Function Table File");
    EXPECT_EQ(records[1].text, "Can't open a function definition file.  Setting defaults function list.");
    EXPECT_EQ(mgr_.GroupList.GetCount(), 0);
    // A was defined without an opcode, so -1 shows that it is still in the list; a lost function
    // would give -2.
    EXPECT_EQ(mgr_.FunctionList.GetOpcodeByName("A"), -1);

    // A file picked in the dialog is read and remembered.
    const auto picked = folder_ / "picked.txt";
    ASSERT_TRUE(velk::WriteBinaryFile(picked, "[FUNCTION_GROUP_DEF]\nGROUPNUM=2\nGROUPNAME=P\n"));
    // Clears the records of the failed load before the next answer is queued.
    Prompts().Reset();
    Prompts().AnswerFileName(picked.string());
    EXPECT_EQ(mgr_.LoadFunctionFile(), 1);
    EXPECT_EQ(mgr_.GetFilePath(), picked.string());
    EXPECT_EQ(GroupsOf(mgr_), (std::vector<Group>{{2, "P"}}));
}

TEST_F(FunctionCatalogue, DefaultPathIsRememberedAfterTheRememberedPathFails)
{
    velk::test::ScopedEnv share("VELK_SHARE_DIR", folder_.Path().string());
    ASSERT_TRUE(velk::WriteBinaryFile(folder_ / "VelkFunctionDef.txt", "[FUNCTION_GROUP_DEF]\nGROUPNUM=3\nGROUPNAME=D\n"));
    CFunctionFileMgr mgr;
    // The remembered path is tried first and fails, the default path then succeeds, and it
    // replaces the remembered one. No prompt answer is queued, since the dialog is not reached.
    mgr.SetFilePath((folder_ / "missing.txt").string());
    EXPECT_EQ(mgr.LoadFunctionFile(), 1);
    EXPECT_EQ(mgr.GetFilePath(), (folder_ / "VelkFunctionDef.txt").string());
    EXPECT_EQ(mgr.GroupList.GetGroupNumber("D"), 3);
}

// Worker-thread loads open no box and no file dialog: the messages wait for the scope's end and
// are then shown on the user-interface thread, each distinct text once.
TEST_F(FunctionCatalogue, WorkerThreadMessagesAreShownOnTheUiThreadAfterTheRun)
{
    velk::test::ScopedEnv share("VELK_SHARE_DIR", (folder_ / "empty").string());
    const auto path = folder_ / "bad.txt";
    ASSERT_TRUE(velk::WriteBinaryFile(path, Def("A", "WHAT=1\n")));
    std::vector<std::string> collected;
    std::thread run([&] {
        // The scope belongs to the worker thread and must be alive before the first load reports.
        // Its end, when the lambda returns, passes the messages on.
        CDeferredMessages scope;
        for (int panel = 0; panel < 3; ++panel) {
            CFunctionFileMgr onWorker;
            onWorker.SetFilePath(path.string());
            EXPECT_EQ(onWorker.LoadFunctionFile(), 1);
            EXPECT_EQ(onWorker.FunctionList.GetCount(), 1);
        }
        // No path is set and the default folder holds no file, so this load fails. Only the
        // message is collected; the file dialog step is left out.
        CFunctionFileMgr missing;
        EXPECT_EQ(missing.LoadFunctionFile(), 0);
        // The texts are copied out here because the scope is gone once the thread ends.
        collected = scope.Messages();
    });
    // After the join the scope has ended and collected can be read without a race with the worker.
    run.join();
    EXPECT_EQ(collected, (std::vector<std::string>{kUnknown + "6: WHAT",
                                                   "Can't open a function definition file.  Setting defaults function list."}));
    // Nothing is shown yet: the messages wait until this thread handles its events.
    EXPECT_TRUE(Prompts().Records().empty());

    Prompts().AnswerMessage(velk::IDOK);
    Prompts().AnswerMessage(velk::IDOK);
    QCoreApplication::processEvents();
    EXPECT_EQ(Prompts().Texts(), collected);

    // Without a scope a worker's message is handed over on its own.
    Prompts().Reset();
    // Report is called with no scope alive on its thread, so the text is not collected but still
    // waits for the event loop.
    std::thread lone([] { CDeferredMessages::Report("alone"); });
    lone.join();
    EXPECT_TRUE(Prompts().Records().empty());
    Prompts().AnswerMessage(velk::IDOK);
    QCoreApplication::processEvents();
    EXPECT_EQ(Prompts().Texts(), std::vector<std::string>{"alone"});
}

TEST(FunctionArchive, GoldenBytes)
{
    CFunctionList list;
    list.AddFunction("Take", 1, 8, "T", 0, 0x00C8C8FF);
    velk::ArchiveWriter writer;
    list.Serialize(writer);
    // The layout is a 4-byte count, then name and label each behind a length byte, then opcode,
    // group, button colour and text colour in 4 bytes each, low byte first. That is 4 + 5 + 2 + 16
    // = 27 bytes. The length has to be given, since the literal contains zero bytes and would
    // otherwise end at the first one. The button colour precedes the text colour, the reverse of
    // AddFunction's arguments.
    const std::string expected("\x01\x00\x00\x00"
                               "\x04Take\x01T"
                               "\x01\x00\x00\x00"
                               "\x08\x00\x00\x00"
                               "\xFF\xC8\xC8\x00"
                               "\x00\x00\x00\x00",
                               27);
    EXPECT_EQ(writer.Bytes(), expected);

    CFunctionList read;
    velk::ArchiveReader reader(expected);
    ASSERT_TRUE(read.Serialize(reader));
    EXPECT_EQ(read.GetLabel(1, 8), "T");
    EXPECT_EQ(read.GetButtonColor(1, 8), 0x00C8C8FFu);

    CFunctionGroupList groups;
    groups.AddGroup(17, "Pairs");
    velk::ArchiveWriter groupWriter;
    groups.Serialize(groupWriter);
    // A group stores its name before its number: 4 + 6 + 4 = 14 bytes, with 17 written as 0x11.
    EXPECT_EQ(groupWriter.Bytes(), std::string("\x01\x00\x00\x00\x05Pairs\x11\x00\x00\x00", 14));

    // A count above the table's size, or a short archive, reads nothing.
    CFunctionList kept;
    kept.AddFunction("Keep", 0, 0, "K", 0, 0);
    const std::string tooManyBytes("\x6E\x01\x00\x00", 4);  // 366
    velk::ArchiveReader tooMany(tooManyBytes);
    EXPECT_FALSE(kept.Serialize(tooMany));
    // The fields up to the group number end at byte 19, so 20 bytes cut the record one byte into
    // the button colour.
    const std::string shortBytes = expected.substr(0, 20);
    velk::ArchiveReader shortArchive(shortBytes);
    EXPECT_FALSE(kept.Serialize(shortArchive));
    // Both failed reads must leave the earlier entry alone, so a reader may not empty or change
    // the list before the whole archive has proved readable.
    EXPECT_EQ(kept.GetCount(), 1);
    EXPECT_EQ(kept.GetNameAt(0), "Keep");
}

// The shipped definition file: in the canonical layout, loads with no message, and holds the
// groups the MKP editors treat specially.
TEST(ShippedFunctionFile, LoadsSilentlyInCanonicalLayout)
{
    // No path is set, so the load falls through to the default path, which is checked below.
    CFunctionFileMgr mgr;
    ASSERT_EQ(mgr.LoadFunctionFile(), 1);
    EXPECT_TRUE(Prompts().Records().empty());
    EXPECT_EQ(mgr.GetFilePath(), CFunctionFileMgr::GetDefaultFilePath());
    // The file at the default path must be byte for byte the one in the source tree, so an
    // outdated copy fails here.
    EXPECT_EQ(velk::ReadBinaryFile(mgr.GetFilePath()), velk::ReadBinaryFile(VELK_SOURCE_FUNCTION_FILE));

    const CFunctionGroupList& groups = mgr.GroupList;
    EXPECT_EQ(groups.GetGroupNumber("Sources"), 1);
    EXPECT_EQ(groups.GetGroupNumber("Destinations"), 2);
    for (int fixed : {1, 2, 6, 13, 17})
        EXPECT_NE(groups.GetGroupName(fixed), "") << fixed;
    const CFunctionList& functions = mgr.FunctionList;
    EXPECT_EQ(functions.GetLabel(0, 17), "SOURCE");
    EXPECT_EQ(functions.GetLabel(0, 13), "DEST");
    // The index is the opcode within group 6. Opcode 10 is labelled 0A, but opcode 16 is labelled
    // 16, so the labels cannot be computed from one number format.
    const char* units[] = {"00", "01", "02", "03", "04", "05", "06", "07", "08", "09",
                           "0A", "0B", "0C", "0D", "0E", "0F", "16", "17", "18", "19"};
    for (int unit = 0; unit < 20; ++unit)
        EXPECT_EQ(functions.GetLabel(unit, 6), units[unit]);
    EXPECT_EQ(functions.GetLabel(11, 8), "Protect");
    EXPECT_EQ(functions.GetLabel(14, 8), "Shift");
    EXPECT_EQ(functions.GetLabel(15, 8), "Page");
    EXPECT_EQ(functions.GetLabel(5, 3), "Protect|Lock");
    for (int level = 0; level < 4; ++level)
        EXPECT_NE(functions.GetLabel(level, 15), "");

    // Canonical layout: each group block followed by its functions' blocks, LF line ends.
    std::string canonical;
    // The file text is rebuilt from the parsed lists and compared with the real bytes. Whatever
    // the parser passes over, such as a comment, a define or an additional blank line, makes the
    // two differ.
    for (int g = 0; g < groups.GetCount(); ++g) {
        canonical += velk::Format("[FUNCTION_GROUP_DEF]\nGROUPNUM=%d\nGROUPNAME=%s\n\n", groups.GetNumberAt(g),
                                  groups.GetNameAt(g).c_str());
        for (int f = 0; f < functions.GetCount(); ++f) {
            const CFunctionDef& def = *functions.GetAt(f);
            // A function is written only below its own group. One whose group number is not
            // defined is left out of the rebuilt text, which fails the comparison.
            if (def.GroupNumber != groups.GetNumberAt(g))
                continue;
            canonical += "[FUNCTION_DEF]\nFUNCTIONNAME=" + def.Name + "\n";
            // An opcode of -1 stands for a function without an opcode line, so no line is written
            // for it.
            if (def.Opcode != -1)
                canonical += velk::Format("FUNCTIONOPCODE=%d\n", def.Opcode);
            canonical += "FUNCTIONLABEL=" + def.Label + "\n";
            // Takes red from the lowest byte: 0x00C8C8FF becomes (RGB(255, 200, 200)), with the
            // outer brackets and blanks the file uses.
            auto rgb = [](ColorRef c) {
                return velk::Format("(RGB(%u, %u, %u))", c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF);
            };
            canonical += "FUNCTIONTEXTCOLOR=" + rgb(def.TextColor) + "\n";
            canonical += "FUNCTIONBUTTONCOLOR=" + rgb(def.ButtonColor) + "\n\n";
        }
    }
    // A file that cannot be read compares as empty text and fails, instead of raising an error on
    // the missing value.
    EXPECT_EQ(velk::ReadBinaryFile(VELK_SOURCE_FUNCTION_FILE).value_or(""), canonical);
    // Names are unique, so a look-up by name finds the function meant.
    for (int f = 0; f < functions.GetCount(); ++f)
        EXPECT_EQ(functions.GetOpcodeByName(functions.GetNameAt(f)), functions.GetAt(f)->Opcode);
}

}  // namespace
