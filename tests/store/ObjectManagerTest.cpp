/*
 * Drives the object manager through its client calls and checks what they leave behind: return
 * values, headers, committed data and the raw bytes of the store's files. The tests work through
 * the fixture's manager and its open client, on objects that start out checked out to "Velk". The
 * usual path is to acquire an object, update it or change its links, and release it; a release
 * with 1 publishes the working copy, any other value drops it. Several tests compare file bytes
 * around refused calls, so that a refusal which still wrote something is caught. The last test
 * replays a random run of calls on a long-open store and on one reopened for each call, and
 * requires equal files.
 */
#include <algorithm>
#include <functional>
#include <optional>
#include <limits>
#include <random>

#include <gtest/gtest.h>

#include "store/DSFile.h"
#include "store/StoreFixture.h"
#include "support/ScriptedPrompt.h"

namespace velk {
namespace {

using ObjectManager = test::StoreFixture;

// A lookup ignores case but hands back the spelling given at creation: asking for "PANEL-ONE"
// yields "Panel-One".
TEST_F(ObjectManager, NamesCompareWithoutRegardToCase)
{
    const DSObjectInfo created = Create("Panel-One", "rev", 3);
    DSObjectInfo found;
    ASSERT_TRUE(mgr->DSFindObj(client, "PANEL-ONE", found));
    EXPECT_EQ(found.id, created.id);
    EXPECT_EQ(found.objectName, "Panel-One");
    EXPECT_EQ(found.typeName, "rev");
    EXPECT_EQ(found.kind, 3);
    EXPECT_FALSE(mgr->DSFindObj(client, "Panel-Two", found));

    const std::string before = DirBytes();
    DSObjectInfo again;
    // The type differs from the first object's "rev", so the refusal below shows that a name is
    // taken across all types, not per type.
    again.typeName = "plain";
    again.objectName = "panel-one";
    EXPECT_FALSE(mgr->DSCreateObj(client, false, "Velk", again));
    EXPECT_EQ(DirBytes(), before) << "a refused creation leaves no record";
}

TEST_F(ObjectManager, ObjectNamesHoldAtMost31Characters)
{
    const std::string name31(31, 'a');
    const DSObjectInfo created = Create(name31);
    DSObjectInfo found;
    EXPECT_TRUE(mgr->DSFindObj(client, std::string(31, 'A'), found));
    EXPECT_EQ(found.id, created.id);

    const std::string before = DirBytes();
    DSObjectInfo info;
    info.typeName = "plain";
    info.objectName = std::string(32, 'b');
    EXPECT_FALSE(mgr->DSCreateObj(client, false, "Velk", info));
    EXPECT_EQ(DirBytes(), before);
    // These 32 characters begin with the 31 of an existing object. A lookup that cut the name to
    // its limit would wrongly find that object.
    EXPECT_FALSE(mgr->DSFindObj(client, name31 + "m", found));

    struct Case {
        std::string name, type, owner;
    };
    // One field is empty in each case and the others are valid, so each refusal can come only from
    // that field. The directory is compared once after the loop, which covers all three.
    for (const Case& c : {Case{"", "plain", "Velk"}, Case{"x", "", "Velk"}, Case{"x", "plain", ""}}) {
        info.objectName = c.name;
        info.typeName = c.type;
        EXPECT_FALSE(mgr->DSCreateObj(client, false, c.owner, info)) << c.name << "/" << c.type << "/" << c.owner;
    }
    EXPECT_EQ(DirBytes(), before);
}

// Finding many objects at once finds, name by name, what finding each one finds: any letter
// case; nothing for a name longer than 31 characters or holding a zero byte, even where its
// first 32 characters name a header record.
TEST_F(ObjectManager, FindingManyObjectsFindsWhatFindingEachFinds)
{
    const std::string name31(31, 'a');
    Create(name31);
    Create("Panel");
    Create("B");
    // The explicit length 4 keeps the zero byte inside the name; built from the literal alone, the
    // string would end at "Bm".
    const std::vector<std::string> names = {"PANEL", name31 + "m", "none", std::string("Bm\0x", 4), "b",
                                            std::string(31, 'A'), ""};
    // The views point into the strings of names, so names must stay alive and unchanged while they
    // are used.
    const std::vector<std::string_view> views(names.begin(), names.end());
    std::vector<std::optional<DSObjectInfo>> found;
    mgr->DSFindObjs(client, views, found);
    ASSERT_EQ(found.size(), names.size());
    for (size_t i = 0; i < names.size(); ++i) {
        SCOPED_TRACE(i);
        DSObjectInfo each;
        const bool alone = mgr->DSFindObj(client, names[i], each);
        // This must be an ASSERT: the lines below dereference found[i], which is valid only if
        // both lookups agree that the object exists.
        ASSERT_EQ(found[i].has_value(), alone);
        if (alone) {
            EXPECT_EQ(found[i]->id, each.id);
            EXPECT_EQ(found[i]->objectName, each.objectName);
            EXPECT_EQ(found[i]->typeName, each.typeName);
            EXPECT_EQ(found[i]->kind, each.kind);
        }
    }
    // Agreement alone would also hold if both lookups missed everything. The three hits are
    // "PANEL", "b" and the 31 capital letters.
    EXPECT_EQ(std::count_if(found.begin(), found.end(), [](const auto& info) { return info.has_value(); }), 3);
}

TEST_F(ObjectManager, AcquireTellsWhoHoldsTheObject)
{
    DSObjectInfo info;
    info.typeName = "plain";
    info.objectName = "free";
    ASSERT_TRUE(mgr->DSCreateObj(client, true, "Velk", info));
    EXPECT_FALSE(Header("free").owned);
    // The result tells the cases apart: 0 means the object was free and is now held, 1 that this
    // owner already holds it (in any letter case), 2 that someone else does, and 3 that the
    // request itself is refused.
    EXPECT_EQ(mgr->DSAcquireObj(client, info.id, "ownerA"), 0);
    EXPECT_EQ(mgr->DSAcquireObj(client, info.id, "OWNERA"), 1);
    EXPECT_EQ(mgr->DSAcquireObj(client, info.id, "ownerB"), 2);
    // An empty owner, a client handle that is not open and a header index with no object all give
    // 3, even though the object is held at this point and the last two name its holder.
    EXPECT_EQ(mgr->DSAcquireObj(client, info.id, ""), 3);
    EXPECT_EQ(mgr->DSAcquireObj(client + 1000, info.id, "ownerA"), 3);
    EXPECT_EQ(mgr->DSAcquireObj(client, {info.id.headerIndex + 50, 0}, "ownerA"), 3);

    // The data file is kept for comparison because ownerB's calls below include a commit and an
    // update; a refusal has to come before anything is written.
    const std::string before = test::ReadFileBytes(StoreFolder() / "velkdatastore.dat");
    EXPECT_FALSE(mgr->DSReleaseObj(client, info.id, "ownerB", 1));
    EXPECT_FALSE(mgr->DSUpdateObj(client, 0, "ownerB", info.id, "x"));
    EXPECT_FALSE(mgr->DSDeleteObj(client, false, "ownerB", info.id));
    EXPECT_EQ(test::ReadFileBytes(StoreFolder() / "velkdatastore.dat"), before);
    const DSObjectHeader held = Header("free");
    EXPECT_TRUE(held.owned);
    // The name is still spelled as in the first acquire: the later one as "OWNERA" was recognised
    // as the same owner and did not rewrite it.
    EXPECT_EQ(held.ownerName, "ownerA");

    EXPECT_TRUE(mgr->DSReleaseObj(client, info.id, "ownerA", 0));
    EXPECT_FALSE(mgr->DSReleaseObj(client, info.id, "ownerA", 0)) << "not checked out any more";
    EXPECT_EQ(mgr->DSAcquireObj(client, info.id, "ownerB"), 0);
    EXPECT_TRUE(Problems().empty()) << ::testing::PrintToString(Problems());
}

TEST_F(ObjectManager, UpdatesReachReadersOnlyByACommit)
{
    const DSObjectInfo info = Create("dev");
    EXPECT_EQ(Read(info.id), "") << "a new object has empty data";
    EXPECT_EQ(mgr->DSAcquireObj(client, info.id, "Velk"), 1) << "created checked out by its creator";
    ASSERT_TRUE(mgr->DSUpdateObj(client, 0, "Velk", info.id, "first"));
    EXPECT_EQ(Read(info.id), "");
    ASSERT_TRUE(mgr->DSReleaseObj(client, info.id, "Velk", 1));
    EXPECT_EQ(Read(info.id), "first");
    EXPECT_FALSE(mgr->DSUpdateObj(client, 0, "Velk", info.id, "x")) << "not checked out";

    // Any commit value but 1 drops the working copy.
    for (int commit : {0, 2, -1}) {
        // Expecting 0 here also checks the round before: whatever commit value it used, the
        // release must have freed the object.
        ASSERT_EQ(mgr->DSAcquireObj(client, info.id, "Velk"), 0);
        ASSERT_TRUE(mgr->DSUpdateObj(client, 0, "Velk", info.id, "dropped"));
        ASSERT_TRUE(mgr->DSReleaseObj(client, info.id, "Velk", commit));
        EXPECT_EQ(Read(info.id), "first") << commit;
    }
    ASSERT_EQ(mgr->DSAcquireObj(client, info.id, "Velk"), 0);
    EXPECT_FALSE(mgr->DSUpdateObj(client, 1, "Velk", info.id, "x")) << "only mode 0 is defined";
    // Two updates in one check-out replace each other, they do not append. With 981 bytes in the
    // first block and 1013 in each further one, 5000 bytes need five blocks (981 + 4 * 1013 =
    // 5033), while "short" needs one, so the commit must also cut the longer record.
    ASSERT_TRUE(mgr->DSUpdateObj(client, 0, "Velk", info.id, std::string(5000, 'L')));
    ASSERT_TRUE(mgr->DSUpdateObj(client, 0, "Velk", info.id, "short"));
    ASSERT_TRUE(mgr->DSReleaseObj(client, info.id, "Velk", 1));
    EXPECT_EQ(Read(info.id), "short") << "a shorter update cuts the record";
    ASSERT_TRUE(Store(info.id, ""));
    EXPECT_EQ(Read(info.id), "");
    EXPECT_TRUE(Problems().empty()) << ::testing::PrintToString(Problems());
}

// The "rev" plug-in reverses the new bytes and adds the length of the committed bytes it was
// given. "abc" over empty data becomes "cba/0"; those are 5 bytes, so "xy" stored next becomes
// "yx/5".
TEST_F(ObjectManager, StoredBytesComeFromTheTypePlugin)
{
    const DSObjectInfo info = Create("rev1", "rev");
    ASSERT_TRUE(mgr->DSUpdateObj(client, 0, "Velk", info.id, "abc"));
    ASSERT_TRUE(mgr->DSReleaseObj(client, info.id, "Velk", 1));
    EXPECT_EQ(Read(info.id), "cba/0");
    // Acquiring copies the committed bytes into the working copy the plug-in is given.
    ASSERT_TRUE(Store(info.id, "xy"));
    EXPECT_EQ(Read(info.id), "yx/5");
    // A declined update stores nothing and still succeeds.
    ASSERT_EQ(mgr->DSAcquireObj(client, info.id, "Velk"), 0);
    ASSERT_TRUE(mgr->DSUpdateObj(client, 0, "Velk", info.id, "decline"));
    // The commit still publishes the working copy, but that is the copy the acquire made of
    // "yx/5", so the declined bytes leave no trace.
    ASSERT_TRUE(mgr->DSReleaseObj(client, info.id, "Velk", 1));
    EXPECT_EQ(Read(info.id), "yx/5");
}

// A replace is what a check-out, an update and a commit leave, done in one step: the plug-in is
// given the committed bytes, and an object someone holds is left to its check-out.
TEST_F(ObjectManager, AReplaceIsACheckOutUpdateAndCommitInOneStep)
{
    const DSObjectInfo info = Create("rev2", "rev");
    EXPECT_EQ(mgr->DSReplaceObj(client, "Velk", info.id, "abc"), DSMgr::kCheckedOut) << "its creator holds it";
    // Dropping the creator's check-out leaves the data empty, which is why the first replace below
    // yields "cba/0".
    ASSERT_TRUE(mgr->DSReleaseObj(client, info.id, "Velk", 0));
    // Starting from true proves that the replace writes the flag, since "rev" must turn it to
    // false. The plain object later has to turn that false back to true.
    bool asGiven = true;
    EXPECT_EQ(mgr->DSReplaceObj(client, "Velk", info.id, "abc", &asGiven), DSMgr::kReplaced);
    EXPECT_EQ(Read(info.id), "cba/0");
    EXPECT_FALSE(asGiven);
    EXPECT_EQ(mgr->DSReplaceObj(client, "Velk", info.id, "xy"), DSMgr::kReplaced);
    EXPECT_EQ(Read(info.id), "yx/5");
    EXPECT_FALSE(Header("rev2").owned);

    const DSObjectInfo plain = Create("plain2");
    ASSERT_TRUE(mgr->DSReleaseObj(client, plain.id, "Velk", 0));
    EXPECT_EQ(mgr->DSReplaceObj(client, "Velk", plain.id, "as given", &asGiven), DSMgr::kReplaced);
    EXPECT_TRUE(asGiven);
    EXPECT_EQ(Read(plain.id), "as given");

    ASSERT_EQ(mgr->DSAcquireObj(client, info.id, "ownerB"), 0);
    const std::string before = test::ReadFileBytes(StoreFolder() / "velkdatastore.dat");
    EXPECT_EQ(mgr->DSReplaceObj(client, "Velk", info.id, "zz"), DSMgr::kCheckedOut);
    // The plain object is free at this point, so kReplaceFailed comes from the empty owner and is
    // distinct from kCheckedOut, which means only that someone holds the object.
    EXPECT_EQ(mgr->DSReplaceObj(client, "", plain.id, "zz"), DSMgr::kReplaceFailed);
    EXPECT_EQ(test::ReadFileBytes(StoreFolder() / "velkdatastore.dat"), before);
    EXPECT_EQ(Read(info.id), "yx/5");
    EXPECT_TRUE(Problems().empty()) << ::testing::PrintToString(Problems());
}

TEST_F(ObjectManager, AMissingTypePluginIsReportedAndStoresNothing)
{
    std::filesystem::copy_file(VELK_TEST_NOEXPORT_PLUGIN, PluginPath("noexport"));
    // Real libraries wait behind the refused names: only a plain name is looked up.
    std::filesystem::copy_file(PluginPath("plain"), folder / "share" / "outside.so");
    std::filesystem::create_directory(folder / "share" / "plugins" / "sub");
    std::filesystem::copy_file(PluginPath("plain"), folder / "share" / "plugins" / "sub" / "inside.so");
    for (const std::string type : {"nosuch", "noexport", "../outside", "sub/inside"}) {
        // Both the length and the first two characters are needed to keep the object names
        // distinct: "nosuch" and "noexport" share "no" but give "o6no" and "o8no", while the two
        // paths are both 10 long and give "o10.." and "o10su".
        const DSObjectInfo info = Create("o" + std::to_string(type.size()) + type.substr(0, 2), type);
        // The answer is queued before the update because the update raises its message box before
        // it returns.
        test::Prompts().AnswerMessage(IDOK);
        EXPECT_FALSE(mgr->DSUpdateObj(client, 0, "Velk", info.id, "data")) << type;
        ASSERT_FALSE(test::Prompts().Records().empty());
        EXPECT_EQ(test::Prompts().Records().back().text, "DSMgr::DSUpdateObj: DLL file not found: " + type);
        EXPECT_EQ(test::Prompts().Records().back().style, unsigned(MB_OK));
        // The release with 1 succeeds although the update failed: it commits the untouched, empty
        // working copy.
        ASSERT_TRUE(mgr->DSReleaseObj(client, info.id, "Velk", 1));
        EXPECT_EQ(Read(info.id), "") << type;
    }
}

TEST_F(ObjectManager, ShippedPluginsStoreTheBytesAsGiven)
{
    // The plug-ins are looked up below the share folder, so the variable is given the parent of
    // the shipped plug-in folder.
    test::ScopedEnv shipped("VELK_SHARE_DIR", shippedPlugins.parent_path().string());
    const std::string text = "[QX7_END]\n";
    for (const std::string type : {"rlp32", "mkp72_2", "vdp4", "qx7", "devlisteditor"}) {
        const DSObjectInfo info = Create("obj_" + type, type);
        ASSERT_TRUE(Store(info.id, text + type)) << type;
        EXPECT_EQ(Read(info.id), text + type);
    }
}

TEST_F(ObjectManager, LinksAppearOnBothSidesOnlyAfterTheCommit)
{
    const DSObjectInfo a = Create("A");
    const DSObjectInfo b = Create("B");
    // B is checked in on purpose: a pending link needs only its source checked out, as the next
    // call shows, and the reverse link from B is then refused.
    ASSERT_TRUE(mgr->DSReleaseObj(client, b.id, "Velk", 1));
    ASSERT_TRUE(mgr->DSAddLink(client, 0, "Velk", a.id, b.id));
    ASSERT_TRUE(mgr->DSAddLink(client, 0, "Velk", a.id, b.id));
    EXPECT_FALSE(mgr->DSAddLink(client, 0, "Velk", b.id, a.id)) << "B is not checked out";
    EXPECT_FALSE(mgr->DSAddLink(client, 0, "Velk", a.id, {77, 78})) << "the target must exist";
    // Adding the same link twice succeeded both times but left a single entry.
    EXPECT_EQ(Header("A").pendingLinks, std::vector<DSObjectId>{b.id});
    EXPECT_TRUE(Header("A").links.empty());
    EXPECT_TRUE(Header("B").backLinks.empty());

    ASSERT_TRUE(mgr->DSReleaseObj(client, a.id, "Velk", 1));
    EXPECT_EQ(Header("A").links, std::vector<DSObjectId>{b.id});
    EXPECT_TRUE(Header("A").pendingLinks.empty());
    EXPECT_EQ(Header("B").backLinks, std::vector<DSObjectId>{a.id});

    // Dropped pending changes leave the links; committed removals clear both sides.
    ASSERT_EQ(mgr->DSAcquireObj(client, a.id, "Velk"), 0);
    // Acquiring copies the committed links into the pending list. Removals then work on that list,
    // and a release with 0 can discard it without touching the committed links.
    EXPECT_EQ(Header("A").pendingLinks, std::vector<DSObjectId>{b.id});
    ASSERT_TRUE(mgr->DSRemoveLink(client, 0, "Velk", a.id, b.id));
    ASSERT_TRUE(mgr->DSReleaseObj(client, a.id, "Velk", 0));
    EXPECT_EQ(Header("A").links, std::vector<DSObjectId>{b.id});
    ASSERT_EQ(mgr->DSAcquireObj(client, a.id, "Velk"), 0);
    ASSERT_TRUE(mgr->DSRemoveLink(client, 0, "Velk", a.id, b.id));
    ASSERT_TRUE(mgr->DSReleaseObj(client, a.id, "Velk", 1));
    EXPECT_TRUE(Header("A").links.empty());
    EXPECT_TRUE(Header("B").backLinks.empty());

    // Committed mode links both sides at once; other modes change nothing.
    ASSERT_TRUE(mgr->DSAddLink(client, 1, "Velk", b.id, a.id));
    // Neither object is checked out by now, so mode 1 works without a check-out, unlike mode 0,
    // which refused B above.
    EXPECT_EQ(Header("B").links, std::vector<DSObjectId>{a.id});
    EXPECT_EQ(Header("A").backLinks, std::vector<DSObjectId>{b.id});
    // An unknown mode returns true yet adds nothing, so a true result alone does not prove that
    // the link was made.
    EXPECT_TRUE(mgr->DSAddLink(client, 5, "Velk", a.id, b.id));
    EXPECT_TRUE(Header("A").links.empty());
    EXPECT_FALSE(mgr->DSAddLink(client, 1, "", b.id, a.id));

    // The manager gives the same header as the files hold, and only for the object's own id.
    DSObjectHeader header;
    ASSERT_TRUE(mgr->DSGetObjHeader(client, b.id, header));
    EXPECT_EQ(header.links, std::vector<DSObjectId>{a.id});
    EXPECT_EQ(header.info.objectName, "B");
    // Both halves of an id must belong to the same object. The first id pairs B's header with A's
    // data, the second puts a data index where the header index belongs.
    EXPECT_FALSE(mgr->DSGetObjHeader(client, DSObjectId{b.id.headerIndex, a.id.dataIndex}, header));
    EXPECT_FALSE(mgr->DSGetObjHeader(client, DSObjectId{b.id.dataIndex, b.id.dataIndex}, header));
}

// Source and target are one header here, so the commit has to add to two lists of the same record.
// Changing two separately loaded copies and writing one after the other would lose one of the
// lists.
TEST_F(ObjectManager, ASelfLinkKeepsBothItsSides)
{
    const DSObjectInfo a = Create("self");
    ASSERT_TRUE(mgr->DSAddLink(client, 0, "Velk", a.id, a.id));
    ASSERT_TRUE(mgr->DSReleaseObj(client, a.id, "Velk", 1));
    EXPECT_EQ(Header("self").links, std::vector<DSObjectId>{a.id});
    EXPECT_EQ(Header("self").backLinks, std::vector<DSObjectId>{a.id});
}

TEST_F(ObjectManager, DeletingAnObjectTakesItOutOfEveryLink)
{
    const DSObjectInfo a = Create("A");
    const DSObjectInfo b = Create("B");
    const DSObjectInfo c = Create("C");
    const DSObjectInfo d = Create("D");
    // The links are A to B, C to B and B to D, so deleting B has to clean up two incoming links
    // and one outgoing link.
    ASSERT_TRUE(mgr->DSAddLink(client, 0, "Velk", a.id, b.id));
    ASSERT_TRUE(mgr->DSAddLink(client, 0, "Velk", c.id, b.id));
    ASSERT_TRUE(mgr->DSAddLink(client, 0, "Velk", b.id, d.id));
    for (const DSObjectInfo* o : {&a, &b, &c, &d})
        ASSERT_TRUE(mgr->DSReleaseObj(client, o->id, "Velk", 1));
    ASSERT_EQ(mgr->DSAcquireObj(client, c.id, "Velk"), 0);  // C checked out: B is in its pending links

    EXPECT_FALSE(mgr->DSDeleteObj(client, false, "Velk", b.id)) << "without force only the owner deletes";
    ASSERT_EQ(mgr->DSAcquireObj(client, b.id, "Velk"), 0);
    ASSERT_TRUE(mgr->DSDeleteObj(client, false, "Velk", b.id));
    DSObjectInfo found;
    EXPECT_FALSE(mgr->DSFindObj(client, "B", found));
    EXPECT_TRUE(Header("A").links.empty());
    EXPECT_TRUE(Header("C").links.empty());
    EXPECT_TRUE(Header("C").pendingLinks.empty());
    EXPECT_TRUE(Header("D").backLinks.empty());

    EXPECT_FALSE(mgr->DSDeleteObj(client, true, "", a.id));
    // With force the name need not be that of an owner, and A is not even checked out; the call
    // above shows that the name still must not be empty.
    EXPECT_TRUE(mgr->DSDeleteObj(client, true, "anyone", a.id));
    EXPECT_FALSE(mgr->DSGetObjInfo(client, a.id, found));
    EXPECT_TRUE(Problems().empty()) << ::testing::PrintToString(Problems());
}

TEST_F(ObjectManager, EnumerationFiltersTypesWithoutRegardToCase)
{
    Create("one", "plain");
    Create("two", "rev");
    Create("three", "PLAIN");
    std::vector<DSObjectInfo> objects;
    ASSERT_TRUE(mgr->DSEnumObjs(client, "Plain", objects));
    ASSERT_EQ(objects.size(), 2u);
    EXPECT_EQ(objects[0].objectName, "one");
    EXPECT_EQ(objects[1].objectName, "three");
    // No type means no filter. The objects come in order of header index, which the comparisons
    // below rely on.
    ASSERT_TRUE(mgr->DSEnumObjs(client, std::nullopt, objects));
    ASSERT_EQ(objects.size(), 3u);
    EXPECT_LT(objects[0].id.headerIndex, objects[1].id.headerIndex);
    EXPECT_LT(objects[1].id.headerIndex, objects[2].id.headerIndex);
    // A type that no object has is not an error: the call succeeds and empties the list, which
    // still held three objects from the call before.
    ASSERT_TRUE(mgr->DSEnumObjs(client, "other", objects));
    EXPECT_TRUE(objects.empty());
}

TEST_F(ObjectManager, ClientsAndTheirHandles)
{
    EXPECT_FALSE(mgr->DSSetRoot(""));
    EXPECT_EQ(mgr->DSOpenClient("VELK"), -1) << "an open client's name in any case";
    EXPECT_EQ(mgr->DSOpenClient(""), -1);
    const DSObjectInfo info = Create("obj");
    mgr->DSCloseClient(client);
    std::string data;
    EXPECT_FALSE(mgr->DSReadObj(client, info.id, data));

    // With the counter at the largest int32 value, "last" takes that value, "wrapped" takes 0 and
    // the second manager's client takes 1. Wrapping to 0 keeps handles from becoming negative,
    // where -1 means that the open failed.
    DSMgr::SetNextClientHandle(std::numeric_limits<int32_t>::max());
    const int32_t last = mgr->DSOpenClient("last");
    EXPECT_EQ(last, std::numeric_limits<int32_t>::max());
    EXPECT_EQ(mgr->DSOpenClient("wrapped"), 0);
    DSMgr other;
    EXPECT_EQ(other.DSOpenClient("Velk"), 1) << "handles come from one counter for all managers";

    DSObjectInfo found;
    EXPECT_FALSE(mgr->DSFindObj(last, "obj", found)) << "a client without a store";
    ASSERT_TRUE(mgr->DSOpenStore(last, "velkdatastore"));
    EXPECT_TRUE(mgr->DSFindObj(last, "obj", found));
    // Closing the store ends only this client's access to it; the lookup after it fails although
    // the client itself was not closed.
    mgr->DSCloseStore(last);
    EXPECT_FALSE(mgr->DSFindObj(last, "obj", found));
}

TEST_F(ObjectManager, AStoreIsHeldByOneManagerAtATime)
{
    const DSObjectInfo info = Create("obj");
    ASSERT_TRUE(Store(info.id, "kept"));
    DSMgr other;
    ASSERT_TRUE(other.DSSetRoot(Root().string()));
    const int32_t otherClient = other.DSOpenClient("SOURCE");
    EXPECT_FALSE(other.DSOpenStore(otherClient, "velkdatastore"));
    // The first manager lives on and only closes its store, so what keeps others out is the open
    // store, not the manager's existence.
    mgr->DSCloseStore(client);
    ASSERT_TRUE(other.DSOpenStore(otherClient, "velkdatastore"));
    DSObjectInfo found;
    ASSERT_TRUE(other.DSFindObj(otherClient, "OBJ", found));
    std::string data;
    ASSERT_TRUE(other.DSReadObj(otherClient, found.id, data));
    EXPECT_EQ(data, "kept");
    // Ids are kept in the files, so an id obtained through one manager names the same object in
    // another.
    EXPECT_EQ(found.id, info.id);
}

// Both the owner and the uncommitted working copy are kept in the files: after the reopen another
// owner still gets 2, and the holder can commit bytes written before the close. Releasing as
// "velk" shows that the owner's case does not matter here either.
TEST_F(ObjectManager, ACheckOutOutlivesTheManager)
{
    const DSObjectInfo info = Create("held");
    ASSERT_TRUE(mgr->DSUpdateObj(client, 0, "Velk", info.id, "unsaved"));
    CloseStore();
    OpenStore();
    EXPECT_EQ(mgr->DSAcquireObj(client, info.id, "Other"), 2);
    ASSERT_TRUE(mgr->DSReleaseObj(client, info.id, "velk", 1));
    EXPECT_EQ(Read(info.id), "unsaved");
}

// The manager keeps blocks it read and wrote in memory and takes the CRCs of copied blocks
// over. Every call on a store kept open must still leave on disk, when it returns, exactly the
// bytes that the same call leaves on a store opened afresh for it, with nothing kept.
TEST_F(ObjectManager, EveryCallLeavesTheBytesOfAStoreOpenedAfreshForIt)
{
    // Thousands of commits; what is compared is the bytes, which syncing does not change.
    DSFile::SetSyncing(false);
    // The destructor turns syncing back on when an ASSERT leaves the test early too; otherwise
    // later tests in the process would run without it.
    struct SyncAgain {
        ~SyncAgain() { DSFile::SetSyncing(true); }
    } syncAgain;
    const std::filesystem::path freshRoot = folder / "fresh";
    // Runs a call on both stores; false (and a failure) when results or files differ.
    auto onBoth = [&](const std::function<int(DSMgr&, int32_t)>& call) {
        const int kept = call(*mgr, client);
        // Only the manager is new for each call. The files under freshRoot carry over from call to
        // call, so both stores go through the same history.
        DSMgr fresh;
        EXPECT_TRUE(fresh.DSSetRoot(freshRoot.string()));
        const int32_t freshClient = fresh.DSOpenClient("Velk");
        EXPECT_TRUE(fresh.DSOpenStore(freshClient, "velkdatastore"));
        EXPECT_EQ(call(fresh, freshClient), kept);
        // Both stores are still open while their files are read, so the comparison sees what the
        // call itself left, not what closing would add.
        for (const char* extension : {".dir", ".ndx", ".dat"}) {
            const std::string file = std::string("velkdatastore") + extension;
            if (test::ReadFileBytes(StoreFolder() / file) != test::ReadFileBytes(freshRoot / "velkdatastore" / file)) {
                ADD_FAILURE() << file << " differs";
                return false;
            }
        }
        return true;
    };
    // onBoth asks that the two results agree, not that they mean success. The acquire may
    // therefore return 1, as it does for a newly created object that its creator still holds. A
    // difference in one step skips the rest.
    auto store = [&](DSObjectId id, const std::string& bytes, int commit) {
        return onBoth([&](DSMgr& m, int32_t c) { return m.DSAcquireObj(c, id, "Velk"); }) &&
               onBoth([&](DSMgr& m, int32_t c) { return int(m.DSUpdateObj(c, 0, "Velk", id, bytes)); }) &&
               onBoth([&](DSMgr& m, int32_t c) { return int(m.DSReleaseObj(c, id, "Velk", commit)); });
    };

    // The fixed seed and plain remainders give the same sequence on every run and platform, so a
    // failing step can be repeated; the standard's distributions would not promise that.
    std::mt19937 random(29);
    std::vector<DSObjectId> ids;
    // Sizes at and around the block capacities (981 first, 1013 further).
    const int sizes[] = {0, 1, 980, 981, 982, 1994, 1995, 3007, 5000};
    for (int step = 0; step < 160; ++step) {
        // 0 creates an object, 1 to 3 store and commit, 4 stores and drops, 5 adds a link, 6
        // removes one and 7 deletes.
        const int pick = static_cast<int>(random() % 8);
        // The listed sizes straddle block ends: 981 fills the first block and 982 needs a second,
        // 1994 (981 + 1013) fills two and 1995 needs a third, and 3007 fills three. About half the
        // steps use any size below 6000 instead.
        int size = sizes[random() % std::size(sizes)];
        if (random() % 2 == 0)
            size = int(random() % 6000);
        const std::string bytes(size_t(size), char('a' + step % 26));
        // Creating while there are fewer than two objects also keeps the remainders by ids.size()
        // below from dividing by zero.
        if (ids.size() < 2 || pick == 0) {
            DSObjectId id;
            ASSERT_TRUE(onBoth([&](DSMgr& m, int32_t c) {
                DSObjectInfo info;
                info.typeName = "plain";
                info.objectName = "obj" + std::to_string(step);
                const bool created = m.DSCreateObj(c, false, "Velk", info);
                // The call runs on both stores, so id ends up as the one from the fresh store. It
                // serves for both because their files, and so their ids, were just found equal.
                id = info.id;
                return int(created);
            }));
            ids.push_back(id);
            ASSERT_TRUE(store(id, bytes, 1));
            continue;
        }
        const size_t which = random() % ids.size();
        const DSObjectId id = ids[which];
        // This may be the same object as id, so links from an object to itself are part of the
        // run.
        const DSObjectId other = ids[random() % ids.size()];
        if (pick <= 4) {
            ASSERT_TRUE(store(id, bytes, pick == 4 ? 0 : 1)) << step;
        } else if (pick <= 6) {
            const bool add = pick == 5;
            ASSERT_TRUE(onBoth([&](DSMgr& m, int32_t c) { return m.DSAcquireObj(c, id, "Velk"); }));
            // The link to remove may not exist; what counts is that both stores give the same
            // answer and the same bytes.
            ASSERT_TRUE(onBoth([&](DSMgr& m, int32_t c) {
                return int(add ? m.DSAddLink(c, 0, "Velk", id, other) : m.DSRemoveLink(c, 0, "Velk", id, other));
            }));
            ASSERT_TRUE(onBoth([&](DSMgr& m, int32_t c) { return int(m.DSReleaseObj(c, id, "Velk", 1)); }));
        } else {
            // A delete without force is accepted only from the owner, so the object is checked out
            // first.
            ASSERT_TRUE(onBoth([&](DSMgr& m, int32_t c) { return m.DSAcquireObj(c, id, "Velk"); }));
            ASSERT_TRUE(onBoth([&](DSMgr& m, int32_t c) { return int(m.DSDeleteObj(c, false, "Velk", id)); }));
            // The id must leave the list, or a later step would pick an object that no longer
            // exists.
            ids.erase(ids.begin() + std::ptrdiff_t(which));
        }
    }
    EXPECT_TRUE(Problems().empty()) << ::testing::PrintToString(Problems());
}

}  // namespace
}  // namespace velk
