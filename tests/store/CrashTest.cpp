// The store against a process that dies: stopped after any one of its writes (through the
// file seam, in this process), and killed with SIGKILL at random moments (a child process).
// After either, the store opens as it was before the operation in flight or as it is after it.
#include <chrono>
#include <csignal>
#include <functional>
#include <map>
#include <thread>
#include <random>
#include <sstream>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "store/DSFile.h"
#include "store/StoreFixture.h"

namespace velk {
namespace {

// Everything an object is: its header's state and its committed data, for every object of
// the store, as one text.
std::string Snapshot(DSMgr& mgr, int32_t client)
{
    std::vector<DSObjectInfo> objects;
    std::ostringstream out;
    // A failed enumeration goes into the text, so such a store can't compare equal to one that is
    // merely empty.
    if (!mgr.DSEnumObjs(client, std::nullopt, objects))
        out << "<enumeration fails>";
    auto ids = [&](const std::vector<DSObjectId>& list) {
        std::ostringstream text;
        for (const DSObjectId& id : list)
            text << id.headerIndex << ":" << id.dataIndex << ",";
        return text.str();
    };
    // One line per object in the order the enumeration gives, so two snapshots match only if that
    // order is the same too.
    for (const DSObjectInfo& info : objects) {
        DSObjectHeader header;
        std::string data;
        out << info.objectName << " " << info.typeName << " " << info.id.headerIndex << ":" << info.id.dataIndex;
        if (mgr.DSGetObjHeader(client, info.id, header))
            out << " owned=" << header.owned << header.ownerName << " links=" << ids(header.links)
                << " back=" << ids(header.backLinks) << " pending=" << ids(header.pendingLinks);
        else
            out << " <header unreadable>";
        // Length and hash stand in for the bytes, which keeps failure messages short. std::hash
        // need only repeat within one run of the program, so snapshots can be compared within a
        // run but not kept for a later one.
        if (mgr.DSReadObj(client, info.id, data))
            out << " data=" << data.size() << ":" << std::hash<std::string>{}(data);
        else
            out << " <data unreadable>";
        out << "\n";
    }
    return out.str();
}

// The pattern repeats every 251 bytes, which divides neither 1013 nor 1024: successive full blocks
// start 9 bytes further into the pattern (1013 % 251), so swapped blocks change the hash in
// Snapshot.
std::string Bytes(size_t size, char seed)
{
    std::string bytes(size, '\0');
    for (size_t i = 0; i < size; ++i)
        bytes[i] = char(seed + i % 251);
    return bytes;
}

class CrashTest : public test::StoreFixture {
protected:
    using Step = std::function<void(CrashTest&)>;

    std::map<std::string, DSObjectId> ids;

    // Both settings belong to the DSFile class and outlive the fixture; they are put back here
    // because a failed ASSERT can leave a test before it does so itself.
    void TearDown() override
    {
        DSFile::CrashAfterWrites(-1);
        DSFile::SetSyncing(true);
    }

    // Looks the name up at each call, since the id exists only once the create step has run. A
    // name that isn't found gives a default id, which the steps pass on to the store without
    // checking.
    DSObjectId Id(const std::string& name)
    {
        DSObjectInfo info;
        return mgr->DSFindObj(client, name, info) ? info.id : DSObjectId{};
    }

    // Creates, writes of 0 B to 20 KB around the block boundaries (981, 981 + 1013), links
    // and deletes; each step is one durable operation or one group.
    static std::vector<Step> Steps()
    {
        // The lambdas returned by these factories outlive Steps(), so they copy the name, size and
        // seed. Only the factories themselves, used up inside this function, may capture by
        // reference.
        auto create = [](const std::string& name) {
            return [name](CrashTest& t) {
                DSObjectInfo info;
                info.kind = 2;
                info.typeName = "plain";
                info.objectName = name;
                t.mgr->DSCreateObj(t.client, false, "Velk", info);
            };
        };
        auto call = [](std::function<void(DSMgr&, int32_t, DSObjectId)> op, const std::string& name) {
            return [op, name](CrashTest& t) { op(*t.mgr, t.client, t.Id(name)); };
        };
        auto acquire = [&](const std::string& name) {
            return call([](DSMgr& m, int32_t c, DSObjectId id) { m.DSAcquireObj(c, id, "Velk"); }, name);
        };
        auto update = [&](const std::string& name, size_t size, char seed) {
            return call([size, seed](DSMgr& m, int32_t c, DSObjectId id) { m.DSUpdateObj(c, 0, "Velk", id, Bytes(size, seed)); },
                        name);
        };
        auto release = [&](const std::string& name) {
            return call([](DSMgr& m, int32_t c, DSObjectId id) { m.DSReleaseObj(c, id, "Velk", 1); }, name);
        };
        // Acquire, update and release in one group make a single step, with one state before and
        // one after. The separate acquire, update and release steps let a crash also fall between
        // them, while the object is held.
        auto write = [](const std::string& name, size_t size, char seed) {
            return [name, size, seed](CrashTest& t) {
                const DSObjectId id = t.Id(name);
                t.mgr->DSBeginGroup(t.client);
                t.mgr->DSAcquireObj(t.client, id, "Velk");
                t.mgr->DSUpdateObj(t.client, 0, "Velk", id, Bytes(size, seed));
                t.mgr->DSReleaseObj(t.client, id, "Velk", 1);
                t.mgr->DSEndGroup(t.client);
            };
        };
        auto link = [](const std::string& from, const std::string& to, bool add) {
            return [from, to, add](CrashTest& t) {
                if (add)
                    t.mgr->DSAddLink(t.client, DSMgr::kCommittedLinks, "Velk", t.Id(from), t.Id(to));
                else
                    t.mgr->DSRemoveLink(t.client, DSMgr::kCommittedLinks, "Velk", t.Id(from), t.Id(to));
            };
        };
        auto remove = [&](const std::string& name) {
            return call([](DSMgr& m, int32_t c, DSObjectId id) { m.DSDeleteObj(c, true, "Velk", id); }, name);
        };
        // By the block boundaries, 981 bytes fill one block and 982 need a second; 1994 fill two
        // and 1995 need a third; 20000 take 20. Later writes shrink A from 20000 to 0 and C from
        // 5000 to 100, so chains get shorter as well as longer.
        return {
            create("A"), create("B"), release("A"), release("B"),
            acquire("A"), update("A", 981, 'a'), release("A"),
            write("B", 982, 'b'), create("C"), release("C"), write("C", 1994, 'c'),
            link("A", "B", true), link("C", "B", true),
            write("A", 20000, 'd'), write("B", 1995, 'e'), write("A", 0, 'f'),
            acquire("C"), update("C", 5000, 'g'), release("C"),
            remove("B"), create("D"), write("D", 981 + 1013, 'h'), link("D", "A", true),
            write("C", 100, 'i'), link("A", "C", true), link("D", "A", false), remove("A"), write("D", 7000, 'j'),
        };
    }

    // Deletes nothing, so a second call with the same name reopens what the first left; the crash
    // test relies on this. An ASSERT failing here returns from this helper only, and the caller
    // runs on.
    void FreshStore(const std::string& name)
    {
        CloseStore();
        ASSERT_TRUE(mgr->DSSetRoot((folder / name).string()));
        client = mgr->DSOpenClient("Velk");
        ASSERT_TRUE(mgr->DSOpenStore(client, "velkdatastore"));
    }

    // Checks the files on disk, so the callers close the store first.
    std::vector<std::string> StoreProblems(const std::string& name)
    {
        return test::CheckContainer(folder / name / "velkdatastore", "velkdatastore");
    }
};

TEST_F(CrashTest, AfterAnyWriteTheStoreOpensAsBeforeOrAfterTheOperation)
{
    DSFile::SetSyncing(false);
    const std::vector<Step> steps = Steps();

    // The run without a crash: the store after every step and the writes each step took.
    FreshStore("reference");
    // One entry more than writesAfter: states[i] is the store before step i, states[i + 1] the
    // store after it.
    std::vector<std::string> states = {Snapshot(*mgr, client)};
    std::vector<int64_t> writesAfter;
    // Placed after the store is open, like the call with k below: both counts must start at the
    // same point for k to be matched against writesAfter.
    DSFile::CrashAfterWrites(-1);
    for (const Step& step : steps) {
        step(*this);
        states.push_back(Snapshot(*mgr, client));
        writesAfter.push_back(DSFile::WritesSoFar());
    }
    CloseStore();
    ASSERT_EQ(StoreProblems("reference"), std::vector<std::string>{});
    // The steps ignore every result, so if all of them failed, the sweep below would compare equal
    // states and prove nothing.
    ASSERT_NE(states.back(), states.front());

    int runs = 0;
    for (const bool torn : {false, true}) {
        for (int64_t k = 1; k <= writesAfter.back(); ++k) {
            SCOPED_TRACE("crash after write " + std::to_string(k) + (torn ? ", torn" : ""));
            const std::string name = "crash" + std::to_string(runs++);
            FreshStore(name);
            DSFile::CrashAfterWrites(k, torn);
            // The steps after the crash point run too, as none of them looks at whether its writes
            // arrived.
            for (const Step& step : steps)
                step(*this);
            CloseStore();  // the dead process's last writes go nowhere
            // Lifted only after the close; earlier, whatever the close writes would reach the
            // files and they would no longer be as the crash left them.
            DSFile::CrashAfterWrites(-1);

            // The first step whose running total reaches k. With totals 5, 5, 9, write 5 belongs
            // to step 0 and write 6 to step 2; step 1 wrote nothing and is never picked. As k
            // stops at the last total, the index stays in range.
            const size_t inFlight = size_t(std::lower_bound(writesAfter.begin(), writesAfter.end(), k) - writesAfter.begin());
            FreshStore(name);
            const std::string state = Snapshot(*mgr, client);
            EXPECT_TRUE(state == states[inFlight] || state == states[inFlight + 1])
                << "step " << inFlight << " in flight; the store holds:\n"
                << state << "before:\n"
                << states[inFlight] << "after:\n"
                << states[inFlight + 1];
            CloseStore();
            EXPECT_EQ(StoreProblems(name), std::vector<std::string>{});
            std::error_code ignored;
            std::filesystem::remove_all(folder / name, ignored);
            // Ends at the first bad crash point. Its folder is already gone, so the message above
            // is the record of it.
            if (HasFailure())
                return;
        }
    }
}

// A configuration that names itself: "object/version/size|" and bytes that follow from them.
std::string Configuration(int object, int version, size_t size)
{
    // A size below the length of the prefix is raised to it, so the prefix is never cut. For
    // object 2, version 3, size 40, the prefix "2/3/40|" takes 7 bytes and the first filler, at
    // index 7, is 'A' + 60 % 26, or 'I'. Negative versions can give a negative remainder and so
    // characters below 'A', which repeat just as exactly.
    std::string text = std::to_string(object) + "/" + std::to_string(version) + "/" + std::to_string(size) + "|";
    text.resize(std::max(size, text.size()), '\0');
    for (size_t i = text.find('|') + 1; i < text.size(); ++i)
        text[i] = char('A' + (object * 7 + version * 13 + int(i)) % 26);
    return text;
}

// Reads the three numbers back, builds the configuration they name and compares length and every
// byte. The bar is looked for separately because sscanf returns 3 even when the '|' after the size
// doesn't match.
bool IsWholeVersion(int object, const std::string& data)
{
    const size_t bar = data.find('|');
    int named = -1;
    int version = -1;
    size_t size = 0;
    return bar != std::string::npos && std::sscanf(data.c_str(), "%d/%d/%zu|", &named, &version, &size) == 3 &&
           named == object && Configuration(object, version, size) == data;
}

bool WriteWhole(DSMgr& mgr, int32_t client, DSObjectId id, const std::string& bytes)
{
    mgr.DSBeginGroup(client);
    const int acquired = mgr.DSAcquireObj(client, id, "Velk");
    const bool ok = (acquired == 0 || acquired == 1) && mgr.DSUpdateObj(client, 0, "Velk", id, bytes) &&
                    mgr.DSReleaseObj(client, id, "Velk", 1);
    // DSEndGroup stands first so that the group is closed even when a call inside it failed; the
    // other way round, && would skip it.
    return mgr.DSEndGroup(client) && ok;
}

TEST_F(CrashTest, AKilledWriterLeavesEveryObjectWholeAndWritable)
{
    // A kill leaves every write the process made to the system: syncing adds nothing here.
    DSFile::SetSyncing(false);
    constexpr int kObjects = 6;
    // Seven sizes against six objects: with no common factor, each object meets each size once in
    // 42 consecutive versions.
    const size_t sizes[] = {40, 981, 982, 1994, 1995, 5000, 20000};
    std::vector<DSObjectId> objects;
    for (int i = 0; i < kObjects; ++i) {
        const DSObjectInfo info = Create("K" + std::to_string(i));
        ASSERT_TRUE(WriteWhole(*mgr, client, info.id, Configuration(i, 0, 40)));
        objects.push_back(info.id);
    }
    // Closed before the fork, so the child opens the store by itself and inherits no open one.
    CloseStore();

    std::mt19937 random(22);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    int rounds = 0;
    int journalsLeft = 0;
    for (; rounds < 300 && std::chrono::steady_clock::now() < deadline; ++rounds) {
        int progress[2];
        ASSERT_EQ(pipe(progress), 0);
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            close(progress[0]);
            // Writes configurations until it is killed; never returns into the test.
            DSMgr writer;
            writer.DSSetRoot(Root().string());
            const int32_t handle = writer.DSOpenClient("Velk");
            // _exit ends the child without running the test program's exit handlers; the parent
            // then sees a normal exit and fails the round at WIFSIGNALED.
            if (!writer.DSOpenStore(handle, "velkdatastore"))
                _exit(2);
            for (int version = 1;; ++version) {
                const int i = version % kObjects;
                // The offset keeps rounds apart: in round 3, version 7 is written as 300007, to
                // object 1 with 40 bytes.
                WriteWhole(writer, handle, objects[size_t(i)], Configuration(i, version + rounds * 100000,
                                                                              sizes[size_t(version) % std::size(sizes)]));
                if (version == 1)
                    (void)!write(progress[1], "w", 1);
            }
        }
        // The kill comes at a random moment once the writer is at work.
        close(progress[1]);
        // Blocks until the first write is done. The parent's own write end must be closed by now,
        // or a child that died early would leave this read waiting forever instead of meeting end
        // of file.
        char written = 0;
        (void)!read(progress[0], &written, 1);
        close(progress[0]);
        std::this_thread::sleep_for(std::chrono::microseconds(random() % 20000));
        kill(child, SIGKILL);
        int status = 0;
        // Reaps the child, so it is certainly gone before the store is opened here.
        waitpid(child, &status, 0);
        ASSERT_TRUE(WIFSIGNALED(status)) << "round " << rounds << ": the writer ended by itself";
        // Counted before OpenStore, while the files are still as the kill left them.
        journalsLeft += std::filesystem::exists(StoreFolder() / "velkdatastore.jnl") ? 1 : 0;

        OpenStore();
        for (int i = 0; i < kObjects; ++i) {
            std::string data;
            ASSERT_TRUE(mgr->DSReadObj(client, objects[size_t(i)], data)) << "round " << rounds << " object " << i;
            ASSERT_TRUE(IsWholeVersion(i, data)) << "round " << rounds << " object " << i << ": " << data.substr(0, 40);
            // Shows that the object still takes a write, and gives the next child a whole version
            // to start from.
            ASSERT_TRUE(WriteWhole(*mgr, client, objects[size_t(i)], Configuration(i, -rounds, 981)))
                << "round " << rounds << " object " << i;
        }
        CloseStore();
    }
    // Keeps a slow machine from passing after only a few kills.
    EXPECT_GE(rounds, 20) << "rounds done before the time ran out";
    EXPECT_EQ(journalsLeft, rounds) << "every kill comes while the writer is at work";
    EXPECT_EQ(Problems(), std::vector<std::string>{});
}

}  // namespace
}  // namespace velk
