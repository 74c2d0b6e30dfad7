// Seeded sequences of what people do to the controller's configuration at once: the controller
// page edited (Max Inputs, a level deleted, takes added, a source's taken away, the tie-line pool
// deleted or added again at its index in the Tie Lines editor), left, stored by its Save, OK or
// File Save, or cancelled; the Sources and Destinations lists (an Index retyped, a device
// deleted, one added at a free or freed index with a tie pool, one replaced at its index, a
// Custom Status edited) ended by OK or Cancel; a Datatek import that renames a device at its
// index; a KDX list that adds devices at the lowest free indexes (freed ones too) and leaves out
// the names already listed; a Datatek import beside a pool the page deleted. File Save asks the
// page's session question, answered Yes, No or closed (Cancel) at random, and each question the
// page asks is answered Yes or No at random. MON has a place in a second pool, SPARE, beside
// POOL. After every step the stored configuration is compared with a plain oracle that applies
// each person's edit to devices by who they are, not where they stand: every row follows its
// device, none outlives it, nothing edited is lost, and a place the page held for a missing pool
// is dropped only when its tab closes, which says so. None of these edits collides with another,
// so a question the page asks is a needless one, and counts as a difference.
#include "EditsKeptFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <map>
#include <random>
#include <set>
#include <sstream>

#include "controller/ConfigTextScanner.h"
#include "model/ConfNameFormatter.h"
#include "platform/Prompt.h"
#include "platform/TextFile.h"

namespace velk::test {
namespace {

constexpr unsigned kRandomSeed = 20261217;
constexpr int kRandomSequences = 80;
constexpr int kRandomSteps = 12;
constexpr const char* kPageQuestion = "QX7 was changed outside its page";
constexpr const char* kSessionQuestion = "Edit session for QX7 still active. Save?";
constexpr const char* kPlacesDroppedStart = "The tie-line pools deleted on the page of QX7";

// The configuration as people made it. Devices are known by a number of their own; each stands
// at an index.
struct OracleDevice {
    int index = -1;
    std::string status = "none";  // the first custom status name
    int pool = -1;                // the tie pool and attribute on level 1 (destinations)
    int attribute = -1;
    bool spare = false;           // a place in SPARE too (destinations)
};

struct OracleTake {
    int source;
    int destination;  // device numbers
};

struct Oracle {
    std::map<int, OracleDevice> sources;
    std::map<int, OracleDevice> destinations;
    std::vector<OracleTake> takes[2];  // salvos 0 and 1
    int maxInputs = 32;
    int levels = 2;
    bool poolStored = true;  // the tie-line pool POOL; without it no destination's place is stored

    static int DeviceAt(const std::map<int, OracleDevice>& devices, int index)
    {
        for (const auto& [id, device] : devices)
            if (device.index == index)
                return id;
        return -1;
    }
    // Takes of devices that went go with them.
    void DropTakesOfMissingDevices()
    {
        for (std::vector<OracleTake>& salvo : takes)
            std::erase_if(salvo, [this](const OracleTake& take) {
                return !sources.contains(take.source) || !destinations.contains(take.destination);
            });
    }
    std::vector<std::string> TakesAsIndexes(int salvo) const
    {
        std::vector<std::string> shown;
        for (const OracleTake& take : takes[salvo])
            shown.push_back(std::to_string(sources.at(take.source).index) + ">"
                            + std::to_string(destinations.at(take.destination).index));
        std::ranges::sort(shown);
        return shown;
    }
};

// What the page holds that it has not stored: in the devices' numbers.
struct PageEdits {
    int maxInputs = -1;
    bool levelDeleted = false;
    std::vector<int> sourcesDroppedFromSalvos;
    std::vector<OracleTake> addedToSalvo1;
    int pool = 0;  // POOL added again (1) or deleted (-1) against the page's base
    // POOL deleted and added again: it follows SPARE in the pool table now, an edit of the page's.
    bool poolMoved = false;
    bool Any() const
    {
        return maxInputs != -1 || levelDeleted || !sourcesDroppedFromSalvos.empty() || !addedToSalvo1.empty()
               || pool != 0 || poolMoved;
    }
    // places: the destinations the page holds in POOL, whether the pool is there or not.
    void ApplyTo(Oracle& oracle, const std::set<int>& places) const
    {
        if (pool != 0)
            oracle.poolStored = pool > 0;
        for (auto& [id, device] : oracle.destinations)
            if (pool < 0 || (pool > 0 && places.contains(id)))
                device.pool = pool > 0 ? kKeptPool : -1;
        if (maxInputs != -1)
            oracle.maxInputs = maxInputs;
        if (levelDeleted)
            oracle.levels = 1;
        for (const int source : sourcesDroppedFromSalvos)
            for (std::vector<OracleTake>& salvo : oracle.takes)
                std::erase_if(salvo, [source](const OracleTake& take) { return take.source == source; });
        for (const OracleTake& take : addedToSalvo1)
            oracle.takes[1].push_back(take);
        oracle.DropTakesOfMissingDevices();
    }
};

// The page's questions answered at random; every other prompt goes to the scripted one.
class RandomAnswers : public Prompt {
public:
    explicit RandomAnswers(std::mt19937& random) : random_(random) {}
    int MessageBox(const std::string& text, unsigned style, const std::string& caption) override
    {
        if (text.starts_with(kPageQuestion)) {
            questions.push_back(text);
            return random_() % 2 ? IDYES : IDNO;
        }
        if (text.starts_with(kSessionQuestion)) {
            ++sessionQuestions;
            constexpr int kAnswers[] = {IDYES, IDNO, IDCANCEL};
            sessionAnswer = kAnswers[random_() % 3];
            return sessionAnswer;
        }
        if (text.starts_with(kPlacesDroppedStart)) {
            ++placesDroppedSaid;
            return IDOK;
        }
        return Prompts().MessageBox(text, style, caption);
    }
    int Choice(const std::string& caption, const std::string& text, const std::vector<std::string>& buttons) override
    {
        return Prompts().Choice(caption, text, buttons);
    }
    std::optional<std::string> FileName(const FileDialogRequest& request) override { return Prompts().FileName(request); }
    std::optional<std::string> Folder(const std::string& caption, const std::string& start) override
    {
        return Prompts().Folder(caption, start);
    }
    int Dialog(ModalDialog& dialog) override { return Prompts().Dialog(dialog); }

    std::vector<std::string> questions;
    int sessionQuestions = 0;
    int sessionAnswer = IDYES;
    int placesDroppedSaid = 0;

private:
    std::mt19937& random_;
};

class EditsKeptRandomTest : public EditsKeptAppTest {
public:
    // The fixture's configuration (EditsKeptFixture.h), device by device.
    void StartOracle()
    {
        oracle = {};
        oracle.sources = {{0, {kKeptVtr, "ON AIR"}}, {1, {kKeptDesk, "ON AIR"}}};
        oracle.destinations = {{0, {1, "LIVE", kKeptPool, kKeptAttribute, true}}};
        oracle.takes[0] = {{0, 0}, {1, 0}};
        nextId = 2;
        kdxNames = {"VTR", "DESK", "MON"};
    }

    // One step at random; what it did goes to the log.
    void Step()
    {
        switch (random() % 16) {
        case 0: case 1: case 2: EditPage(); break;
        case 3: EndPage(); break;
        case 4: case 5: case 6: ListSession(random() % 2 == 0); break;
        case 7: ImportRenaming(); break;
        case 8: case 9: SaveFile(); break;
        case 10: ImportKdxList(random() % 2 == 0); break;
        case 11: SavePage(); break;
        case 12: case 13: TogglePool(); break;
        case 14: ImportBesideADeletedPool(); break;
        default: LeavePage(); break;
        }
    }

    void EditPage()
    {
        ShowPage();
        switch (random() % 4) {
        case 0: {
            const int value = 10 + static_cast<int>(random() % 90);
            if (value == edits.maxInputs || value == oracle.maxInputs)
                return;
            SetMaxInputs(std::to_string(value).c_str());
            edits.maxInputs = value;
            Log("page: Max Inputs " + std::to_string(value));
            break;
        }
        case 1:
            if (frame.levels != 2 || edits.levelDeleted)
                return;
            DeleteLevel(1);
            edits.levelDeleted = true;
            Log("page: level 2 deleted");
            break;
        case 2: {
            const auto source = PickFramed(frame.sources);
            if (!source)
                return;
            if (PageModel().Model().Salvos.RemoveTakesOfDevice(true, frame.sources.at(*source).index) == 0)
                return;
            edits.sourcesDroppedFromSalvos.push_back(*source);
            std::erase_if(edits.addedToSalvo1, [source](const OracleTake& take) { return take.source == *source; });
            Log("page: salvos without the takes of source " + std::to_string(frame.sources.at(*source).index));
            break;
        }
        default: {
            const auto source = PickFramed(frame.sources);
            const auto destination = PickFramed(frame.destinations);
            if (!source || !destination)
                return;
            CSalvoBuffer& salvos = PageModel().Model().Salvos;
            int position = 0;
            while (std::as_const(salvos).GetTake(1, position)->InUse())
                ++position;
            const int from = frame.sources.at(*source).index;
            const int to = frame.destinations.at(*destination).index;
            salvos.SetTake(1, position, {from, to, 1, "XPT"});
            edits.addedToSalvo1.push_back({*source, *destination});
            Log("page: salvo 1 take " + std::to_string(from) + ">" + std::to_string(to));
            break;
        }
        }
    }

    // The pool in the page's Tie Lines editor: deleted, or added again at its index.
    void TogglePool()
    {
        ShowPage();
        // A deletion of the pool a list named anew meanwhile is a question, not a plain edit.
        if (pagePool && poolNamedSinceBase)
            return;
        if (pagePool) {
            DeletePoolInTheTieLines();
            edits.pool = edits.pool > 0 ? 0 : -1;
        } else {
            AddPoolAgainInTheTieLines();
            edits.pool = edits.pool < 0 ? 0 : 1;
            edits.poolMoved = true;
        }
        pagePool = !pagePool;
        Log(pagePool ? "page: POOL added again" : "page: POOL deleted");
    }

    // The page's OK or Cancel; the places it held for a pool the store lacks go with its tab,
    // and are said to go.
    void EndPage()
    {
        if (!pageOpen)
            return;
        ShowPage();
        const int said = answers->placesDroppedSaid;
        bool dropping = false;
        if (random() % 3 == 0) {
            dropping = !basePool && !pagePlaces.empty();
            PressOnPage(kKeptPageCancel);
            Log("page: Cancel");
        } else {
            PressOnPage(kKeptPageOk);
            PageStored();
            dropping = !oracle.poolStored && !pagePlaces.empty();
            Log("page: OK");
        }
        if (dropping != (answers->placesDroppedSaid > said))
            saidWrong = dropping ? "the places held in POOL dropped unsaid" : "said the held places dropped, none were held";
        edits = {};
        pageOpen = pageShown = false;
    }

    void SavePage()
    {
        if (!pageOpen)
            return;
        ShowPage();
        PressOnPage(kKeptPageSave);
        PageStored();
        Log("page: Save");
    }

    // The page's edits stored: the page then holds the stored configuration, and its places in
    // POOL while the pool is missing.
    void PageStored()
    {
        edits.ApplyTo(oracle, pagePlaces);
        edits = {};
        frame = oracle;
        basePool = oracle.poolStored;
        TakeStoredPlaces();
        poolNamedSinceBase = false;
    }
    void TakeStoredPlaces()
    {
        if (pagePool) {
            pagePlaces.clear();
            for (const auto& [id, device] : oracle.destinations)
                if (device.pool == kKeptPool)
                    pagePlaces.insert(id);
        } else {
            std::erase_if(pagePlaces, [this](int id) { return !oracle.destinations.contains(id); });
        }
    }

    void LeavePage()
    {
        if (!pageShown)
            return;
        SelectTab("System");
        pageShown = false;
        Log("page left");
    }

    // File Save: the page's session question answered at random. Yes stores the page's edits;
    // No or Cancel drops them with its edit copy, and the page reads the stored copy when shown
    // again, keeping the places it holds for a pool the store lacks.
    void SaveFile()
    {
        LeavePage();
        const int asked = answers->sessionQuestions;
        ASSERT_TRUE(Document().FileSave());
        if (answers->sessionQuestions == asked) {
            Log("File Save");
        } else if (answers->sessionAnswer == IDYES) {
            Log("File Save, Yes to the session's question");
            PageStored();
        } else {
            Log(answers->sessionAnswer == IDNO ? "File Save, No to the session's question"
                                               : "File Save, the session's question closed");
            edits = {};
        }
    }

    // The pool deleted on the page (when the page has it), then a Datatek import.
    void ImportBesideADeletedPool()
    {
        ShowPage();
        if (pagePool)
            TogglePool();
        ImportRenaming();
    }

    // The Sources (or Destinations) list shown, a few edits made, OK or Cancel.
    void ListSession(bool sources)
    {
        pageShown = false;
        SelectTab(sources ? "Sources" : "Destinations");
        Oracle after = oracle;
        std::map<int, OracleDevice>& devices = sources ? after.sources : after.destinations;
        const std::map<int, OracleDevice> atOpen = devices;
        const int edits = 1 + static_cast<int>(random() % 3);
        for (int i = 0; i < edits; ++i) {
            switch (random() % 5) {
            case 4: {  // a device deleted and another added at its index
                const int id = PickIn(devices);
                const int index = devices.at(id).index;
                Log("list: deleted " + std::to_string(index));
                DeleteInTheList(RowOfIndex(index));
                devices.erase(id);
                AddInTheList(sources, index, devices);
                break;
            }
            case 0: {  // an Index retyped
                const int id = PickIn(devices);
                const int index = FreeIndex(devices);
                RetypeIndex(RowOfIndex(devices.at(id).index), std::to_string(index));
                Log("list: Index " + std::to_string(devices.at(id).index) + " -> " + std::to_string(index));
                devices.at(id).index = index;
                break;
            }
            case 1: {  // a device deleted
                if (devices.size() < 2)
                    break;
                const int id = PickIn(devices);
                Log("list: deleted " + std::to_string(devices.at(id).index));
                DeleteInTheList(RowOfIndex(devices.at(id).index));
                devices.erase(id);
                break;
            }
            case 2: {  // a device added at a free index, the lowest freed one when there is one
                const int index = FreedOrFreeIndex(atOpen, devices);
                AddInTheList(sources, index, devices);
                break;
            }
            default: {  // a Custom Status edit of a device stored with one
                const int id = PickIn(devices);
                if (!atOpen.contains(id) || devices.at(id).status == "none")
                    break;
                const std::string name = "ST" + std::to_string(nextId++);
                SetListStatus(sources, atOpen.at(id).index, name);
                devices.at(id).status = name;
                Log("list: status of " + std::to_string(atOpen.at(id).index) + " " + name);
                break;
            }
            }
        }
        if (random() % 4 == 0) {
            View().OnEditorCancel(sources ? kKeptSourceList : kKeptDestinationList, kKeptController);
            Log("list: Cancel");
            return;
        }
        sources ? ListOk() : DestinationListOk();
        after.DropTakesOfMissingDevices();
        oracle = after;
        Log("list: OK");
    }

    // A Datatek file of every device at its index, one renamed: nothing but the name changes
    // (the import empties the tie pools and attributes).
    void ImportRenaming()
    {
        SelectTab("System");
        pageShown = false;
        const auto stored = Stored();
        const bool renameSource = random() % 2 == 0;
        const int renamed = PickIn(renameSource ? oracle.sources : oracle.destinations);
        const auto lines = [&](const std::map<int, OracleDevice>& devices, const CSrcDestDeviceList& catalogue,
                               bool source) {
            std::string text;
            for (const auto& [id, device] : devices) {
                const bool rename = id == renamed && source == renameSource;
                const std::string name = rename ? "REN" + std::to_string(nextId++)
                                                : conftext::ShownName(catalogue.GetDevice(device.index)->name8);
                text += name + ", 1;" + (source ? "S" : "D") + std::to_string(device.index) + "\n";
            }
            return text;
        };
        ImportDatatek(lines(oracle.destinations, stored->Destinations, false), lines(oracle.sources, stored->Sources, true));
        // Held places go with a destination whose stored pools the import emptied (its change
        // was made to the places as written then); one with none written keeps them.
        if (pageOpen)
            std::erase_if(pagePlaces, [this](int id) {
                const auto found = oracle.destinations.find(id);
                return found != oracle.destinations.end() && (found->second.pool == kKeptPool || found->second.spare);
            });
        for (auto& [id, device] : oracle.destinations) {
            device.pool = device.attribute = -1;
            device.spare = false;
        }
        Log("Datatek import renaming " + std::string(renameSource ? "source " : "destination ")
            + std::to_string((renameSource ? oracle.sources : oracle.destinations).at(renamed).index));
    }

    // A KDX list (coded format) of new names and one the catalogue may list already. The list
    // gives no index: each new name takes the lowest free one, a listed name adds nothing, and
    // no device is renamed, moved or removed, so every row stays where it was.
    void ImportKdxList(bool sources)
    {
        SelectTab("System");
        pageShown = false;
        const auto stored = Stored();
        const CSrcDestDeviceList& catalogue = sources ? stored->Sources : stored->Destinations;
        std::map<int, OracleDevice>& devices = sources ? oracle.sources : oracle.destinations;
        std::vector<std::string> names;
        for (int added = 1 + static_cast<int>(random() % 2); added > 0; --added)
            names.push_back("K" + std::to_string(nextId++));
        const std::string again = kdxNames[random() % kdxNames.size()];
        names.insert(names.begin() + static_cast<long>(random() % (names.size() + 1)), again);
        std::string text = "NAMES:\n";
        std::vector<std::string> listed;
        std::string shown;
        for (const std::string& name : names) {
            text += name + ", 001\n";
            std::string name8 = name;
            CConfNameFormatter::AlignNumber(name8, 8);
            CConfNameFormatter::PadRight(name8, 8);
            if (catalogue.GetDeviceByName(name8) || std::ranges::find(listed, name8) != listed.end())
                continue;
            listed.push_back(name8);
            int index = 0;
            while (Oracle::DeviceAt(devices, index) != -1)
                ++index;
            devices[nextId++] = OracleDevice{index};
            kdxNames.push_back(name);
            shown += " " + name + "@" + std::to_string(index);
        }
        const std::string file = (home.Folder() / (sources ? "kept.psn" : "kept.pdn")).string();
        ASSERT_TRUE(WriteBinaryFile(file, text));
        ImportKdx(file);
        Log(std::string("KDX list of ") + (sources ? "sources " : "destinations ") + again + " and new, added:" + shown);
    }

    // The stored configuration is the oracle's; the page asked nothing.
    ::testing::AssertionResult MatchesOracle()
    {
        const auto stored = Stored();
        std::ostringstream wrong;
        if (!answers->questions.empty())
            wrong << "asked: " << answers->questions.back() << "\n";
        if (!saidWrong.empty())
            wrong << saidWrong << "\n";
        if (stored->GetMaxInputs() != oracle.maxInputs)
            wrong << "Max Inputs " << stored->GetMaxInputs() << ", not " << oracle.maxInputs << "\n";
        if (stored->GetLevelCount() != oracle.levels)
            wrong << stored->GetLevelCount() << " levels, not " << oracle.levels << "\n";
        if ((stored->TiePools.FindPool(kKeptPool) != nullptr) != oracle.poolStored)
            wrong << "POOL " << (oracle.poolStored ? "missing" : "stored") << "\n";
        const auto compare = [&](const std::map<int, OracleDevice>& devices, const CSrcDestDeviceList& catalogue, int table) {
            const char* kind = table == CQX7Editor::kSourceTable ? "source" : "destination";
            if (catalogue.GetDeviceCount() != static_cast<int>(devices.size()))
                wrong << catalogue.GetDeviceCount() << " " << kind << "s, not " << devices.size() << "\n";
            for (const auto& [id, device] : devices) {
                if (!catalogue.GetDevice(device.index))
                    wrong << "no " << kind << " at " << device.index << "\n";
                if (const std::string status = StoredStatus(device.index, table); status != device.status)
                    wrong << "custom status of " << kind << " " << device.index << " '" << status << "', not '"
                          << device.status << "'\n";
                if (table == CQX7Editor::kDestTable
                    && StoredPlaces(*stored, device.index) != ExpectedPlaces(device))
                    wrong << "tie pools and attribute of destination " << device.index << " "
                          << StoredPlaces(*stored, device.index) << ", not " << ExpectedPlaces(device) << "\n";
            }
        };
        compare(oracle.sources, stored->Sources, CQX7Editor::kSourceTable);
        compare(oracle.destinations, stored->Destinations, CQX7Editor::kDestTable);
        for (const int salvo : {0, 1}) {
            std::vector<std::string> takes = StoredTakes(salvo);
            std::ranges::sort(takes);
            if (takes != oracle.TakesAsIndexes(salvo))
                wrong << "salvo " << salvo << " takes " << testing::PrintToString(takes) << ", not "
                      << testing::PrintToString(oracle.TakesAsIndexes(salvo)) << "\n";
        }
        if (wrong.str().empty())
            return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure() << wrong.str() << "after:\n" << log;
    }

    // A destination's stored pools and attribute on level 1: "pools 5 7 attribute 2".
    static std::string StoredPlaces(const CQX7Editor& stored, int destination)
    {
        std::string places = "pools";
        DestTiePool row;
        if (stored.GetDestTiePool(destination, row) == 1)
            for (const int32_t pool : row.values)
                if (pool >= 0)
                    places += " " + std::to_string(pool);
        const int attribute = stored.GetDestAttributes(destination, row) == 1 ? row.values[0] : -1;
        return places + " attribute " + std::to_string(attribute);
    }
    static std::string ExpectedPlaces(const OracleDevice& device)
    {
        std::string places = "pools";
        if (device.pool >= 0)
            places += " " + std::to_string(device.pool);
        if (device.spare)
            places += " " + std::to_string(kKeptSparePool);
        return places + " attribute " + std::to_string(device.attribute);
    }

    void Log(const std::string& step) { log += "  " + step + "\n"; }

    std::mt19937 random;
    std::unique_ptr<RandomAnswers> answers;
    Oracle oracle;
    Oracle frame;  // the devices where the page's own copy has them
    PageEdits edits;
    bool pageOpen = false;
    bool pageShown = false;
    bool pagePool = true;             // the page's model has POOL
    bool basePool = true;             // the stored configuration the page last read or stored has POOL
    std::string saidWrong;            // what the page's close said wrong about its held places
    std::set<int> pagePlaces;         // the destinations in POOL in the page's model
    bool poolNamedSinceBase = false;  // a list gave a destination POOL since the page's base
    int nextId = 0;
    std::vector<std::string> kdxNames;  // names a KDX list may give again
    std::string log;

    void ShowPage()
    {
        if (!pageOpen) {
            Configure(kKeptController);
            frame = oracle;
            pageOpen = true;
            pagePool = basePool = oracle.poolStored;
            pagePlaces.clear();
            TakeStoredPlaces();
            poolNamedSinceBase = false;
        } else if (!pageShown) {
            // A page left without edits kept no edit copy: it reads the stored configuration, and
            // keeps its places in a pool still missing.
            if (!edits.Any()) {
                frame = oracle;
                pagePool = basePool = oracle.poolStored;
                TakeStoredPlaces();
                poolNamedSinceBase = false;
            }
            SelectTab(kKeptController);
        }
        pageShown = true;
    }
    // A device of the page's copy that still exists; none when there is none.
    std::optional<int> PickFramed(const std::map<int, OracleDevice>& devices)
    {
        if (devices.empty())
            return std::nullopt;
        return PickIn(devices);
    }
    int PickIn(const std::map<int, OracleDevice>& devices)
    {
        auto it = devices.begin();
        std::advance(it, static_cast<long>(random() % devices.size()));
        return it->first;
    }
    int FreeIndex(const std::map<int, OracleDevice>& devices)
    {
        for (;;) {
            const int index = static_cast<int>(random() % 40);
            if (Oracle::DeviceAt(devices, index) == -1)
                return index;
        }
    }
    int FreedOrFreeIndex(const std::map<int, OracleDevice>& atOpen, const std::map<int, OracleDevice>& devices)
    {
        for (const auto& [id, device] : atOpen)
            if (!devices.contains(id) && Oracle::DeviceAt(devices, device.index) == -1)
                return device.index;
        return FreeIndex(devices);
    }
    int RowOfIndex(int index)
    {
        for (int row = 0; row < List().List().RowCount(); ++row)
            if (CDeviceListModel::ParseIndex(List().List().Cell(row, CDeviceListModel::kIndexColumn)) == index)
                return row;
        ADD_FAILURE() << "no row of Index " << index;
        return 0;
    }
    void AddInTheList(bool sources, int index, std::map<int, OracleDevice>& devices)
    {
        const int id = nextId++;
        CDeviceListModel::RowValues added;
        added.name8 = added.name4 = "N" + std::to_string(id);
        added.indexText = std::to_string(index);
        added.levels.fill(-1);
        OracleDevice device{index};
        // No pool for a new destination while POOL is missing or the page holds it deleted: the
        // list would name a pool the page's deletion takes away (a question), or one the store lacks.
        const bool poolThere = oracle.poolStored && !(pageOpen && edits.pool < 0);
        if (sources) {
            List().List().AddRow(added, false);
        } else {
            std::array<int32_t, 16> pools = DeviceDefinition::Unset();
            std::array<int32_t, 16> attributes = DeviceDefinition::Unset();
            if (random() % 2 && poolThere) {
                device.pool = pools[0] = kKeptPool;
                poolNamedSinceBase = poolNamedSinceBase || pageOpen;
            }
            if (random() % 2)
                device.attribute = attributes[0] = 1 + static_cast<int>(random() % 9);
            List().AddDestinationRow(added, pools, attributes);
        }
        devices[id] = device;
        Log("list: added " + added.name8 + " at " + std::to_string(index) + " pool " + std::to_string(device.pool)
            + " attribute " + std::to_string(device.attribute));
    }
    void SetListStatus(bool sources, int storedIndex, const std::string& name)
    {
        for (CustomStatus& row : sources ? List().Model().SrcCustomStatus : List().Model().DstCustomStatus)
            if (row.rowIndex != -1 && row.deviceIndex == storedIndex)
                row.names8[0] = name;
    }
};

TEST_F(EditsKeptRandomTest, EverySequenceKeepsWhatEachPersonEdited)
{
    // Each sequence on the fixture's document as it was saved, the seeds in a row.
    const auto start = std::chrono::steady_clock::now();
    AddSparePoolForMon();
    const std::string saved = StoredBytes(kKeptController);
    int steps = 0;
    int failed = 0;
    for (int sequence = 0; sequence < kRandomSequences; ++sequence) {
        SCOPED_TRACE("sequence " + std::to_string(sequence));
        random.seed(kRandomSeed + static_cast<unsigned>(sequence));
        answers = std::make_unique<RandomAnswers>(random);
        Prompt* previous = InstallPrompt(answers.get());
        ASSERT_EQ(Document().Store.WriteDeviceData(kKeptController, saved), 1);
        StartOracle();
        edits = {};
        log.clear();
        saidWrong.clear();
        // A sequence ends at its first difference; the next one starts afresh.
        bool same = true;
        for (int step = 0; step <= kRandomSteps && same; ++step, ++steps) {
            if (step < kRandomSteps)
                Step();
            else
                EndPage();
            const ::testing::AssertionResult matches = MatchesOracle();
            EXPECT_TRUE(matches);
            same = matches;
        }
        failed += same ? 0 : 1;
        // The next sequence starts with no tab of the controller.
        if (pageOpen) {
            ShowPage();
            PressOnPage(kKeptPageCancel);
            pageOpen = pageShown = false;
        }
        InstallPrompt(previous);
        // Every prompt a sequence expected came; a sequence that went wrong may leave some.
        if (same) {
            EXPECT_EQ(Prompts().PendingAnswers(), 0u) << log;
        }
        Prompts().Reset();
    }
    const auto took = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start);
    std::printf("seed %u: %d sequences, %d steps, %d sequences differing from the oracle, %lld ms\n", kRandomSeed,
                kRandomSequences, steps, failed, static_cast<long long>(took.count()));
}

}  // namespace
}  // namespace velk::test
