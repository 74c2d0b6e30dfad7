/*
 * Exercises how edits to a device's text are named, loaded, exported, kept and saved, against a
 * store prepared per test by a fixture. The path under test runs from the stored text of a device,
 * or from its edit copy, a second store object whose name is derived from the device name, into
 * the editor buffer and from there to a file or back to the store. Most checks are about when the
 * edit copy disappears: after a successful load, export, take, save or discard, but not after a
 * failed one. Prompts are scripted, so answers must be queued before the hook that asks the
 * questions is run.
 */
#include <filesystem>

#include <gtest/gtest.h>

#include "controller/ControllerStoreFixture.h"
#include "controller/EditSessions.h"
#include "controller/VelkEditor.h"
#include "platform/TextFile.h"
#include "support/ScriptedPrompt.h"

namespace velk::test {
namespace {

// The text is copied into a string before Close, so the result does not depend on the buffer's
// memory. Open and Close are paired here, which lets a test call this between loads. The EXPECT is
// not fatal: a failed open is reported, yet the reading goes on.
std::string BufferText(CVelkEditor& editor)
{
    CBufferMgr& buffer = editor.GetTextBuffer();
    EXPECT_EQ(buffer.Open(CBufferMgr::kModeRead), 1);
    const size_t length = buffer.GetLength();
    std::string text(buffer.GetContiguousData(), length);
    buffer.Close(false);
    return text;
}

TEST(EditorBase, NamesInTheDataStore)
{
    std::string name = "CAM1";
    CVelkEditor::MakeEditCopyName(name);
    // The name is padded with underscores to 15 characters and ends in a dollar sign: 4 characters
    // of CAM1, 11 underscores and the sign make 16.
    EXPECT_EQ(name, "CAM1___________$");
    name = "ABCDEFGHIJKLMNOP";
    CVelkEditor::MakeEditCopyName(name);
    // A name that already fills 16 characters keeps its first 15, and the sign replaces the final
    // P. Names that differ only from the 16th character on would therefore share one edit copy
    // name.
    EXPECT_EQ(name, "ABCDEFGHIJKLMNO$");
    EXPECT_EQ(CVelkEditor::IsEditCopyName(name), 1);
    EXPECT_EQ(CVelkEditor::IsEditCopyName(""), 0);
    EXPECT_EQ(CVelkEditor::GetTypeName("RLP-64/8"), "rlp64");
    // The lookup is case-sensitive; a model it does not match gives an empty type name.
    EXPECT_EQ(CVelkEditor::GetTypeName("rlp-32"), "");
    EXPECT_EQ(CVelkEditor::GetTypeCode("QX7-WBP3"), 13);
    EXPECT_EQ(CVelkEditor::GetTypeCode("MKP-192"), 49);
}

TEST(EditorBase, LevelMapDecision)
{
    CVelkEditor editor;
    EXPECT_TRUE(CVelkEditor::IsLevelMapUnchanged(editor.GetLevelMap()));
    CVelkEditor::LevelMap map = editor.GetLevelMap();
    // An entry of -1 does not count as a change, whereas exchanging the first two entries does,
    // even with the -1 still in place.
    map[2] = -1;
    EXPECT_TRUE(CVelkEditor::IsLevelMapUnchanged(map));
    std::swap(map[0], map[1]);
    EXPECT_FALSE(CVelkEditor::IsLevelMapUnchanged(map));
}

class EditorBaseStore : public ControllerStoreFixture {
protected:
    // Must equal what MakeEditCopyName gives for RLP1, since the tests use it to look for copies
    // that the editor and sessions create or delete by themselves.
    const std::string editCopy = "RLP1___________$";

    void SetUp() override
    {
        // Overriding SetUp replaces the base version, so it has to be called explicitly. A failed
        // ASSERT in here keeps the test body from running.
        ControllerStoreFixture::SetUp();
        AddDevice("RLP1", 0, 0, "RLP-32");
        ASSERT_EQ(store.WriteDeviceData("RLP1", "stored\n"), 1);
    }

    // Writes the copy straight to the store, without a CEditSession, so the object has to be
    // created before its text is written. A failed ASSERT leaves only this helper; the calling
    // test continues.
    void MakeEditCopy(const std::string& text)
    {
        ASSERT_EQ(store.CreateNamedObject(editCopy, "rlp32"), 1);
        ASSERT_EQ(store.WriteDeviceData(editCopy, text), 1);
    }
};

TEST_F(EditorBaseStore, LoadModes)
{
    CVelkEditor editor(context);
    editor.SetDeviceName("RLP1");
    EXPECT_EQ(editor.LoadTextToBuffer(CVelkEditor::kLoadEditCopy), 1);
    EXPECT_EQ(BufferText(editor), "stored\n") << "no edit copy: the stored copy";

    MakeEditCopy("edited\n");
    // Loading the stored text ignores a waiting edit copy and leaves it in place, so the next load
    // can still pick it up.
    EXPECT_EQ(editor.LoadTextToBuffer(CVelkEditor::kLoadStored), 1);
    EXPECT_EQ(BufferText(editor), "stored\n");
    EXPECT_TRUE(Exists(editCopy));
    EXPECT_EQ(editor.LoadTextToBuffer(CVelkEditor::kLoadEditCopy), 1);
    EXPECT_EQ(BufferText(editor), "edited\n");
    EXPECT_FALSE(Exists(editCopy)) << "a loaded edit copy is deleted";
    EXPECT_EQ(editor.LoadTextToBuffer(CVelkEditor::kLoadForSend), 0) << "store reads know two modes";

    CVelkEditor unnamed(context);
    // Loading by an explicit name does not give the editor a device name. The next two loads
    // therefore run unnamed: the edit copy mode fails and keeps the buffer, while the stored mode
    // succeeds and empties it.
    EXPECT_EQ(unnamed.LoadNamedTextToBuffer("RLP1"), 1);
    EXPECT_EQ(unnamed.LoadTextToBuffer(CVelkEditor::kLoadEditCopy), 0);
    EXPECT_EQ(BufferText(unnamed), "stored\n") << "left as it was";
    EXPECT_EQ(unnamed.LoadTextToBuffer(CVelkEditor::kLoadStored), 1);
    EXPECT_EQ(BufferText(unnamed), "");
    EXPECT_EQ(unnamed.LoadNamedTextToBuffer("NOSUCH"), 0);
    EXPECT_EQ(unnamed.LoadNamedTextToBuffer(""), 0);
}

TEST_F(EditorBaseStore, ExportWritesCrLfAndDeletesTheEditCopyOnlyOnceWritten)
{
    CVelkEditor editor(context);
    const auto path = home.Folder() / "out.conf";
    EXPECT_EQ(editor.ExportConfigToFile(CVelkEditor::kLoadStored, path), 0);
    EXPECT_FALSE(std::filesystem::exists(path)) << "no device name: no file";

    editor.SetDeviceName("RLP1");
    MakeEditCopy("a\nb\n");
    // The parent folders do not exist, so the write fails after the edit copy was chosen as the
    // source. Deleting the copy before the write had succeeded would lose the edits here.
    EXPECT_EQ(editor.ExportConfigToFile(CVelkEditor::kLoadEditCopy, home.Folder() / "no" / "such" / "x.conf"), 0);
    EXPECT_TRUE(Exists(editCopy)) << "the file was not written: the edit copy stays";
    EXPECT_EQ(editor.ExportConfigToFile(CVelkEditor::kLoadEditCopy, path), 1);
    EXPECT_EQ(ReadBinaryFile(path).value_or(""), "a\r\nb\r\n");
    EXPECT_FALSE(Exists(editCopy));
}

// The session alone writes, takes and discards its edit copy: kept with the device's header,
// handed to the editor and deleted only once the editor took it, so a copy the editor could
// not read stays.
TEST_F(EditorBaseStore, ASessionKeepsTakesAndDiscardsItsEditCopy)
{
    const CEditSession session("RLP1");
    EXPECT_EQ(session.EditCopyName(), editCopy);
    // Stands in for the editor: accept is the answer it gives, and got receives the text it was
    // offered. The view is copied into a string because it is read after the callback has
    // returned.
    const auto take = [&](bool accept, std::string& got) {
        return session.TakeEdits(store, [&](std::string_view edits) {
            got = edits;
            return accept;
        });
    };
    std::string got;
    EXPECT_EQ(take(true, got), CEditSession::Taken::kNone);
    ASSERT_EQ(session.KeepEdits(store, "RLP-32", "edited\n"), 1);
    EXPECT_EQ(store.GetDeviceModel(editCopy), "RLP-32");
    EXPECT_EQ(take(false, got), CEditSession::Taken::kRefused);
    EXPECT_EQ(got, "edited\n");
    EXPECT_TRUE(Exists(editCopy)) << "not taken: kept";
    EXPECT_EQ(take(true, got), CEditSession::Taken::kTaken);
    EXPECT_FALSE(Exists(editCopy));
    // The earlier take deleted the copy, so this also shows that keeping edits works again
    // afterwards.
    ASSERT_EQ(session.KeepEdits(store, "RLP-32", "edited again\n"), 1);
    session.DiscardEdits(store);
    EXPECT_FALSE(Exists(editCopy));
}

TEST(EditSessions, ListIsNewestFirst)
{
    CEditSessionList sessions;
    EXPECT_EQ(sessions.RemoveEditSession("A"), -1);
    sessions.AddEditSession("A");
    sessions.AddEditSession("B");
    sessions.AddEditSession("A");
    // New entries go to the front, and the same name may be listed more than once.
    EXPECT_EQ(sessions.GetSessions(), (std::vector<std::string>{"A", "B", "A"}));
    // An empty name removes nothing and returns 0, unlike an unknown name, which returns -1.
    // Removing A then drops just the newer of its two entries, leaving B and the older A.
    EXPECT_EQ(sessions.RemoveEditSession(""), 0);
    EXPECT_EQ(sessions.RemoveEditSession("A"), 2);
    EXPECT_EQ(sessions.GetSessions(), (std::vector<std::string>{"B", "A"}));
    EXPECT_EQ(sessions.RemoveEditSession("C"), -1);
}

TEST_F(EditorBaseStore, SavingTheDocumentAsksForEachSessionWithAnEditCopyNewestFirst)
{
    AddDevice("RLP2", 0, 0, "RLP-32");
    AddDevice("RLP3", 0, 0, "RLP-32");
    MakeEditCopy("edited 1\n");
    ASSERT_EQ(store.CreateNamedObject("RLP2___________$", "rlp32"), 1);
    ASSERT_EQ(store.WriteDeviceData("RLP2___________$", "edited 2\n"), 1);

    CEditSessionList sessions;
    sessions.AddEditSession("RLP1");
    sessions.AddEditSession("RLP2");
    sessions.AddEditSession("RLP3");  // never left its tab: no edit copy, nothing to ask
    int leaves = 0;
    // The callback counts its calls and returns true each time; the count of 1 below shows it runs
    // once per save, not once per session.
    const auto hook = MakeSaveOpenEditSessionsHook(sessions, store, [&leaves] { return ++leaves > 0; });

    // Answers are used up in the order of the questions, which run from the newest session to the
    // oldest. RLP3 takes no answer, so the first one belongs to RLP2.
    Prompts().AnswerMessage(IDNO);   // RLP2
    Prompts().AnswerMessage(IDYES);  // RLP1
    hook();
    EXPECT_EQ(Prompts().Texts(), (std::vector<std::string>{"Edit session for RLP2 still active. Save?",
                                                           "Edit session for RLP1 still active. Save?"}));
    EXPECT_EQ(leaves, 1);
    // The sessions follow their tabs, which a save leaves open.
    EXPECT_EQ(sessions.GetSessions(), (std::vector<std::string>{"RLP3", "RLP2", "RLP1"}));
    EXPECT_EQ(Stored("RLP1"), "edited 1\n");
    EXPECT_EQ(Stored("RLP2"), "") << "No discards the edits";
    EXPECT_EQ(Stored("RLP3"), "");
    EXPECT_FALSE(Exists(editCopy));
    EXPECT_FALSE(Exists("RLP2___________$"));
}

// Edits that cannot be saved stay in their edit copy and are offered again at the next save,
// while the other sessions' edit copies go as usual.
TEST_F(EditorBaseStore, EditsThatCannotBeSavedAreKeptForTheNextSave)
{
    AddDevice("RLP2", 0, 0, "RLP-32");
    const std::string goneCopy = "GONE___________$";  // its device has no object to write to
    ASSERT_EQ(store.CreateNamedObject(goneCopy, "rlp32"), 1);
    ASSERT_EQ(store.WriteDeviceData(goneCopy, "edited gone\n"), 1);
    MakeEditCopy("edited 1\n");
    ASSERT_EQ(store.CreateNamedObject("RLP2___________$", "rlp32"), 1);
    ASSERT_EQ(store.WriteDeviceData("RLP2___________$", "edited 2\n"), 1);

    CEditSessionList sessions;
    sessions.AddEditSession("RLP1");
    sessions.AddEditSession("GONE");
    sessions.AddEditSession("RLP2");
    const auto hook = MakeSaveOpenEditSessionsHook(sessions, store, [] { return true; });

    // Four answers for three sessions: GONE needs a second one to acknowledge the message that its
    // edits could not be saved. Without it, the answer meant for RLP1 would go to that message.
    Prompts().AnswerMessage(IDNO);   // RLP2
    Prompts().AnswerMessage(IDYES);  // GONE
    Prompts().AnswerMessage(IDOK);   //   refused
    Prompts().AnswerMessage(IDYES);  // RLP1
    hook();
    auto texts = Prompts().Texts();
    // Fatal on purpose, since the lines below index into the list.
    ASSERT_EQ(texts.size(), 4u);
    EXPECT_EQ(texts[1], "Edit session for GONE still active. Save?");
    EXPECT_NE(texts[2].find("GONE"), std::string::npos) << texts[2];
    EXPECT_EQ(sessions.GetSessions(), (std::vector<std::string>{"RLP2", "GONE", "RLP1"}));
    EXPECT_EQ(Stored(goneCopy), "edited gone\n");
    EXPECT_EQ(Stored("RLP1"), "edited 1\n");
    EXPECT_FALSE(Exists(editCopy));
    EXPECT_FALSE(Exists("RLP2___________$"));

    // With the device now present the same save can succeed. Only GONE still has an edit copy, so
    // a single answer is enough, and the recorded texts grow from 4 to 5 because they accumulate
    // over both runs.
    AddDevice("GONE", 0, 0, "RLP-32");
    Prompts().AnswerMessage(IDYES);
    hook();
    texts = Prompts().Texts();
    ASSERT_EQ(texts.size(), 5u);
    EXPECT_EQ(texts[4], "Edit session for GONE still active. Save?");
    EXPECT_EQ(sessions.GetSessions().size(), 3u);
    EXPECT_EQ(Stored("GONE"), "edited gone\n");
    EXPECT_FALSE(Exists(goneCopy));
}

TEST_F(EditorBaseStore, WithoutAnEditorTabNothingIsAskedAndEditCopiesGo)
{
    MakeEditCopy("edited\n");
    CEditSessionList sessions;
    sessions.AddEditSession("RLP1");
    // A callback returning false means the save asks nothing: the edit copy is deleted and its
    // text is not written to the device, which keeps what SetUp stored.
    sessions.SaveOpenEditSessions(store, [] { return false; });
    EXPECT_TRUE(Prompts().Texts().empty());
    EXPECT_FALSE(Exists(editCopy));
    EXPECT_EQ(Stored("RLP1"), "stored\n");
}

}  // namespace
}  // namespace velk::test
