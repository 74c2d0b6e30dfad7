// The controller's configuration and a panel's are each edited in two places at once: the
// controller page in its tab beside the lists and the KDX import, a panel's tab beside Paste and
// Delete Device, an edit session across saves and documents, Exit with edits not stored. Each
// row runs the program's own commands on a saved document and reads the stored object after its
// last step: no change is dropped or undone without a question.
#include "EditsKeptFixture.h"

#include <gtest/gtest.h>

#include <csignal>

#include <QTimer>

#include "app/QuitSignal.h"
#include "app/io/DatatekImport.h"

namespace velk::test {
namespace {

TEST_P(EditsKeptAppTest, NoChangeIsDroppedOrUndoneWithoutAQuestion)
{
    const EditsRow& row = GetParam();
    // A fatal assertion inside a lambda only returns from that lambda. The wrapper ends the test
    // here when one failed, so the check does not go on to read a state the steps did not reach.
    ASSERT_NO_FATAL_FAILURE(row.steps(*this));
    row.check(*this);
}

// The page edited, the source list shown and ended one way, the page's OK: the edit is stored.
EditsRow PageEditAcrossTheList(const char* what, void (EditsKeptAppTest::*endList)())
{
    return {what,
            [endList](EditsKeptAppTest& t) {
                t.Configure(kKeptController);
                t.SetMaxInputs("31");
                // Leaving the page without OK is the point of the row: the 31 is not stored yet,
                // so it has to outlive both the page being hidden and the list being ended.
                // endList is a pointer to member, which lets the same steps serve the list's OK
                // and its Cancel.
                t.SelectTab("Sources");
                (t.*endList)();
                t.SelectTab(kKeptController);
                t.PressOnPage(kKeptPageOk);
            },
            [](EditsKeptAppTest& t) { EXPECT_EQ(t.Stored()->GetMaxInputs(), 31); }};
}

// The page's salvo 0 without VTR's take, DESK deleted in the Sources list meanwhile (which drops
// DESK's take), the page's OK: each side took away a take of its own, so nothing is asked and
// the salvo keeps neither; the page's question names only a row both changed.
EditsRow PageSalvoAcrossADeletion(const char* what)
{
    return {what,
            [](EditsKeptAppTest& t) {
                t.Configure(kKeptController);
                // Salvo 0 starts with the takes 5>1 (VTR to MON) and 3>1 (DESK to MON). This drops
                // the first on the page only; the stored salvo still has both when the list is
                // opened.
                t.DropVtrTakeOnPage();
                t.SelectTab("Sources");
                t.DeleteInTheList(kKeptDeskRow);
                t.ListOk();
                t.SelectTab(kKeptController);
                t.PressOnPage(kKeptPageOk);
            },
            [](EditsKeptAppTest& t) {
                EXPECT_EQ(t.Asked("QX7 was changed outside its page"), 0);
                EXPECT_EQ(t.Stored()->Sources.GetDevice(kKeptDesk), nullptr);
                // The page's copy ends as {3>1} and the stored one as {5>1}. Taking either whole
                // would bring back a take the other side removed, so the expected result is the
                // empty salvo, with both removals applied.
                EXPECT_EQ(t.StoredTakes(0), std::vector<std::string>{});
            }};
}

// The page edited one way, DESK given Index 40 (and a Custom Status edit) in the Sources list
// and MON Index 30 in the Destinations list, then the page stored one way: nothing asked, the
// page's edit stored, every row of DESK and MON at the new index.
EditsRow PageEditAcrossIndexChanges(const char* what, std::function<void(EditsKeptAppTest&)> edit,
                                    std::function<void(EditsKeptAppTest&)> store,
                                    std::function<void(EditsKeptAppTest&)> checkEdit)
{
    return {what,
            [edit, store](EditsKeptAppTest& t) {
                t.Configure(kKeptController);
                edit(t);
                t.SelectTab("Sources");
                t.RetypeIndex(kKeptDeskRow, "40");
                // The status is addressed by the source's stored index, 3, although its row was
                // retyped to 40 just before. The check then expects REC at 40, so the status edit
                // has to travel with the index change of the same OK.
                t.SetStatusInTheList(kKeptDesk, "REC");
                t.ListOk();
                t.SelectTab("Destinations");
                t.RetypeIndex(0, "30");
                t.DestinationListOk();
                // The page is stored last, after both lists, so its copy still has DESK at 3 and
                // MON at 1. Storing has to bring the page's edit to the new indexes and must not
                // write the old ones back.
                store(t);
            },
            [checkEdit](EditsKeptAppTest& t) {
                EXPECT_EQ(t.Asked("QX7 was changed outside its page"), 0);
                checkEdit(t);
                EXPECT_EQ(t.StoredStatus(40), "REC");
                // VTR was not touched on either side, so its status shows that moving DESK's row
                // left its neighbour alone.
                EXPECT_EQ(t.StoredStatus(kKeptVtr), "ON AIR");
                EXPECT_EQ(t.StoredStatus(30, CQX7Editor::kDestTable), "LIVE");
                EXPECT_EQ(t.StoredPoolAndAttribute(30), std::pair(kKeptPool, kKeptAttribute));
                // The old index must be empty as well: a pool or attribute row left at 1 would
                // mean that MON's row was copied to 30 and not moved.
                EXPECT_EQ(t.StoredPoolAndAttribute(1), std::pair(-1, -1));
            }};
}

// Selects the tab first because the callers come from a list or another tab. It has the shape of a
// store step, so rows pass it by name where others pass a lambda.
void PressPageOk(EditsKeptAppTest& t)
{
    t.SelectTab(kKeptController);
    t.PressOnPage(kKeptPageOk);
}

void CheckMaxInputs31(EditsKeptAppTest& t) { EXPECT_EQ(t.Stored()->GetMaxInputs(), 31); }

// The page's tie-line pool deleted while the Destinations list adds MON 2 in it: the pool the
// page drops is one the other side's new row relies on, so the page asks, naming the pool (MON's
// place in it, which the page holds, is no change of the page's). Yes stores the page's deletion
// (MON 2 and MON lose the pool with it, and the page's OK says so); No keeps the pool for both.
EditsRow PoolDeletedUnderAMonitorAdded(const char* what, int answer)
{
    return {what,
            [answer](EditsKeptAppTest& t) {
                t.Configure(kKeptController);
                t.DeletePoolOnPage();
                t.AddMonitorInThePoolInTheList();
                // Answers are queued before the press, since the boxes come up while the press is
                // still running, and they are used in the order queued. With Yes there are two
                // boxes, the question and then the notice; with No there is just the question.
                Prompts().AnswerMessage(answer);  // "QX7 was changed outside its page ..."
                if (answer == IDYES)
                    Prompts().AnswerMessage(IDOK);  // "The tie-line pools deleted on the page ... are dropped ..."
                PressPageOk(t);
            },
            [answer](EditsKeptAppTest& t) {
                // Fatal, because the position computed below relies on the question having been
                // shown: without it the texts would be read at the wrong place or out of range.
                ASSERT_EQ(t.Asked("QX7 was changed outside its page"), 1);
                const std::vector<std::string> texts = Prompts().Texts();
                // With Yes the notice about dropped places comes after the question, so the
                // question is the last text but one. With No nothing follows it and it is the
                // last.
                const std::string question = texts.at(answer == IDYES ? texts.size() - 2 : texts.size() - 1);
                EXPECT_NE(question.find("The page changed these too: tie-line pool 5. Yes"), std::string::npos)
                    << question;
                if (answer == IDYES) {
                    // Two destinations are named because the pool had MON at index 1 and, through
                    // the list, MON 2 at index 2. The page alone knew of the first only, so the
                    // notice has to be made from the merged configuration.
                    EXPECT_EQ(texts.back(), velk::Format(CQX7PageModel::kPlacesDropped, kKeptController,
                                                         "tie pool 5 of destination 1 (MON) and tie pool 5 of "
                                                         "destination 2 (MON 2)"));
                }
                const bool kept = answer == IDNO;
                EXPECT_EQ(t.Stored()->TiePools.FindPool(kKeptPool) != nullptr, kept);
                // MON 2 exists whichever answer is given; the answer decides only whether it has a
                // pool. The -1 is what the helper gives for a destination without one.
                EXPECT_EQ(t.StoredPoolAndAttribute(2).first, kept ? kKeptPool : -1);
                EXPECT_EQ(t.StoredPoolAndAttribute(1).first, kept ? kKeptPool : -1);
            }};
}

// POOL deleted in the page's Tie Lines editor, then, after the steps between, added again at its
// index: MON keeps its place in it, though no text written meanwhile could name it (a pool the
// pool table lacks is not written); nothing is asked.
EditsRow PoolDeletedAndAddedAgain(const char* what, std::function<void(EditsKeptAppTest&)> between)
{
    return {what,
            [between](EditsKeptAppTest& t) {
                t.Configure(kKeptController);
                t.DeletePoolInTheTieLines();
                between(t);
                // Adding the pool again makes a pool of the same index and says nothing about MON.
                // That MON is in it at the end can come only from the place the page held on to
                // since the deletion.
                t.AddPoolAgainInTheTieLines();
                t.PressOnPage(kKeptPageOk);
            },
            [](EditsKeptAppTest& t) {
                EXPECT_EQ(t.Asked("QX7 was changed outside its page"), 0);
                EXPECT_NE(t.Stored()->TiePools.FindPool(kKeptPool), nullptr);
                EXPECT_EQ(t.StoredPoolAndAttribute(1), std::pair(kKeptPool, kKeptAttribute));
            }};
}

// The round trip makes the page put its state into the edit copy and read it back. Rows use it to
// show that something the page holds survives even where the copy's text cannot carry it.
void LeaveAndReturn(EditsKeptAppTest& t)
{
    t.SelectTab("System");
    t.SelectTab(kKeptController);
}

// The page's Save stores but leaves the tab open, so a caller can go on working on the page. The
// state is checked here because the row's check runs after the pool has been added again, when a
// Save that stored nothing would look the same.
void SaveOnPage(EditsKeptAppTest& t)
{
    t.PressOnPage(kKeptPageSave);
    EXPECT_EQ(t.Stored()->TiePools.FindPool(kKeptPool), nullptr) << "the page's Save stores the deletion";
    EXPECT_EQ(t.StoredPoolAndAttribute(1).first, -1);
}

// The page edited one way, MON replaced at its index by MON 4 with MON's pool: the pool and the
// new attribute stored, nothing asked.
EditsRow PageEditAcrossAReplacedMonitor(const char* what, std::function<void(EditsKeptAppTest&)> edit,
                                        std::vector<std::string> takes)
{
    return {what,
            [edit](EditsKeptAppTest& t) {
                t.Configure(kKeptController);
                edit(t);
                t.ReplaceMonInTheList();
                PressPageOk(t);
            },
            [takes](EditsKeptAppTest& t) {
                EXPECT_EQ(t.Asked("QX7 was changed outside its page"), 0);
                // Names read back from the store are padded to eight characters, so MON 4 is
                // compared with three trailing spaces.
                EXPECT_EQ(t.Stored()->Destinations.GetDevice(1)->name8, "MON 4   ");
                EXPECT_EQ(t.StoredPoolAndAttribute(1), std::pair(kKeptPool, kKeptNewAttribute));
                // The new monitor takes the pool and attribute it was given in the list, not what
                // stood at its index: MON's LIVE must not pass to it.
                EXPECT_EQ(t.StoredStatus(1, CQX7Editor::kDestTable), "none");
                // Both takes of salvo 0, 5>1 and 3>1, end at destination 1. They go with the MON
                // that was removed, so the rows expect an empty salvo even though a destination
                // stands at index 1 again.
                EXPECT_EQ(t.StoredTakes(0), takes);
            }};
}

const EditsRow kEditsRows[] = {
    PageEditAcrossIndexChanges(
        "the page's Max Inputs beside a source and a destination given another Index in the list",
        [](EditsKeptAppTest& t) { t.SetMaxInputs("31"); }, PressPageOk, CheckMaxInputs31),
    PageEditAcrossIndexChanges(
        "the page's salvo edit beside a source and a destination given another Index in the list",
        [](EditsKeptAppTest& t) { t.DropVtrTakeOnPage(); }, PressPageOk,
        [](EditsKeptAppTest& t) { EXPECT_EQ(t.StoredTakes(0), std::vector<std::string>{"40>30"}); }),
    PageEditAcrossIndexChanges(
        "the page's Max Inputs in its edit copy, stored by File Save, beside Index changes in the lists",
        [](EditsKeptAppTest& t) {
            // The edit is made and the tab left without OK, so at the time of File Save the 31
            // exists in the edit copy and not in the stored object. Yes to the session's question
            // is what stores it.
            t.SetMaxInputs("31");
            t.SelectTab("System");
        },
        [](EditsKeptAppTest& t) { t.Save(IDYES); }, CheckMaxInputs31),
    PageEditAcrossIndexChanges(
        "a level deleted on the page beside Index changes in the lists",
        [](EditsKeptAppTest& t) { t.DeleteLevel(1); }, PressPageOk,
        [](EditsKeptAppTest& t) { EXPECT_EQ(t.Stored()->GetLevelCount(), 1); }),
    PoolDeletedUnderAMonitorAdded("a pool deleted on the page under a monitor the list adds in it, Yes", IDYES),
    PoolDeletedUnderAMonitorAdded("a pool deleted on the page under a monitor the list adds in it, No", IDNO),
    PoolDeletedAndAddedAgain("a pool deleted and added again on the page, the System tab between", LeaveAndReturn),
    PoolDeletedAndAddedAgain("a pool deleted and added again on the page, the page's Save between", SaveOnPage),
    PoolDeletedAndAddedAgain("a pool deleted and added again on the page, the page's Save and the System tab between",
                             [](EditsKeptAppTest& t) {
                                 // The order matters: the Save first stores a configuration
                                 // without the pool, and the page then leaves and reads back while
                                 // neither the stored text nor its own copy names MON's place.
                                 SaveOnPage(t);
                                 LeaveAndReturn(t);
                             }),
    PoolDeletedAndAddedAgain("a pool deleted and added again on the page, a source given another Index in the "
                             "list, then the page's Save, between",
                             [](EditsKeptAppTest& t) {
                                 // The index change is stored by the list while the page still has
                                 // DESK at 3. The page's Save that follows must merge it, which
                                 // the status read at 40 shows before the pool is added again.
                                 t.SelectTab("Sources");
                                 t.RetypeIndex(kKeptDeskRow, "40");
                                 t.ListOk();
                                 t.SelectTab(kKeptController);
                                 SaveOnPage(t);
                                 EXPECT_EQ(t.StoredStatus(40), "ON AIR");
                             }),
    PageEditAcrossAReplacedMonitor("the page's Max Inputs beside a monitor replaced at its index",
                                   [](EditsKeptAppTest& t) { t.SetMaxInputs("31"); }, {}),
    PageEditAcrossAReplacedMonitor("the page's salvo edit beside a monitor replaced at its index",
                                   [](EditsKeptAppTest& t) { t.AddSalvo1OnPage(); }, {}),
    {"a source renamed in the list at the same Index keeps its takes and custom status",
     [](EditsKeptAppTest& t) {
         // Only the name changes and the index stays 3. Takes and status refer to a source by
         // index, so they must come through as they were, including the order of the takes.
         t.SelectTab("Sources");
         t.List().List().SetCell(kKeptDeskRow, CDeviceListModel::kName8Column, "DESKB");
         t.ListOk();
     },
     [](EditsKeptAppTest& t) {
         EXPECT_EQ(t.Stored()->Sources.GetDevice(kKeptDesk)->name8, "DESKB   ");
         EXPECT_EQ(t.StoredTakes(0), (std::vector<std::string>{"5>1", "3>1"}));
         EXPECT_EQ(t.StoredStatus(kKeptDesk), "ON AIR");
     }},
    {"a Datatek import renaming a device at an unchanged index keeps its takes and custom status",
     [](EditsKeptAppTest& t) { t.ImportDatatek("MON 2, 1;D1\n", "VTR, 1;S5, 2\nDESKB, 1;S3\n"); },
     [](EditsKeptAppTest& t) {
         // The import splits the name as its group rule does.
         EXPECT_EQ(t.Stored()->Sources.GetDevice(kKeptDesk)->name8, "DESK   B");
         // The file gives S3, index 3, to DESKB. That is DESK's index, so the import has to treat
         // the row as DESK under a new name and not as a deletion followed by an addition, which
         // would drop the take 3>1.
         EXPECT_EQ(t.StoredTakes(0), (std::vector<std::string>{"5>1", "3>1"}));
         EXPECT_EQ(t.StoredStatus(kKeptDesk), "ON AIR");
         EXPECT_EQ(t.StoredStatus(1, CQX7Editor::kDestTable), "LIVE");
     }},
    {"a Datatek import that no longer lists a source names the rows that went with it",
     [](EditsKeptAppTest& t) { t.ImportDatatek("MON, 1;D1\n", "VTR, 1;S5, 2\n", 1); },
     [](EditsKeptAppTest& t) {
         // The file has no row for index 3, so DESK goes. Takes are numbered from 0 in the
         // message: VTR's 5>1 is take 0 and DESK's 3>1 is take 1, the one reported along with
         // DESK's status.
         EXPECT_EQ(t.Asked("These rows of " + t.datatekFile + " name a source or destination that the file does not "
                           "list and were not imported: salvo 0 take 1 (source 3), custom status of source 3"),
                   1);
         EXPECT_EQ(t.StoredTakes(0), std::vector<std::string>{"5>1"});
         EXPECT_EQ(t.StoredStatus(kKeptVtr), "ON AIR");
     }},

    PageEditAcrossTheList("a list's OK closes only the list", &EditsKeptAppTest::ListOk),
    PageEditAcrossTheList("a list's Cancel closes only the list", &EditsKeptAppTest::ListCancel),
    {"the page's OK keeps an import made while its tab was open",
     [](EditsKeptAppTest& t) {
         t.Configure(kKeptController);
         t.SetMaxInputs("31");
         // The page is left before the import, so its copy predates the imported devices. OK later
         // has to add the 31 to the imported configuration; writing the page's copy whole would
         // lose them.
         t.SelectTab("System");
         t.ImportKdx();
         t.SelectTab(kKeptController);
         t.PressOnPage(kKeptPageOk);
     },
     [](EditsKeptAppTest& t) {
         const auto stored = t.Stored();
         EXPECT_EQ(stored->GetMaxInputs(), 31);
         // One device from the import and one from before it: the result must be a union of the
         // two sides, not either of them. Both are looked up by the padded eight-character name.
         EXPECT_NE(stored->Sources.GetDeviceByName("CAM    1"), nullptr);
         EXPECT_NE(stored->Sources.GetDeviceByName("VTR     "), nullptr);
     }},
    {"a page never edited asks nothing at the save and keeps the import",
     [](EditsKeptAppTest& t) {
         // The tab stays open with an active session and no edits. The session alone must not
         // raise the question at the save; a difference between the tab's content and what it
         // opened with has to be the reason.
         t.OpenAndLeave(kKeptController);
         t.ImportKdx();
         ASSERT_TRUE(t.Document().FileSave());
     },
     [](EditsKeptAppTest& t) {
         EXPECT_EQ(t.Asked("Edit session"), 0);
         EXPECT_NE(t.Stored()->Sources.GetDeviceByName("CAM    1"), nullptr);
     }},
    {"Yes at the save stores the page's edits into the imported configuration",
     [](EditsKeptAppTest& t) {
         t.Configure(kKeptController);
         t.SetMaxInputs("31");
         t.SelectTab("System");
         t.ImportKdx();
         // The page is not in front, so the save works from the edit copy, which was made before
         // the import. Yes has to store just the page's change, 31, over the imported
         // configuration.
         t.Save(IDYES);
     },
     [](EditsKeptAppTest& t) {
         const auto stored = t.Stored();
         EXPECT_EQ(stored->GetMaxInputs(), 31);
         EXPECT_NE(stored->Sources.GetDeviceByName("CAM    1"), nullptr);
     }},
    {"Paste onto a panel whose tab is open asks, closes the tab, and the save keeps the paste",
     [](EditsKeptAppTest& t) {
         t.OpenAndLeave(kKeptPanel);
         // Queued ahead of the Paste that shows the question. Yes has to close the tab before the
         // panel's bytes are replaced, or the tab's older copy could be stored over the paste
         // later.
         Prompts().AnswerMessage(IDYES);  // "PANELA is open in its tab. ... Paste?"
         t.PasteCopiedPanel();
         ASSERT_TRUE(t.Document().FileSave());
     },
     [](EditsKeptAppTest& t) {
         EXPECT_NE(t.StoredBytes(kKeptPanel).find(kKeptCopiedMap), std::string::npos);
         EXPECT_FALSE(t.HasTab(kKeptPanel));
         EXPECT_EQ(t.Asked("PANELA is open in its tab."), 1);
         // The session ended along with the tab, so the save that follows has nothing to ask
         // about.
         EXPECT_EQ(t.Asked("Edit session"), 0);
     }},
    {"No to Paste onto a panel whose tab is open keeps the panel and its tab",
     [](EditsKeptAppTest& t) {
         t.OpenAndLeave(kKeptPanel);
         Prompts().AnswerMessage(IDNO);
         t.PasteCopiedPanel();
     },
     [](EditsKeptAppTest& t) {
         // With No the panel must not hold any of the copied panel's map, and the open tab must
         // still be there with its session.
         EXPECT_EQ(t.StoredBytes(kKeptPanel).find(kKeptCopiedMap), std::string::npos);
         EXPECT_TRUE(t.HasTab(kKeptPanel));
     }},
    {"an edit after a save in the tab that stays open is asked about at the next save",
     [](EditsKeptAppTest& t) {
         t.Configure(kKeptController);
         t.SetMaxInputs("31");
         t.SelectTab("System");
         // Yes stores the 31 but leaves the tab open, so the session goes on. What was just stored
         // has to become the tab's new starting point, against which the next edit is judged.
         t.Save(IDYES);
         t.SelectTab(kKeptController);
         t.SetMaxInputs("30");
         t.SelectTab("System");
         t.Save(IDYES);
     },
     [](EditsKeptAppTest& t) {
         EXPECT_EQ(t.Stored()->GetMaxInputs(), 30);
         // One question for each of the two saves. If the tab counted as stored for good after the
         // first, the count would be 1 and the stored value would stay at 31.
         EXPECT_EQ(t.Asked("Edit session for QX7 still active. Save?"), 2);
     }},
    {"the save stores a panel tab's edits and the deletion replayed while it was open, asking only about the session",
     [](EditsKeptAppTest& t) {
         t.Configure(kKeptPanel);
         t.EditPanelMapInItsTab();
         // The list's OK replays the deletion into the stored panel while the tab still has an
         // edited copy that names VTR. From here the two differ in two places, one changed by each
         // side.
         t.DeleteVtrInTheList();
         t.Save(IDYES);
     },
     [](EditsKeptAppTest& t) {
         EXPECT_EQ(t.Asked("PANELA was changed outside its tab"), 0);
         EXPECT_EQ(t.Asked("Edit session for PANELA still active. Save?"), 1);
         EXPECT_TRUE(t.StoredPanelHas(kKeptTabMap));
         // The tab's copy was read before VTR was deleted. Storing it as it stands would bring the
         // key back, so the save has to keep the deletion and add only the tab's map.
         EXPECT_FALSE(t.StoredPanelHas(kKeptKeySource));
         std::string data;
         // A read that gives 0 means there is no data under the name: the edit copy is gone once
         // its edits are stored.
         EXPECT_EQ(t.Document().Store.ReadDeviceData(CModelNames::MakeEditCopyName(kKeptPanel), data), 0);
     }},
    {"a panel tab's OK stores its edits beside the deletion replayed while it was open, asking nothing",
     [](EditsKeptAppTest& t) {
         t.Configure(kKeptPanel);
         t.EditPanelMapInItsTab();
         t.DeleteVtrInTheList();
         // Same two changes as in the row above, but stored through the panel's own OK. Here the
         // tab closes with it, which the last check looks at.
         t.SelectTab(kKeptPanel);
         t.PanelOk();
     },
     [](EditsKeptAppTest& t) {
         EXPECT_EQ(t.Asked("PANELA was changed outside its tab"), 0);
         EXPECT_TRUE(t.StoredPanelHas(kKeptTabMap));
         EXPECT_FALSE(t.StoredPanelHas(kKeptKeySource));
         EXPECT_FALSE(t.HasTab(kKeptPanel));
     }},
    {"a panel tab left open over midnight asks nothing at the next day's save",
     [](EditsKeptAppTest& t) {
         std::tm now = LocalTime(2026, 12, 16, 23, 59, 0);
         // The clock captures now by reference, so the steps move time on by assigning to it. It
         // has to be taken off again before the lambda returns, because now ends with the lambda.
         t.PanelTab().SetLocalClock([&now] { return now; });
         // Stored on the day the tab opens: the tab's file of the next day differs from it by its
         // date alone.
         ASSERT_NO_FATAL_FAILURE(t.DatePanel(panelfile::FormatFileDate(now)));
         const std::string stored = t.StoredBytes(kKeptPanel);
         t.Configure(kKeptPanel);
         // Two minutes later, but on the next calendar day: the file the tab would render now has
         // another date and is otherwise the same. The date must not count as an edit.
         now = LocalTime(2026, 12, 17, 0, 1, 0);
         ASSERT_TRUE(t.Document().FileSave());
         t.PanelTab().SetLocalClock({});
         // Compared here because both values belong to the steps. The whole file is compared, date
         // included, so a save that merely wrote the panel again under the new day would fail.
         EXPECT_EQ(t.StoredBytes(kKeptPanel), stored);
     },
     [](EditsKeptAppTest& t) { EXPECT_EQ(t.Asked("Edit session"), 0); }},
    {"a level renamed on the page beside a custom status edit in the list: both kept, nothing asked",
     [](EditsKeptAppTest& t) {
         t.Configure(kKeptController);
         t.RenameLevel(1, "AUD");
         t.SelectTab("Sources");
         t.SetStatusInTheList(kKeptVtr, "REC");
         t.ListOk();
         t.SelectTab(kKeptController);
         t.PressOnPage(kKeptPageOk);
     },
     [](EditsKeptAppTest& t) {
         EXPECT_EQ(t.Asked("QX7 was changed outside its page"), 0);
         LevelConfigData level;
         // The call gives 1 when the level exists. Fatal, since level would otherwise be compared
         // without having been filled in.
         ASSERT_EQ(t.Stored()->GetLevelAt(1, level), 1);
         EXPECT_EQ(level.name, "AUD");
         EXPECT_EQ(t.StoredStatus(kKeptVtr), "REC");
     }},
    PageSalvoAcrossADeletion("the page's salvo beside a list deletion: both takes gone, nothing asked"),
    {"the page's salvo and a list deletion's salvo: both kept, nothing asked",
     [](EditsKeptAppTest& t) {
         t.Configure(kKeptController);
         t.AddSalvo1OnPage();
         t.SelectTab("Sources");
         t.DeleteInTheList(kKeptDeskRow);
         t.ListOk();
         t.SelectTab(kKeptController);
         t.PressOnPage(kKeptPageOk);
     },
     [](EditsKeptAppTest& t) {
         EXPECT_EQ(t.Asked("QX7 was changed outside its page"), 0);
         // Both sides changed the salvos, but not the same one: the list's deletion took 3>1 out
         // of salvo 0, and the page added salvo 1. Storing either side's salvos whole would lose
         // the other's change, so they have to be merged salvo by salvo.
         EXPECT_EQ(t.StoredTakes(0), std::vector<std::string>{"5>1"});
         EXPECT_EQ(t.StoredTakes(1), std::vector<std::string>{"5>1"});
     }},
    {"a source renamed, deleted, and a new one at its index in the list: the new one inherits nothing",
     [](EditsKeptAppTest& t) {
         t.SelectTab("Sources");
         // The rename comes first so that the row no longer has the stored name when it is
         // deleted. The list must still know it as the stored DESK, or DESK's takes and status
         // would be left for the next source at index 3.
         t.List().List().SetCell(kKeptDeskRow, CDeviceListModel::kName8Column, "DESKB");
         t.DeleteInTheList(kKeptDeskRow);
         CDeviceListModel::RowValues added;
         added.name8 = "NEW";
         added.name4 = "NEW";
         // The new source gets the very index that was just freed. Only the list's record of which
         // row was deleted and which was added tells this apart from a rename at the same index,
         // where takes and status are kept.
         added.indexText = std::to_string(kKeptDesk);
         added.levels.fill(-1);
         t.List().List().AddRow(added, false);
         t.ListOk();
     },
     [](EditsKeptAppTest& t) {
         const auto stored = t.Stored();
         // Fatal, so that the name is not read through a null pointer when the index is empty.
         ASSERT_NE(stored->Sources.GetDevice(kKeptDesk), nullptr);
         EXPECT_EQ(stored->Sources.GetDevice(kKeptDesk)->name8, "NEW     ");
         EXPECT_EQ(t.StoredTakes(0), std::vector<std::string>{"5>1"});
         EXPECT_EQ(t.StoredStatus(kKeptDesk), "none");
     }},
    {"a source given another Index in the list: its takes and custom status follow it",
     [](EditsKeptAppTest& t) {
         t.SelectTab("Sources");
         t.RetypeIndex(kKeptDeskRow, "40");
         t.ListOk();
     },
     [](EditsKeptAppTest& t) {
         // The take 3>1 becomes 40>1 in its old position. The order of a salvo's takes is kept,
         // and the list is not sorted again by source.
         EXPECT_EQ(t.StoredTakes(0), (std::vector<std::string>{"5>1", "40>1"}));
         EXPECT_EQ(t.StoredStatus(40), "ON AIR");
         EXPECT_EQ(t.StoredStatus(kKeptDesk), "none");
     }},
    {"a destination given another Index in the list: its takes, custom status, tie pool and attribute follow it",
     [](EditsKeptAppTest& t) {
         t.SelectTab("Destinations");
         t.RetypeIndex(0, "30");
         t.DestinationListOk();
     },
     [](EditsKeptAppTest& t) {
         // The destination half of each take changes, 1 to 30, and both takes have it. The sources
         // 5 and 3 stay as they are.
         EXPECT_EQ(t.StoredTakes(0), (std::vector<std::string>{"5>30", "3>30"}));
         EXPECT_EQ(t.StoredStatus(30, CQX7Editor::kDestTable), "LIVE");
         const auto stored = t.Stored();
         // One variable serves both reads, so the pool is checked before the attributes overwrite
         // it. Each call gives 1 when the destination has a row.
         DestTiePool row;
         ASSERT_EQ(stored->GetDestTiePool(30, row), 1);
         EXPECT_EQ(row.values[0], kKeptPool);
         ASSERT_EQ(stored->GetDestAttributes(30, row), 1);
         EXPECT_EQ(row.values[0], kKeptAttribute);
         EXPECT_EQ(stored->HasDestTiePool(1), 0);
     }},
    {"the page's salvo beside a source deleted and another added at its index: nothing asked, no take of the new source",
     [](EditsKeptAppTest& t) {
         t.Configure(kKeptController);
         t.DropVtrTakeOnPage();
         // The deletion and the new source come in one go, so index 3 is occupied again when the
         // page is stored. The index alone cannot tell the page that the source behind its number
         // has changed.
         t.ReplaceDeskInTheList();
         t.SelectTab(kKeptController);
         t.PressOnPage(kKeptPageOk);
     },
     [](EditsKeptAppTest& t) {
         EXPECT_EQ(t.Asked("QX7 was changed outside its page"), 0);
         EXPECT_EQ(t.Stored()->Sources.GetDevice(kKeptDesk)->name8, "NEW     ");
         // The page removed 5>1 and still has 3>1, which meant DESK. That take must go with DESK;
         // storing it by number would hand it to NEW.
         EXPECT_EQ(t.StoredTakes(0), std::vector<std::string>{});
     }},
    {"a take the page added for a source deleted meanwhile, another added at its index: stored nowhere, nothing asked",
     [](EditsKeptAppTest& t) {
         t.Configure(kKeptController);
         // Written straight into the page's model: a first take in salvo 1 from source 3, made
         // while 3 is still DESK. The stored configuration has never had it, so no replay of the
         // deletion can take it out there.
         t.PageModel().Model().Salvos.SetTake(1, 0, {kKeptDesk, 1, 1, "XPT"});
         t.ReplaceDeskInTheList();
         t.SelectTab(kKeptController);
         t.PressOnPage(kKeptPageOk);
     },
     [](EditsKeptAppTest& t) {
         EXPECT_EQ(t.Asked("QX7 was changed outside its page"), 0);
         // The take was meant for a source that no longer exists, so it is left out at the merge
         // and not bound to the new source at index 3. Salvo 0 loses its DESK take too and keeps
         // 5>1.
         EXPECT_EQ(t.StoredTakes(1), std::vector<std::string>{});
         EXPECT_EQ(t.StoredTakes(0), std::vector<std::string>{"5>1"});
     }},
    {"a level deleted on the page beside a custom status edit in the list: both kept, nothing asked",
     [](EditsKeptAppTest& t) {
         t.Configure(kKeptController);
         // Levels count from 0, with SDI at 0 and AES at 1, so this removes AES and leaves one
         // level. The list's status edit, made afterwards, works on a stored configuration that
         // still has both.
         t.DeleteLevel(1);
         t.SelectTab("Sources");
         t.SetStatusInTheList(kKeptVtr, "TAPE");
         t.ListOk();
         t.SelectTab(kKeptController);
         t.PressOnPage(kKeptPageOk);
     },
     [](EditsKeptAppTest& t) {
         EXPECT_EQ(t.Asked("QX7 was changed outside its page"), 0);
         EXPECT_EQ(t.StoredStatus(kKeptVtr), "TAPE");
         EXPECT_EQ(t.Stored()->GetLevelCount(), 1);
     }},
    {"a panel tab never edited asks nothing at the save, though its stored file is dated another day",
     [](EditsKeptAppTest& t) {
         t.DatePanelLongAgo();
         // The tab's base is rendered on one day and its file on the next when the tab is left:
         // they differ by their date alone.
         std::tm now = LocalTime(2026, 3, 4, 23, 59, 0);
         t.PanelTab().SetLocalClock([&now] { return now; });
         // Opening the tab renders its base at 23:59. The clock is moved before the tab is left,
         // so the file written then has the next day's date.
         t.Configure(kKeptPanel);
         now = LocalTime(2026, 3, 5, 0, 1, 0);
         t.SelectTab("System");
         t.PanelTab().SetLocalClock({});
         ASSERT_TRUE(t.Document().FileSave());
     },
     [](EditsKeptAppTest& t) {
         EXPECT_EQ(t.Asked("Edit session"), 0);
         // The panel still has its date of 2020. A save that stored the tab's file without need
         // would have replaced it.
         EXPECT_TRUE(t.StoredPanelHas("01/02/2020"));
     }},
    {"Delete Device takes the device's tab, session and edit copy",
     [](EditsKeptAppTest& t) {
         // The tab is open and its session active, so the deletion has to clear four things: the
         // panel's data, its edit copy, the tab and the session. A leftover session would make the
         // next save ask about a device that is gone.
         t.OpenAndLeave(kKeptPanel);
         t.DeletePanel();
         ASSERT_TRUE(t.Document().FileSave());
     },
     [](EditsKeptAppTest& t) {
         std::string data;
         EXPECT_EQ(t.Document().Store.ReadDeviceData(kKeptPanel, data), 0);
         EXPECT_EQ(t.Document().Store.ReadDeviceData(CModelNames::MakeEditCopyName(kKeptPanel), data), 0);
         EXPECT_FALSE(t.HasTab(kKeptPanel));
         EXPECT_TRUE(t.Document().EditSessions.GetSessions().empty());
         EXPECT_EQ(t.Asked("Edit session"), 0);
         EXPECT_EQ(t.Asked("The edits of"), 0);
     }},
    {"a level deleted, then a list's Cancel: the page's session goes on",
     [](EditsKeptAppTest& t) {
         t.Configure(kKeptController);
         t.DeleteLevel(1);
         t.SelectTab("Sources");
         // A level deletion waits in a queue until the page is stored, and then the devices' level
         // rows follow it. If the list's Cancel emptied that queue, the page's OK would store one
         // level while VTR's row still had two.
         t.ListCancel();
         t.Configure(kKeptController);
         t.PressOnPage(kKeptPageOk);
     },
     [](EditsKeptAppTest& t) { t.ExpectLevelsAndVtrAgree({"SDI"}); }},
    {"a level deleted, then No at the save: nothing of it is replayed",
     [](EditsKeptAppTest& t) {
         t.Configure(kKeptController);
         t.DeleteLevel(1);
         t.SelectTab("System");
         // No throws away the page's edit, and the queued level deletion has to go with it. The
         // page is then opened afresh and closed by OK, which would replay whatever was left in
         // the queue.
         t.Save(IDNO);
         t.Configure(kKeptController);
         t.PressOnPage(kKeptPageOk);
     },
     [](EditsKeptAppTest& t) { t.ExpectLevelsAndVtrAgree({"SDI", "AES"}); }},
    {"a level deleted, then a new document: nothing of it is replayed there",
     [](EditsKeptAppTest& t) {
         t.Configure(kKeptController);
         t.DeleteLevel(1);
         t.SelectTab("System");
         Prompts().AnswerMessage(IDNO);  // "Save changes to ...?"
         ASSERT_TRUE(t.startup->MainFrame()->OnCommand(ID_FILE_NEW));
         // The new document gets a controller of the same name and levels, so an entry left in the
         // queue from the old document would find something to act on. Both levels at the end show
         // that none was left.
         ASSERT_NO_FATAL_FAILURE(t.MakeController());
         t.Configure(kKeptController);
         t.PressOnPage(kKeptPageOk);
     },
     [](EditsKeptAppTest& t) { t.ExpectLevelsAndVtrAgree({"SDI", "AES"}); }},
    {"Exit with an edit in a tab after a save asks and keeps it",
     [](EditsKeptAppTest& t) {
         t.Configure(kKeptController);
         t.SetMaxInputs("31");
         t.SelectTab("System");
         t.Save(IDYES);
         t.SelectTab(kKeptController);
         t.SetMaxInputs("30");
         // Exit asks about the document first and about the session only after that Yes, so the
         // answers are queued in this order. The first save stored 31; the 30 was typed later and
         // exists only in the tab.
         Prompts().AnswerMessage(IDYES);  // "Save changes to ...?"
         Prompts().AnswerMessage(IDYES);  // "Edit session for QX7 still active. Save?"
         t.Exit();
     },
     [](EditsKeptAppTest& t) { EXPECT_EQ(t.Stored()->GetMaxInputs(), 30); }},
    {"Exit with an unstored list edit asks and keeps it",
     [](EditsKeptAppTest& t) {
         t.SelectTab("Sources");
         // The typed VT1 is read back as "VT 1", spread over the four characters of the short
         // name. The long name is not changed, so the check can still find the device by it.
         t.RenameFirstSource("VT1");
         // The list asks for itself before the document does: its rows have to be stored first for
         // the save to include them.
         Prompts().AnswerMessage(IDYES);  // "Do you want to save the changes?"
         Prompts().AnswerMessage(IDYES);  // "Save changes to ...?"
         t.Exit();
     },
     [](EditsKeptAppTest& t) { EXPECT_EQ(t.Stored()->Sources.GetDeviceByName("VTR     ")->name4, "VT 1"); }},
    {"Exit after a face's Cancel with nothing changed asks nothing",
     [](EditsKeptAppTest& t) {
         t.Configure(kKeptPanel);
         t.PanelCancel(kKeptPanel);
         t.Configure(kKeptController);
         t.PressOnPage(kKeptPageCancel);
         // No answer is queued, because no box is expected. Opening a panel and the page and
         // cancelling each must leave the document as unmodified as it was.
         t.Exit();
     },
     [](EditsKeptAppTest& t) { EXPECT_EQ(t.Asked("Save changes"), 0); }},
    {"Exit after a face's Cancel asks when another tab stored its panel meanwhile, and keeps it",
     [](EditsKeptAppTest& t) {
         t.OpenAndLeave(kKeptPanel);
         // After this save the document is unmodified, and the second panel's tab opens in that
         // state.
         ASSERT_TRUE(t.Document().FileSave());
         t.Configure(kKeptCopiedPanel);
         t.SelectTab(kKeptPanel);
         t.EditPanelMapInItsTab();
         t.PanelOk();
         t.SelectTab(kKeptCopiedPanel);
         // PANELA's OK marked the document after this tab had opened. The Cancel may undo only
         // what its own tab did; putting back the unmodified state from when it opened would let
         // Exit drop PANELA's stored map unasked.
         t.PanelCancel(kKeptCopiedPanel);
         Prompts().AnswerMessage(IDYES);  // "Save changes to ...?"
         t.Exit();
     },
     [](EditsKeptAppTest& t) {
         EXPECT_EQ(t.Asked("Save changes"), 1);
         EXPECT_TRUE(t.StoredPanelHas(kKeptTabMap));
     }},
    {"a panel face's OK after a save marks the document, so Exit asks and keeps the face's change",
     [](EditsKeptAppTest& t) {
         t.Configure(kKeptPanel);
         // Saved with the tab already open and before the edit, so a mark left from opening the
         // tab is gone. The question at Exit can then come only from the panel's OK.
         ASSERT_TRUE(t.Document().FileSave());
         t.EditPanelMapInItsTab();
         t.PanelOk();
         Prompts().AnswerMessage(IDYES);  // "Save changes to ...?"
         t.Exit();
     },
     [](EditsKeptAppTest& t) {
         EXPECT_EQ(t.Asked("Save changes"), 1);
         EXPECT_TRUE(t.StoredPanelHas(kKeptTabMap));
     }},
    {"the controller page's OK after a save marks the document, so Exit asks and keeps the page's change",
     [](EditsKeptAppTest& t) {
         t.Configure(kKeptController);
         // The save clears the mark while the page is open, as in the panel's row above, so the
         // question at Exit has to come from the page's OK.
         ASSERT_TRUE(t.Document().FileSave());
         t.SetMaxInputs("31");
         t.PressOnPage(kKeptPageOk);
         Prompts().AnswerMessage(IDYES);  // "Save changes to ...?"
         t.Exit();
     },
     [](EditsKeptAppTest& t) {
         EXPECT_EQ(t.Asked("Save changes"), 1);
         EXPECT_EQ(t.Stored()->GetMaxInputs(), 31);
     }},
};

// Tests are numbered because a test name allows no spaces or punctuation, which the descriptions
// have. The number is the row's place in the table, so a row put in the middle renames the ones
// after it.
INSTANTIATE_TEST_SUITE_P(Rows, EditsKeptAppTest, ::testing::ValuesIn(kEditsRows),
                         [](const ::testing::TestParamInfo<EditsRow>& info) { return "Row" + std::to_string(info.index); });

// POOL deleted and stored by the page's Save, added again on the page and the tab left (its edit
// copy holds the pool and MON's place in it), then File Save answered as given: the page reads
// the stored copy again (twice, the tab left between), which lacks both, adds POOL again and
// stores it with OK. The place the page held for the missing pool is MON's again.
EditsRow SessionAnswerAfterThePoolIsAddedAgain(const char* what, int answer)
{
    return {what,
            [answer](EditsKeptAppTest& t) {
                t.Configure(kKeptController);
                t.DeletePoolInTheTieLines();
                SaveOnPage(t);
                t.AddPoolAgainInTheTieLines();
                // Leaving the tab writes the pool that was added again to the edit copy. The
                // stored object still lacks it, since SaveOnPage stored the deletion.
                t.SelectTab("System");
                t.Save(answer);  // "Edit session for QX7 still active. Save?"
                // The answer drops the edit copy, so the page falls back on the stored text
                // without the pool. Reading it twice shows that the place held for MON is not used
                // up or cleared by a single read.
                LeaveAndReturn(t);
                t.SelectTab(kKeptController);
                t.AddPoolAgainInTheTieLines();
                t.PressOnPage(kKeptPageOk);
            },
            [](EditsKeptAppTest& t) {
                EXPECT_NE(t.Stored()->TiePools.FindPool(kKeptPool), nullptr);
                EXPECT_EQ(t.StoredPoolAndAttribute(1), std::pair(kKeptPool, kKeptAttribute));
                // Nothing was dropped, because the pool came back before the page closed, so the
                // notice about dropped places must not appear.
                EXPECT_EQ(t.Asked("The tie-line pools deleted"), 0);
            }};
}

// POOL deleted on the page, stored by the page's Save or not, then the tab closed by OK, or by
// Cancel after the Save: MON's place in POOL, which no stored text carries, goes with the tab,
// and the close says so.
EditsRow HeldPlaceDroppedWithTheTab(const char* what, bool saveFirst, int close)
{
    return {what,
            [saveFirst, close](EditsKeptAppTest& t) {
                t.Configure(kKeptController);
                t.DeletePoolInTheTieLines();
                if (saveFirst)
                    SaveOnPage(t);
                // This answers the notice at the close. The question asked at the pool's deletion
                // comes earlier, inside the step that deletes it.
                Prompts().AnswerMessage(IDOK);  // "The tie-line pools deleted on the page of QX7 ..."
                t.PressOnPage(close);
            },
            [](EditsKeptAppTest& t) {
                EXPECT_FALSE(t.HasTab(kKeptController));
                // True for both ways of closing. OK stores the deletion itself; Cancel drops only
                // what came after the Save, and the Save had stored the deletion already.
                EXPECT_EQ(t.Stored()->TiePools.FindPool(kKeptPool), nullptr);
                // The last argument is the number of places: one, for MON. The question counts
                // them before the deletion and the notice names them at the close, so the two have
                // to agree.
                EXPECT_EQ(t.Asked(CTielinesEditDlg::DeleteAnywayQuestion("POOL", 0, 1)), 1);
                EXPECT_EQ(t.Asked(velk::Format(CQX7PageModel::kPlacesDropped, kKeptController,
                                               "tie pool 5 of destination 1 (MON)")),
                          1);
            }};
}

const EditsRow kPlacesAndImportsRows[] = {
    SessionAnswerAfterThePoolIsAddedAgain("No to the session's question after the pool is added again", IDNO),
    SessionAnswerAfterThePoolIsAddedAgain("the session's question closed (Cancel) after the pool is added again",
                                          IDCANCEL),
    HeldPlaceDroppedWithTheTab("the pool's deletion question counts its places, the page's OK says they are dropped",
                               false, kKeptPageOk),
    HeldPlaceDroppedWithTheTab("the page's Cancel after it stored a pool's deletion says the places are dropped",
                               true, kKeptPageCancel),
    {"a Datatek import beside a pool deleted on the page: nothing asked, MON's pools as the import left them",
     [](EditsKeptAppTest& t) {
         // The second pool is made before the page opens, so both sides start with it and it is no
         // difference between them.
         t.AddSparePoolForMon();
         t.Configure(kKeptController);
         t.DeletePoolInTheTieLines();
         t.SelectTab("System");
         t.ImportDatatek("MON, 1;D1\n", "VTR, 1;S5, 2\nDESK, 1;S3\n");
         PressPageOk(t);
     },
     [](EditsKeptAppTest& t) {
         EXPECT_EQ(t.Asked("QX7 was changed outside its page"), 0);
         const auto stored = t.Stored();
         EXPECT_EQ(stored->TiePools.FindPool(kKeptPool), nullptr);
         EXPECT_NE(stored->TiePools.FindPool(kKeptSparePool), nullptr);
         // The page holds MON's place in the deleted pool, but the import has emptied the
         // destinations' pools meanwhile. The page's OK must not put any of them back, not even
         // the spare pool's, whose own entry in the pool table stays.
         EXPECT_EQ(stored->HasDestTiePool(1), 0) << "the import empties the destinations' tie pools";
         EXPECT_EQ(t.Asked("The tie-line pools deleted"), 0);
     }},
    {"a Datatek file listing a source's name twice names the row it did not take and the device gone at its index",
     [](EditsKeptAppTest& t) { t.ImportDatatek("MON, 1;D1\n", "VTR, 1;S5, 2\nVTR, 1;S3\n", 2); },
     [](EditsKeptAppTest& t) {
         // The file gives VTR index 5 and then index 3. The second row is refused because the name
         // is taken, so nothing in the file stands at index 3 and DESK is removed from there. The
         // message has to name both results.
         EXPECT_EQ(t.Asked(velk::Format(velk::DatatekImport::kRefusedRows, t.datatekFile.c_str(),
                                        "source \"VTR\" for index 3 (its name is listed before; DESK, which stood "
                                        "at index 3, is gone)")),
                   1);
         EXPECT_NE(t.NewestImportLog().find("\"VTR\",          \"\",   Not imported, name listed before"),
                   std::string::npos)
             << t.NewestImportLog();
         EXPECT_EQ(t.Stored()->Sources.GetDevice(kKeptDesk), nullptr);
     }},
    {"an MKP-48 source row after a Datatek import that gives its source's index to another: cleared, or its own",
     [](EditsKeptAppTest& t) {
         // The panel's source rows hold names, here DESK in row 1 and VTR in row 2, so an import
         // that changes who stands at an index has to revise them.
         t.MakeMkp48Panel({"DESK    ", "VTR     "});
         t.ImportDatatek("MON, 1;D1\n", "VTR, 1;S5, 2\nOLDNAME, 1;S3\n", 1);
     },
     [](EditsKeptAppTest& t) {
         // Index 3 passes from DESK to OLDNAME. The row is emptied and not given the new name,
         // while VTR, still at index 5 in the file, keeps its row.
         EXPECT_EQ(t.StoredSourceRow(1), "") << "DESK's row, whose index OLDNAM E now has";
         EXPECT_EQ(t.StoredSourceRow(2), "VTR     ");
     }},
    {"the same Datatek file imported again logs no DEL, CHANGE or ADD row",
     [](EditsKeptAppTest& t) {
         // The first import may change the configuration; the second meets exactly what the file
         // says. The log read in the check is the newest, that of the second.
         t.ImportDatatek("MON, 1;D1\n", "VTR, 1;S5, 2\nDESK, 1;S3\n");
         t.ImportDatatek("MON, 1;D1\n", "VTR, 1;S5, 2\nDESK, 1;S3\n");
     },
     [](EditsKeptAppTest& t) {
         const std::string log = t.NewestImportLog();
         // Without this an empty log or one without the source table would pass the checks below,
         // which look only for what is absent.
         ASSERT_NE(log.find("[PHYS_SRC_TABLE]"), std::string::npos);
         // The texts include the comma and the leading spaces of the event column, so that they
         // match an event and not the same letters elsewhere in the log.
         for (const char* event : {"    DEL,", "CHANGE,", "    ADD,"})
             EXPECT_EQ(log.find(event), std::string::npos) << event << "\n" << log;
     }},
};

INSTANTIATE_TEST_SUITE_P(PlacesAndImports, EditsKeptAppTest, ::testing::ValuesIn(kPlacesAndImportsRows),
                         [](const ::testing::TestParamInfo<EditsRow>& info) { return "Row" + std::to_string(info.index); });

// The page's tab with a level deleted (a level edit queued) and the panel's tab, both open, then
// one way of closing a tab: the tabs left are the sessions left, each tab holding its device's
// session, and the queued level edit goes with the page's session and only with it.
EditsRow CloseRow(const char* what, std::function<void(EditsKeptAppTest&)> close, std::vector<std::string> open)
{
    return {what,
            [close](EditsKeptAppTest& t) {
                t.Configure(kKeptController);
                // This puts one entry in the level-edit queue, which the check counts at the end.
                // The panel's tab is opened after it, so two sessions are active when close runs.
                t.DeleteLevel(1);
                t.SelectTab("System");
                t.OpenAndLeave(kKeptPanel);
                close(t);
            },
            [open](EditsKeptAppTest& t) {
                CEditSessionList& sessions = t.Document().EditSessions;
                // Compares the whole list: the sessions expected must be there, in this order, and
                // no other.
                EXPECT_EQ(sessions.GetSessions(), open);
                for (const char* name : {kKeptController, kKeptPanel}) {
                    EXPECT_EQ(t.HasTab(name), sessions.Find(name) != nullptr) << name;
                    // The tab must hold the very session of its device, not merely some session.
                    // For a closed tab both sides are null, so the comparison holds there too.
                    EXPECT_EQ(t.app.Navigation.TabList.GetOwner(name), sessions.Find(name)) << name;
                }
                const bool pageOpen = std::ranges::count(open, kKeptController) == 1;
                // One entry while the page is open, from the level deleted above. Closing the
                // panel in any way must leave it, and closing the page in any way must remove it.
                EXPECT_EQ(t.Document().Store.GetEditMessageCount(CEditMessageQueues::kLevelEditQueue), pageOpen ? 1 : 0);
            }};
}

const EditsRow kCloseRows[] = {
    CloseRow("the page's OK",
             [](EditsKeptAppTest& t) {
                 t.SelectTab(kKeptController);
                 t.PressOnPage(kKeptPageOk);
             },
             {kKeptPanel}),
    CloseRow("the page's Cancel",
             [](EditsKeptAppTest& t) {
                 t.SelectTab(kKeptController);
                 t.PressOnPage(kKeptPageCancel);
             },
             {kKeptPanel}),
    CloseRow("the panel's OK",
             [](EditsKeptAppTest& t) {
                 t.SelectTab(kKeptPanel);
                 t.PanelOk();
             },
             {kKeptController}),
    CloseRow("the panel's Cancel",
             [](EditsKeptAppTest& t) { t.View().OnEditorCancel(CModelNames::Find("RLP-32")->typeCode, kKeptPanel); },
             {kKeptController}),
    CloseRow("Delete Device", [](EditsKeptAppTest& t) { t.DeletePanel(); }, {kKeptController}),
    CloseRow("Paste",
             [](EditsKeptAppTest& t) {
                 // Yes is what closes the panel's tab here; with No the tab and its session would
                 // stay.
                 Prompts().AnswerMessage(IDYES);  // "PANELA is open in its tab. ... Paste?"
                 t.PasteCopiedPanel();
             },
             {kKeptController}),
    CloseRow("a new document",
             [](EditsKeptAppTest& t) {
                 // No saves nothing, so the document goes with both sessions and the queued level
                 // edit, and the expected list is empty.
                 Prompts().AnswerMessage(IDNO);  // "Save changes to ...?"
                 ASSERT_TRUE(t.startup->MainFrame()->OnCommand(ID_FILE_NEW));
             },
             {}),
};

// A tab ends the session it holds whichever way it closes.
using TabCloseTest = EditsKeptAppTest;
// The alias is the same class under another name. The test framework groups by the name written
// here, so the rows of kCloseRows run this test and not the one at the top.
TEST_P(TabCloseTest, EndsTheSessionItHoldsAndNoOther)
{
    const EditsRow& row = GetParam();
    ASSERT_NO_FATAL_FAILURE(row.steps(*this));
    row.check(*this);
}

INSTANTIATE_TEST_SUITE_P(Closes, TabCloseTest, ::testing::ValuesIn(kCloseRows),
                         [](const ::testing::TestParamInfo<EditsRow>& info) { return "Close" + std::to_string(info.index); });

// A close heard while the list's OK stores a deletion into thousands of panels (the window
// answering meanwhile) comes after the OK: the document is closed whole, never from under the
// replay. A quit signal then leaves the OK's work for the next start to offer; the window's close
// asks as ever. Each row's steps make the close, at the replay's first look at the window's events.
class CloseDuringTheOkTest : public EditsKeptAppTest {
public:
    // Large enough for the replay to be still at work when the close arrives. The panel names use
    // four digits, Q0000 to Q2999, so the number may not pass 10000 without changing the format.
    static constexpr int kPanels = 3000;

    // The panels whose stored configuration still names VTR, in the store the close left.
    int PanelsNamingVtr()
    {
        int naming = 0;
        // The close left the store shut, so it is opened again to read the panels. The check is
        // not fatal because a fatal one cannot stand in a function that returns a value.
        EXPECT_GE(Document().Store.OpenStore(file.parent_path().string() + "/", "velkdatastore"), 0);
        for (int i = 0; i < kPanels; ++i)
            naming += StoredBytes(Format("Q%04d", i)).find(kKeptKeySource) != std::string::npos ? 1 : 0;
        Document().Store.CloseStore();
        return naming;
    }

protected:
    // Panels as PANELA, naming VTR, stored before the document's save.
    void AddPanelsNamingVtr()
    {
        const std::string bytes = StoredBytes(kKeptPanel);
        // One step spans the thousands of creations and writes. It has to end with success before
        // the document is saved, so that the save has every panel in it.
        CTsxDataStore::DurableStep step(Document().Store);
        for (int i = 0; i < kPanels; ++i) {
            ASSERT_EQ(Document().Store.CreateDeviceWithModel(Format("Q%04d", i), 4, 1, "RLP-32"), 1);
            ASSERT_EQ(Document().Store.WriteDeviceData(Format("Q%04d", i), bytes), 1);
        }
        ASSERT_TRUE(step.End());
        // This save is the state that No goes back to at the close. It has to contain the new
        // panels, all still naming VTR, for the second row's count to be 3000.
        ASSERT_EQ(Document().OnSaveDocument(file.string()), 1);
    }
};

TEST_P(CloseDuringTheOkTest, ComesAfterTheOkHasStoredEveryPanel)
{
    const EditsRow& row = GetParam();
    ASSERT_NO_FATAL_FAILURE(AddPanelsNamingVtr());
    // Closing the window must not end the application, since the test goes on to run its event
    // loop and to read the store.
    QGuiApplication::setQuitOnLastWindowClosed(false);
    startup->MainFrame()->show();
    CQuitSignal quit([this] { startup->CloseOnQuitSignal(); });
    // Must hold before a row raises SIGTERM: without a handler the signal's default action would
    // end the test process.
    ASSERT_TRUE(quit.Listening());
    SelectTab("Sources");
    // Row 0 of the Sources list is VTR, the source that the added panels name.
    DeleteInTheList(0);
    // A timer of zero fires when events are next handled. Nothing handles them between here and
    // the OK, so the close arrives inside ListOk, at the first point where the replay lets the
    // window answer.
    QTimer::singleShot(0, startup->MainFrame(), [this, &row] { row.steps(*this); });
    ListOk();
    // The close was heard during the call but must still be waiting when it returns; closing the
    // store earlier would take it from under the replay.
    EXPECT_TRUE(Document().Store.IsStoreOpen()) << "the document closed during the OK";
    // The postponed close is carried out by the event loop. The wait is bounded, 100 rounds of at
    // most 20 ms or about two seconds, so that a close that does not come fails the check below
    // and does not hang the test.
    for (int i = 0; i < 100 && startup->MainFrame()->isVisible(); ++i)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    EXPECT_FALSE(startup->MainFrame()->isVisible()) << "the close came after the OK";
    EXPECT_FALSE(Document().Store.IsStoreOpen());
    row.check(*this);
}

const EditsRow kCloseDuringTheOkRows[] = {
    {"a quit signal: the OK's work left for the next start", [](EditsKeptAppTest&) { ::raise(SIGTERM); },
     [](EditsKeptAppTest& t) { EXPECT_EQ(static_cast<CloseDuringTheOkTest&>(t).PanelsNamingVtr(), 0); }},
    {"the window's close, No to saving: the last save put back",
     [](EditsKeptAppTest& t) {
         // Queued before the close, so the answer is there whenever the postponed close gets to
         // its question.
         Prompts().AnswerMessage(IDNO);  // "Save changes to ...?"
         t.startup->MainFrame()->close();
     },
     [](EditsKeptAppTest& t) {
         // No gives up the OK's work, so the deletion is undone in each of the 3000 panels; a
         // number in between would mean a replay cut off halfway. The cast holds because these
         // rows are run with this fixture.
         EXPECT_EQ(static_cast<CloseDuringTheOkTest&>(t).PanelsNamingVtr(), CloseDuringTheOkTest::kPanels);
     }},
};
INSTANTIATE_TEST_SUITE_P(Closes, CloseDuringTheOkTest, ::testing::ValuesIn(kCloseDuringTheOkRows),
                         [](const ::testing::TestParamInfo<EditsRow>& info) { return "Row" + std::to_string(info.index); });

}  // namespace
}  // namespace velk::test
