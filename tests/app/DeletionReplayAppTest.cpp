// The deletion replay in the running program, over seeded documents of every panel family: keys,
// keypad groups, pages, sections, default destinations and exclude rows naming sources and
// destinations, the deleted ones among them or not, and a stored copy that is no panel file. The
// replay that passes over the panels the deletions cannot reach leaves every stored byte as the
// replay that loads every panel does, loads no editor for those it passes over, and stores the
// panels it changes in one commit of the store. It finds them through what the program keeps of
// the panels' stored configurations: it reads none that was kept from the stored bytes, and
// every one stored again behind what was kept.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "PanelProgramTest.h"
#include "app/PanelFamilies.h"
#include "model/EditMessage.h"
#include "model/ModelNames.h"
#include "panels/PanelTestData.h"
#include "panels/framework/PanelFileReader.h"
#include "panels/framework/PanelKeys.h"
#include "panels/framework/PanelNameIndex.h"
#include "panels/mkp_keypad/MkpKeypadEditor.h"
#include "panels/mkp_keypad/MkpUmdEditor.h"
#include "panels/mkp_small/MkpSmallEditor.h"
#include "panels/mkp_template/Mkp64Editor.h"
#include "panels/mkp_template/Mkp64Keys.h"
#include "panels/mkp_template/MkpLevelKeyEditor.h"
#include "panels/mkp_template/MkpTemplateEditor.h"
#include "panels/rlp_vdp/CVdpEditor.h"
#include "panels/rlp_vdp/RlpFamilyEditor.h"
#include "platform/Format.h"
#include "platform/Paths.h"
#include "platform/TextFile.h"
#include "support/ScriptedPrompt.h"

namespace velk::test {
namespace {

using Drag = DeviceDrag::Kind;
using Stored = std::map<std::string, std::string>;

// The catalogue: per side four groups of devices (the last holding one device only) and two
// devices of no group, whose group form is their name without its number.
struct Side {
    const char* groups[4];
    const char* ungrouped;
    // Group ids run through both sides: sources take 0 to 3 and destinations 4 to 7.
    int firstGroupId;
};
constexpr Side kSources{{"CAM", "VTR", "SRV", "LONE"}, "MIC", 0};
constexpr Side kDestinations{{"MON", "REC", "TX", "SOLO"}, "AUX", 4};
constexpr int kPerGroup = 4;

// The position in this list is the device's index in the catalogue, on which StoreCatalogue and
// IndexOf both rely. Three groups of four fill 0 to 12 exclusive, the single device of the last
// group has 12, and the two without a group have 13 and 14; for the sources, "VTR 1" is 4 and
// "LONE 1" is 12.
std::vector<std::string> DeviceNames(const Side& side)
{
    std::vector<std::string> names;
    for (int group = 0; group < 4; ++group)
        for (int i = 1; i <= (group == 3 ? 1 : kPerGroup); ++i)
            names.push_back(Format("%s %d", side.groups[group], i));
    names.push_back(std::string(side.ungrouped) + " 1");
    names.push_back(std::string(side.ungrouped) + " 2");
    return names;
}

// The panels of the document: every panel model, some twice.
std::vector<std::string> PanelModels()
{
    std::vector<std::string> models;
    for (const CModelNames::Row& row : CModelNames::Rows())
        if (CModelNames::IsPanelModel(row.model))
            models.emplace_back(row.model);
    // A second panel of the same model draws its own random filling, so the two normally differ in
    // what they name.
    for (const char* again : {"RLP-SD16", "VDP-1610", "MKP-64", "MKPMMA", "MKP-XY"})
        models.emplace_back(again);
    return models;
}
// Serves both as the device's name and as the text searched for in the program log, so it must not
// occur there for another reason.
constexpr const char* kJunk = "JUNK";

struct ReplayCase {
    const char* name;
    unsigned seed;
    std::vector<std::string> sources;       // deleted
    std::vector<std::string> destinations;  // deleted
    bool named;                             // whether the panels' keys may name the deleted devices
    // The panels were kept first as others (of the same models, naming no deleted device) and
    // stored as they are behind what was kept.
    bool storedBehind = false;
};

// GoogleTest finds this function by argument lookup and uses it to print the parameter; without
// it, a failure would show the struct as raw bytes.
void PrintTo(const ReplayCase& test, std::ostream* out)
{
    *out << test.name;
}

// Builds the document the replay works on: StoreCatalogue writes the controller, MakePanel fills
// and stores one panel, and ReadPanels and Restore copy the stored bytes of the panels listed in
// panels_ out and back. A panel has to be entered in panels_ by the test itself, or ReadPanels
// does not see it.
class DeletionReplayAppTest : public PanelProgramTest, public ::testing::WithParamInterface<ReplayCase> {
protected:
    void SetUp() override
    {
        // A fatal assertion only leaves the function it stands in, so calls to helpers that assert
        // are wrapped in this check to stop the caller too.
        ASSERT_NO_FATAL_FAILURE(OpenProgram("replay.vlk"));
        Prompts().Reset();
    }

    CTsxDataStore& Store() { return Document().Store; }

    // The controller's catalogue without the devices given.
    void StoreCatalogue(const std::vector<std::string>& goneSources, const std::vector<std::string>& goneDestinations)
    {
        // The catalogue is filled in a new editor and stored over the former one, so calling this
        // again with more names gone has the same effect as deleting them in the list.
        CQX7Editor controller(Document().GetEditorContext());
        for (const Side* side : {&kSources, &kDestinations}) {
            CSrcDestDeviceList& list = side == &kSources ? controller.Sources : controller.Destinations;
            const std::vector<std::string>& gone = side == &kSources ? goneSources : goneDestinations;
            for (int group = 0; group < 4; ++group) {
                // Every group keeps its name and id, even when its only device is gone.
                ASSERT_GE(controller.SetGroupName({side->firstGroupId + group, side->groups[group], -1}), 0);
                ASSERT_GE(controller.SetGroupName4({side->firstGroupId + group, std::string(side->groups[group], 1), -1}), 0);
            }
            const std::vector<std::string> names = DeviceNames(*side);
            for (int index = 0; index < static_cast<int>(names.size()); ++index) {
                // A deleted device leaves a gap: the others keep their index, so keys that refer
                // to them by index stay right.
                if (std::find(gone.begin(), gone.end(), names[index]) != gone.end())
                    continue;
                // The first 13 devices have a group: index 5 gives 5 / 4 = 1, index 12 gives 3,
                // and the side's first id is added, so destination 12 is in group 7. Indexes 13
                // and 14 get -1, no group.
                const int group = index < 3 * kPerGroup + 1 ? side->firstGroupId + std::min(index / kPerGroup, 3) : -1;
                ASSERT_NO_FATAL_FAILURE(AddGroupedDevice(list, index, names[index], names[index].substr(0, 4),
                                                         group, {1, 2}));
            }
        }
        // The controller is created by the first call only; the later call for the deletion finds
        // it there and stores over it.
        if (Store().FindDeviceIndex("QX7") < 0) {
            ASSERT_NE(Store().CreateDeviceWithModel("QX7", 1, 1, "QX7-REV-02"), 0);
        }
        ASSERT_EQ(controller.SaveToDataStore("QX7"), 1);
    }

    // A device of the side at random; the deleted ones only when the case lets panels name them.
    std::string Pick(const Side& side, const std::vector<std::string>& deleted, bool named)
    {
        const std::vector<std::string> names = DeviceNames(side);
        // Draws again until the name is allowed. This ends because a case deletes at most two of a
        // side's fifteen devices. The number of draws varies, but the seed makes it repeatable.
        for (;;) {
            const std::string& name = names[random_() % names.size()];
            if (named || std::find(deleted.begin(), deleted.end(), name) == deleted.end())
                return name;
        }
    }
    // Gives the catalogue index for keys that store a number instead of a name. It expects a name
    // from DeviceNames; another would give 15, one past the last.
    int IndexOf(const Side& side, const std::string& name)
    {
        const std::vector<std::string> names = DeviceNames(side);
        return static_cast<int>(std::find(names.begin(), names.end(), name) - names.begin());
    }
    bool Chance(int percent) { return static_cast<int>(random_() % 100) < percent; }

    // One panel of the model, filled at random as a person would fill it, and stored.
    void MakePanel(const std::string& name, const std::string& model, const ReplayCase& test)
    {
        // The editor's class decides how the panel is filled: the first cast below that succeeds
        // picks the branch. Drops go through the editor where it offers them; elsewhere the key
        // table is set directly.
        std::unique_ptr<CRlpEditor> editor = MakeEditor(model);
        ASSERT_NE(editor, nullptr);
        ASSERT_EQ(editor->CreatePanelDevice(name, model), 1) << name;
        ASSERT_EQ(editor->LoadDevice(name, CRlpEditor::kLoadStored), 1) << name;
        // Each call draws anew, so two calls in one statement may give different devices or the
        // same one twice.
        const auto source = [&] { return Pick(kSources, test.sources, test.named); };
        const auto destination = [&] { return Pick(kDestinations, test.destinations, test.named); };
        const auto sourceIndex = [&] { return IndexOf(kSources, source()); };
        const auto destinationIndex = [&] { return IndexOf(kDestinations, destination()); };
        CButtonList& keys = editor->GetButtons();

        if (auto* rlp = dynamic_cast<CRlpFamilyEditor*>(editor.get())) {
            for (int key = 0; key < keys.GetButtonCount(); ++key) {
                // Skipped keys stay as the new panel has them, so filled and untouched keys are
                // mixed.
                if (!Chance(60))
                    continue;
                switch (rlp->GetKeyRole(key)) {
                case RlpKeyRole::Keypad:
                    // A keypad key is given a source and a destination in turn, while the direct
                    // and half keys take devices of one side.
                    rlp->DropOnKey({Drag::Sources, {source()}}, key);
                    rlp->DropOnKey({Drag::Destinations, {destination()}}, key);
                    break;
                case RlpKeyRole::SourceDirect: rlp->DropOnKey({Drag::Sources, {source()}}, key); break;
                case RlpKeyRole::SourceHalves:
                    rlp->DropOnKey({Drag::Sources, {source()}}, key);
                    // The extra argument sends the drop to the other half of the key; destination
                    // halves are filled by one drag with two names instead.
                    rlp->DropOnKey({Drag::Sources, {source()}}, key, true);
                    break;
                case RlpKeyRole::DestHalves: rlp->DropOnKey({Drag::Destinations, {destination(), destination()}}, key); break;
                default: break;
                }
            }
            if (rlp->GetRlpModel().defaultDestination && Chance(70))
                rlp->DropOnDefaultDestination({Drag::Destinations, {destination()}});
        } else if (auto* vdp = dynamic_cast<CVdpEditor*>(editor.get())) {
            for (const auto& [grid, kind] : {std::pair{VdpGrid::Sources, Drag::Sources},
                                             std::pair{VdpGrid::Destinations, Drag::Destinations},
                                             std::pair{VdpGrid::SourceGroups, Drag::Sources},
                                             std::pair{VdpGrid::DestGroups, Drag::Destinations}}) {
                // Six names are dropped at a place from 1 to 4, so the filled part of the grid
                // shifts from panel to panel. The group grids are given device names as well.
                DeviceDrag drag{kind, {}};
                for (int row = 0; row < 6; ++row)
                    drag.names.push_back(kind == Drag::Sources ? source() : destination());
                vdp->DropOnGrid(grid, 1 + static_cast<int>(random_() % 4), drag);
            }
        } else if (auto* keypad = dynamic_cast<CMkpKeypadEditor*>(editor.get())) {
            // Entries 3 to 6 become one key of each kind, so every keypad panel names devices by
            // index in all four ways. Only the two pair kinds get a lower device.
            const int groups[4] = {kSourceKey, kSourcePairKey, kDestinationKey, kDestinationPairKey};
            for (int k = 0; k < 4; ++k) {
                const bool sources = groups[k] == kSourceKey || groups[k] == kSourcePairKey;
                keys.SetFunctionGroup(3 + k, groups[k]);
                keys.SetFunctionNumber(3 + k, 3 + k);
                keys.SetUpperDevice(3 + k, sources ? sourceIndex() : destinationIndex());
                if (groups[k] != kSourceKey && groups[k] != kDestinationKey)
                    keys.SetLowerDevice(3 + k, sources ? sourceIndex() : destinationIndex());
            }
            const int first = keypad->GetFamilyRow().FirstUnitKey();
            for (int unit = 0; unit < keypad->GetFamilyRow().unitKeys; ++unit) {
                if (Chance(50))
                    continue;
                // Unit keys carry group names as labels, not device indexes. This is the way of
                // naming that the group text of a queued deletion is meant for.
                keys.SetLabel(first + unit, 1, kSources.groups[random_() % 4]);
                keys.SetLabel(first + unit, 2, kDestinations.groups[random_() % 4]);
            }
            keypad->DropOnPages(kSourceKey, 1, {source(), source(), source()});
            keypad->DropOnPages(kDestinationKey, 1, {destination(), destination()});
        } else if (auto* umd = dynamic_cast<CMkpUmdEditor*>(editor.get())) {
            for (int slot = 0; slot < 3; ++slot)
                umd->DropOnSection(slot, {Drag::Destinations, {destination()}});
        } else if (auto* level = dynamic_cast<CMkpLevelKeyEditor*>(editor.get())) {
            for (int key = 0; key < keys.GetButtonCount(); ++key) {
                const int group = keys.GetFunctionGroup(key);
                // The keys' functions stay as the panel has them; only keys that already take a
                // source, a source pair or a destination pair are given devices.
                if (!Chance(50) || (group != kSourceKey && group != kSourcePairKey && group != kDestinationPairKey))
                    continue;
                keys.SetUpperDevice(key, group == kDestinationPairKey ? destinationIndex() : sourceIndex());
                if (group != kSourceKey)
                    keys.SetLowerDevice(key, group == kDestinationPairKey ? destinationIndex() : sourceIndex());
            }
            if (Chance(50))
                level->SetDefaultDestination(destinationIndex());
        } else if (auto* modules = dynamic_cast<CMkp64Editor*>(editor.get())) {
            constexpr int kGroups[] = {kSourceKey, kSourcePairKey, kDestinationKey, kDestinationPairKey};
            for (int e = 0; e < modules->GetShownEntries(); ++e) {
                if (!Chance(40))
                    continue;
                // One key in about two and a half gets a random function. Single keys have their
                // lower device set to -1 explicitly, so nothing is left from the earlier function.
                const int group = kGroups[random_() % 4];
                const bool sources = group == kSourceKey || group == kSourcePairKey;
                keys.SetFunctionGroup(e, group);
                keys.SetFunctionNumber(e, mkp64::KeyPosition(e) - 1);
                keys.SetUpperDevice(e, sources ? sourceIndex() : destinationIndex());
                keys.SetLowerDevice(e, group == kSourcePairKey || group == kDestinationPairKey
                                           ? (sources ? sourceIndex() : destinationIndex())
                                           : -1);
            }
            if (Chance(50))
                modules->DropOnDefaultDestination(destination());
        } else if (auto* templated = dynamic_cast<CMkpTemplateEditor*>(editor.get())) {
            for (int key = 0; key < CMkpTemplateEditor::kKeys; ++key) {
                if (!Chance(50))
                    continue;
                // The first twelve keys become source pairs and the rest destination pairs; the
                // entries behind the keys hold an auxiliary source instead.
                const bool sources = key < 12;
                keys.SetFunctionGroup(key, sources ? kSourcePairKey : kDestinationPairKey);
                keys.SetFunctionNumber(key, key);
                keys.SetUpperDevice(key, sources ? sourceIndex() : destinationIndex());
                keys.SetLowerDevice(key, sources ? sourceIndex() : destinationIndex());
            }
            for (int entry = CMkpTemplateEditor::kKeys; entry < templated->GetEntryCount(); ++entry)
                if (Chance(50))
                    keys.SetAuxDevice(entry, sourceIndex());
        } else if (auto* small = dynamic_cast<CMkpSmallEditor*>(editor.get())) {
            // Counts the labelled unit keys so that a panel gets no more than four of them; source
            // and destination keys do not count towards this.
            int deviceKeys = 0;
            for (int entry = 0; entry < keys.GetButtonCount(); ++entry) {
                const int group = keys.GetFunctionGroup(entry);
                if ((group == kSourceKey || group == kDestinationKey) && Chance(60)) {
                    keys.SetUpperDevice(entry, group == kSourceKey ? sourceIndex() : destinationIndex());
                } else if (group == kUnitKey && deviceKeys < 4 && Chance(60)) {
                    keys.SetUpperLabel(entry, kSources.groups[random_() % 4]);
                    keys.SetLowerLabel(entry, kDestinations.groups[random_() % 4]);
                    ++deviceKeys;
                }
            }
            if (Chance(50))
                small->SetDefaultDestination(destinationIndex());
        } else {
            // A panel model whose editor has no branch here fails the test, so a new family cannot
            // pass without being filled.
            ADD_FAILURE() << "no filling for " << model;
        }
        // Exclude rows: devices, their group forms and names no device has.
        for (CAuxGridTable* list : {&editor->GetSourceExcludeList(), &editor->GetDestExcludeList()}) {
            const bool sources = list == &editor->GetSourceExcludeList();
            for (int row = 1; row <= 4; ++row) {
                // Each row gets a device in 40 percent of cases, a name no device has in 18 (30 of
                // the remaining 60), a group form in about 13, and stays untouched in about 29.
                if (Chance(40))
                    list->SetValue(row, 1, sources ? source() : destination());
                else if (Chance(30))
                    list->SetValue(row, 1, Format("GONE %d", row));
                else if (Chance(30))
                    list->SetValue(row, 1, sources ? kSources.groups[random_() % 4] : kDestinations.groups[random_() % 4]);
            }
        }
        ASSERT_EQ(editor->StoreToDataStore(name), 1) << name;
    }

    Stored ReadPanels()
    {
        // Reads the bytes from the store without loading an editor, so reading neither changes a
        // panel nor writes about it in the program log.
        Stored stored;
        for (const auto& [name, model] : panels_)
            EXPECT_EQ(Store().ReadDeviceData(name, stored[name]), 1) << name;
        return stored;
    }
    void Restore(const Stored& stored)
    {
        // Writes the bytes back as they are. While the store's watcher is set, it can learn of
        // these writes, which is why the test takes it away where a write must go unnoticed.
        for (const auto& [name, bytes] : stored)
            ASSERT_EQ(Store().WriteDeviceData(name, bytes), 1) << name;
    }
    // A missing log reads as empty, which is the state after ClearLog when nothing has been logged
    // since.
    std::string Log() { return ReadTextFile(home.ProgramFolder() / "velk.log").value_or(""); }
    void ClearLog() { std::filesystem::remove(home.ProgramFolder() / "velk.log"); }

    // Seeded once per case in the test body; adding or moving a draw changes the documents that
    // all later draws produce.
    std::mt19937 random_;
    std::map<std::string, std::string> panels_;  // name, model
};

// Runs the same deletions twice from the same stored bytes, first passing over the unreached
// panels and then loading every panel, and compares the results byte by byte. The second run is
// the yardstick: the test does not say itself what a panel should look like after a deletion.
TEST_P(DeletionReplayAppTest, PassingOverTheUnreachedPanelsStoresWhatTheWholeReplayStores)
{
    const ReplayCase& test = GetParam();
    random_.seed(test.seed);
    // The panels are filled against the full catalogue, so their keys can name devices that are
    // deleted later.
    ASSERT_NO_FATAL_FAILURE(StoreCatalogue({}, {}));
    const std::vector<std::string> models = PanelModels();
    for (size_t p = 0; p < models.size(); ++p) {
        const std::string name = Format("P %02zu", p);
        panels_[name] = models[p];
        ASSERT_NO_FATAL_FAILURE(MakePanel(name, models[p], test));
    }
    CPanelNameIndex& index = *startup->PanelNames();
    if (test.storedBehind) {
        // What is kept comes from the others' bytes; then each panel's own are stored again by a
        // writer that does not tell.
        const Stored own = ReadPanels();
        ReplayCase others = test;
        // With named off, Pick leaves out the deleted devices, so these panels name none of them.
        // A replay relying on what was kept from them would miss the deletions in the panels' own
        // bytes.
        others.named = false;
        for (size_t p = 0; p < models.size(); ++p) {
            panels_[Format("Q %02zu", p)] = models[p];
            ASSERT_NO_FATAL_FAILURE(MakePanel(Format("Q %02zu", p), models[p], others));
        }
        for (size_t p = 0; p < models.size(); ++p) {
            // The other panel's bytes are written under this panel's name with the watcher still
            // set, so what is kept for "P 00" comes from "Q 00".
            std::string bytes;
            ASSERT_EQ(Store().ReadDeviceData(Format("Q %02zu", p), bytes), 1);
            ASSERT_EQ(Store().WriteDeviceData(Format("P %02zu", p), bytes), 1);
        }
        // The index works in the background; only when it is idle is it certain that the others'
        // bytes are what it keeps.
        index.WaitUntilIdle();
        for (size_t p = 0; p < models.size(); ++p)
            ASSERT_TRUE(index.Keeps(Format("P %02zu", p)));
        // Without the watcher, the store tells no one that the panels get their own bytes back. It
        // is set again afterwards, so that the writes that follow are noticed as usual.
        Store().SetPanelTextWatcher(nullptr);
        ASSERT_NO_FATAL_FAILURE(Restore(own));
        Store().SetPanelTextWatcher(startup->PanelNames());
    }
    // A stored copy that is no panel file and names no device: a panel loaded for the replay
    // refuses it in the program log.
    ASSERT_EQ(MakeEditor("RLP-32")->CreatePanelDevice(kJunk, "RLP-32"), 1);
    panels_[kJunk] = "RLP-32";
    ASSERT_EQ(Store().WriteDeviceData(kJunk, "[ITEM 1] value=7; [ITEM 2] value=14;\r\n"), 1);

    // The list's OK: the catalogue without the deleted devices, then the replay of the queue,
    // each deletion with the group a keypad names the device by, as the list queues it.
    std::map<std::string, std::string> groups;
    {
        // The groups are worked out from the full catalogue, because the deleted devices are no
        // longer in the one stored below.
        const std::shared_ptr<const CQX7Editor> stored = CQX7Editor(Document().GetEditorContext()).SharedStoredModel("QX7");
        ASSERT_NE(stored, nullptr);
        for (const auto& [names, list] : {std::pair{&test.sources, &stored->Sources},
                                          std::pair{&test.destinations, &stored->Destinations}}) {
            for (const std::string& name : *names) {
                const CSrcDestDeviceDef* device = nullptr;
                // Goes through the slots and compares trimmed names, since the stored
                // eight-character name may be padded; a slot can be empty.
                for (int slot = 0; slot < list->GetSize() && !device; ++slot)
                    if (const CSrcDestDeviceDef* at = list->GetDeviceAtSlot(slot); at && TrimBlanks(at->name8) == name)
                        device = at;
                ASSERT_NE(device, nullptr) << name;
                // Starts from the device's own name, which GetGroupPrefix turns into the group
                // form, so "CAM 2" is queued with "CAM".
                std::string group = device->name8;
                stored->GetGroupPrefix(device->group, group, 0);
                groups[name] = TrimBlanks(group);
            }
        }
    }
    ASSERT_NO_FATAL_FAILURE(StoreCatalogue(test.sources, test.destinations));
    // Taken after the catalogue has been stored without the devices, so both replays start from
    // the same bytes and the same catalogue.
    const Stored before = ReadPanels();
    // Queues the deletions, runs one replay and returns how many commits and index reads it took.
    // Sources are queued before destinations in both modes, so the order cannot cause a
    // difference.
    const auto replay = [&](bool everyPanel) {
        for (const auto& [names, kind] : {std::pair{&test.sources, CEditMessageQueues::kSourceDeleted},
                                          std::pair{&test.destinations, CEditMessageQueues::kDestinationDeleted}}) {
            for (const std::string& name : *names) {
                edit_message deletion;
                deletion.kind = kind;
                deletion.name = name;
                deletion.text = groups.at(name);
                Store().QueueEditMessage(1, deletion);
            }
        }
        Store().SetReplayEveryPanel(everyPanel);
        ClearLog();
        // Background reads still under way would otherwise be counted as reads of the replay.
        index.WaitUntilIdle();
        const uint64_t commits = Store().CommitCount();
        const uint64_t reads = index.Reads();
        Store().ApplyEditMessagesToPanels();
        // The queue is emptied so that the second run holds each deletion once and not twice.
        Store().ClearEditMessages(1);
        Store().SetReplayEveryPanel(false);
        return std::pair{Store().CommitCount() - commits, index.Reads() - reads};
    };

    // The passing-over replay has to come first: restoring the panels writes them with the watcher
    // set, and that would end the state in which the index is behind the stored bytes.
    const auto [commits, reads] = replay(false);
    const Stored passingOver = ReadPanels();
    // Read now because the next replay clears the log.
    const bool junkRead = Log().find(kJunk) != std::string::npos;
    ASSERT_NO_FATAL_FAILURE(Restore(before));
    replay(true);
    const Stored whole = ReadPanels();
    // Shows that a loaded unreadable panel does appear in the log, without which its absence after
    // the first replay would prove nothing.
    EXPECT_TRUE(Log().find(kJunk) != std::string::npos) << "the whole replay loads every panel";

    int changed = 0;
    for (const auto& [name, bytes] : whole) {
        // Compared inside EXPECT_TRUE so that a failure names the panel and its model instead of
        // printing whole panel files.
        EXPECT_TRUE(passingOver.at(name) == bytes) << name << " (" << panels_[name] << ")";
        changed += bytes != before.at(name) ? 1 : 0;
    }
    EXPECT_FALSE(junkRead) << "a panel the deletions cannot reach is loaded into no editor";
    // However many panels change, they share one commit; a replay that changes nothing makes none.
    EXPECT_EQ(commits, changed > 0 ? 1u : 0u) << changed << " panels changed";
    // In the stored-behind case each "P" panel is read exactly once. The "Q" panels and the
    // unreadable one were written with the watcher set, so what is kept of them is current and
    // they add no read.
    EXPECT_EQ(reads, test.storedBehind ? models.size() : 0u) << "the panels' stored bytes read to find what they name";
}

// Each case has its own seed and so its own document. "TheLastOfItsGroups" takes the only device
// of a group on both sides, which leaves the group without devices. The case name becomes part of
// the test's name, so it must be unique and made of letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(
    Documents, DeletionReplayAppTest,
    ::testing::Values(ReplayCase{"OneSourceNamedBySome", 11, {"CAM 2"}, {}, true},
                      ReplayCase{"SourcesAndDestinations", 12, {"VTR 1", "MIC 2"}, {"MON 3", "AUX 1"}, true},
                      ReplayCase{"TheLastOfItsGroups", 13, {"LONE 1"}, {"SOLO 1"}, true},
                      ReplayCase{"NamedByNoPanel", 14, {"SRV 4"}, {"REC 2"}, false},
                      ReplayCase{"AnotherDocument", 15, {"CAM 1", "LONE 1"}, {"TX 4"}, true},
                      ReplayCase{"StoredBehindWhatWasKept", 16, {"CAM 3", "LONE 1"}, {"MON 1"}, true, true}),
    [](const ::testing::TestParamInfo<ReplayCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace velk::test
