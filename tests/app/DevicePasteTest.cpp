// Copy and paste of panel configurations on a real store with the MKP test configuration: the
// two editors of the copied model, the accepted targets, the identity fields the target keeps,
// and Paste Sources bounded by both panels' entries.
#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "app/views/DevicePaste.h"
#include "panels/mkp_common/MkpStoreFixture.h"
#include "panels/mkp_keypad/MkpKeypadEditor.h"
#include "panels/mkp_template/MkpTemplateEditor.h"
#include "support/ModelListCheck.h"

namespace velk::test {
namespace {

using DragKind = DeviceDrag::Kind;

using Result = CDevicePaste::Result;
using Strings = std::vector<std::string>;

// The six identity lines of a panel file, and the file without them.
constexpr const char* kIdentityLabels[] = {"FILE_FORMAT:", "CUSTOMER_NAME:", "SYSTEM_NAME:",
                                           "FILE_DATE:",   "FILE_REVISION:", "ZLNK_NODE_ID:"};
bool IsIdentityLine(const std::string& line)
{
    for (const char* label : kIdentityLabels)
        if (line.starts_with(label))
            return true;
    return false;
}
std::string Identity(const std::string& file)
{
    std::istringstream in(file);
    std::string line, lines;
    while (std::getline(in, line))
        if (IsIdentityLine(line))
            lines += line + "\n";
    return lines;
}
std::string Body(const std::string& file)
{
    std::istringstream in(file);
    std::string line, lines;
    while (std::getline(in, line))
        if (!IsIdentityLine(line))
            lines += line + "\n";
    return lines;
}

class DevicePasteTest : public MkpStoreFixture {
protected:
    void SetUp() override
    {
        MkpStoreFixture::SetUp();
        paste = std::make_unique<CDevicePaste>(store, PanelEditorMaker(Context()));
        CRlpEditor::SetPaneMode(CRlpEditor::PaneMode::PanelKeys);
    }
    void TearDown() override { CRlpEditor::SetPaneMode(CRlpEditor::PaneMode::SourceList); }

    std::unique_ptr<CRlpEditor> Editor(const std::string& model)
    {
        auto editor = PanelEditorMaker(Context())(*CModelNames::Find(model));
        EXPECT_NE(editor, nullptr) << model;
        if (editor)
            editor->SelectModel(model);
        return editor;
    }
    // A listed panel of the model opened on its stored copy.
    std::unique_ptr<CRlpEditor> Open(const std::string& name, const std::string& model, int nodeId = 0)
    {
        if (!Listed(name))
            AddPanel(name, model, nodeId);
        auto editor = Editor(model);
        EXPECT_EQ(editor->LoadDevice(name, CRlpEditor::kLoadStored), 1) << name;
        return editor;
    }
    // A panel stored with identity fields of its own; filled: a changed level map and a source
    // and a destination double-clicked in the panes (each family puts them where its walk goes).
    void StorePanel(const std::string& name, const std::string& model, int nodeId, const std::string& customer,
                    bool filled)
    {
        auto editor = Open(name, model, nodeId);
        if (filled) {
            editor->GetLevelMap()[2] = 7;
            editor->OnSourceDblClk("CAM1    ");
            editor->OnDestinationDblClk("MON    1");
        }
        editor->GetHeader().customerName = customer;
        editor->GetHeader().fileFormat = filled ? "01.07" : "00.09";
        editor->GetHeader().fileRevision = filled ? "5" : "2";
        ASSERT_EQ(editor->StoreToDataStore(name), 1);
    }

    std::unique_ptr<CDevicePaste> paste;
};

// Every family's paste onto a panel of its model: the target's file is the copied panel's but
// for the six identity fields, which stay the target's; the copied panel is left as it was.
TEST_F(DevicePasteTest, PasteCopiesAllButTheTargetsIdentity)
{
    const char* models[] = {"RLP-32", "RLP-2",  "RLP-SD16", "VDP-1600", "JD-4",   "MKP-MX", "MKP-1",
                            "MKP-36", "MKP-72", "MKP-48",   "MKP-32",   "MKPDTA", "MKPMMA", "MKPUMD"};
    int panel = 0;
    for (const std::string model : models) {
        SCOPED_TRACE(model);
        const std::string copied = "A" + std::to_string(++panel);
        const std::string target = "B" + std::to_string(panel);
        StorePanel(copied, model, 11, "CUSTOMER A", true);
        StorePanel(target, model, 22, "CUSTOMER B", false);
        const std::string copiedFile = Read(copied);
        const std::string targetFile = Read(target);
        ASSERT_NE(Body(copiedFile), Body(targetFile)) << "the two panels differ";
        ASSERT_NE(Identity(copiedFile), Identity(targetFile));

        EXPECT_EQ(paste->PasteDevice(copied, target), Result::Done);
        const std::string pasted = Read(target);
        EXPECT_EQ(Body(pasted), Body(copiedFile));
        EXPECT_EQ(Identity(pasted), Identity(targetFile));
        EXPECT_EQ(Read(copied), copiedFile);
        EXPECT_EQ(store.GetDeviceModel(target), model);
        EXPECT_EQ(store.GetDeviceNodeId(target), 22);
    }
    EXPECT_EQ(Prompts().Texts(), Strings{});
}

// Models that share a configuration take each other's; every other pair is refused and the
// target's stored copy stays as it was; a model outside the table has no rule.
TEST_F(DevicePasteTest, OnlyAcceptedTargetsTakeAPaste)
{
    struct Case {
        const char* copied;
        const char* target;
        Result result;
    };
    const Case cases[] = {
        {"MKP-36", "MKP-36-2", Result::Done},  {"MKP-72-2", "MKP-72", Result::Done},
        {"VDP-1600", "VDP-1610", Result::Refused}, {"MKP-48", "MKP-32", Result::Refused},
        {"RLP-32", "RLP-2", Result::Refused},  {"MKPDTA", "MKPDTB", Result::Refused},
        {"MKP-36", "MKP-72", Result::Refused},
    };
    int panel = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.copied) + " onto " + c.target);
        const std::string copied = "C" + std::to_string(++panel);
        const std::string target = "T" + std::to_string(panel);
        StorePanel(copied, c.copied, 11, "CUSTOMER A", true);
        StorePanel(target, c.target, 22, "CUSTOMER B", false);
        const std::string before = Read(target);
        EXPECT_EQ(paste->CheckPaste(copied, target), c.result);
        EXPECT_EQ(paste->PasteDevice(copied, target), c.result);
        if (c.result == Result::Done) {
            EXPECT_NE(Read(target), before);
            EXPECT_EQ(Identity(Read(target)), Identity(before));
            EXPECT_EQ(store.GetDeviceModel(target), c.target) << "the header keeps the target's model";
        } else {
            EXPECT_EQ(Read(target), before);
        }
    }
    // Onto the copied panel itself: its own configuration stored again.
    const std::string itself = Read("C1");
    EXPECT_EQ(paste->PasteDevice("C1", "C1"), Result::Done);
    EXPECT_EQ(Read("C1"), itself);
    // The controller has no rule; nothing copied, or a copied device no longer listed, is no paste.
    StorePanel("T", "RLP-32", 1, "", false);
    EXPECT_EQ(paste->PasteDevice(kController, "T"), Result::NoRule);
    EXPECT_EQ(paste->PasteSources(kController, "T"), Result::NoRule);
    EXPECT_EQ(paste->PasteSources("T", "T"), Result::NoRule);
    EXPECT_EQ(paste->PasteDevice("", "T"), Result::NotListed);
    EXPECT_EQ(paste->PasteDevice("GONE", "T"), Result::NotListed);
    EXPECT_EQ(Prompts().Texts(), Strings{});
}

// Every panel model of the model table gets its temporary editors (a family the program
// registers but the paste does not make would leave its models without a paste), and every
// model of the paste table is a panel model.
TEST_F(DevicePasteTest, EveryPanelModelHasItsEditors)
{
    const CDevicePaste::MakeEditor make = PanelEditorMaker(Context());
    for (const CModelNames::Row& row : CModelNames::Rows()) {
        if (!CModelNames::IsPanelModel(row.model))
            continue;
        SCOPED_TRACE(std::string(row.model));
        const auto editor = make(row);
        ASSERT_NE(editor, nullptr);
        EXPECT_TRUE(editor->SelectModel(row.model));
        EXPECT_NE(CDevicePaste::FindPasteRow(row.model), nullptr);
    }
    EXPECT_EQ(CDevicePaste::FindPasteRow("QX7-REV-02"), nullptr);
}

// The panels Paste Sources copies source keys between: the 64-key family, the MKP-48 and
// MKP-32 and the four keypads; for every other model it has no rule.
TEST(PasteSourcesRowsTest, ListsThePanelsWithSourceKeysToPaste)
{
    const std::set<std::string> withSources = {"MKP-64", "MKP-128", "MKP-192", "MKP-48", "MKP-32",
                                               "MKPMMA", "MKPMMB",  "MKPDTA",  "MKPDTB"};
    const std::set<std::string> without = {
        "RLP-32",   "RLP-2",    "RLP-64/8", "RLP-XY/16", "RLP-SX/16", "RLP-MX/16", "RLP-SD16",   "MKP-XY",
        "MKP-72",   "MKP-72-2", "MKP-36",   "MKP-36-2",  "MKP-2",     "MKPUMD",    "MKP-MX",     "MKP-SX",
        "MKP-1",    "VDP-16160", "VDP-1605", "VDP-30",   "VDP-1602",  "VDP-1610",  "VDP-1600",   "VDPD",
        "JD-4",     "VDP-1910", "VDP-40",   "VDP-260",   "QX7-REV-02", "QX7-WBP3"};
    ExpectModelList(withSources, without,
                    [](const std::string& model) { return CDevicePaste::FindSourcesRow(model) != nullptr; });
}

// A copied panel whose stored copy cannot be read is never stored over the target.
TEST_F(DevicePasteTest, AnUnreadableCopyIsNotPasted)
{
    StorePanel("T", "MKPDTA", 1, "CUSTOMER B", false);
    const std::string before = Read("T");
    AddPanel("BAD", "MKPDTA");
    ASSERT_EQ(store.WriteDeviceData("BAD", "[END_CONFIG_FILE]\r\n"), 1);
    Prompts().AnswerMessage(IDOK);
    EXPECT_EQ(paste->PasteDevice("BAD", "T"), Result::NotLoaded);
    EXPECT_EQ(Read("T"), before);
    EXPECT_EQ(Prompts().Texts(), (Strings{"Data could not be loaded for device BAD"}));
}

// The 64-key family shares one configuration over its three models.
TEST_F(DevicePasteTest, Mkp64FamilyPastesOverItsThreeModels)
{
    StorePanel("A", "MKP-128", 11, "CUSTOMER A", true);
    StorePanel("B", "MKP-64", 22, "CUSTOMER B", false);
    const std::string copied = Read("A");
    const std::string target = Read("B");
    EXPECT_EQ(paste->PasteDevice("A", "B"), Result::Done);
    EXPECT_EQ(Identity(Read("B")), Identity(target));
    EXPECT_NE(Body(Read("B")), Body(target));
}

// --- Paste Sources ---

class PasteSourcesTest : public DevicePasteTest {
protected:
    static DeviceDrag Drag(DeviceDrag::Kind kind, std::vector<std::string> names) { return {kind, std::move(names)}; }
    static const CDevicePaste::SourcesRow& RowOf(const std::string& model)
    {
        return *CDevicePaste::FindSourcesRow(model);
    }

    // An MKP-48 whose 640 source rows all hold a source (its source-name list is full when
    // read), key 1 a source key on CAM1, key 2 a destination key.
    void StoreFullMkp48(const std::string& name)
    {
        auto editor = Open(name, "MKP-48");
        auto* panel = dynamic_cast<CMkpTemplateEditor*>(editor.get());
        ASSERT_NE(panel, nullptr);
        std::vector<std::string> names;
        const char* sources[] = {"VTR    3", "CAM1    ", "SRV    7"};
        for (int row = 0; row < 640; ++row)
            names.push_back(sources[row % 3]);
        panel->DropOnGrid(1, names);
        panel->DropOnKey(1, true, Drag(DragKind::Functions, {"Sources"}));
        panel->DropOnKey(1, true, Drag(DragKind::Sources, {"CAM1    "}));
        panel->DropOnKey(2, true, Drag(DragKind::Functions, {"Destinations"}));
        panel->DropOnKey(2, true, Drag(DragKind::Destinations, {"MON    1"}));
        ASSERT_EQ(editor->StoreToDataStore(name), 1);
    }

    // What each entry of a key list holds that a paste may change.
    static std::vector<std::string> Entries(const CButtonList& keys)
    {
        std::vector<std::string> entries;
        for (int i = 0; i < keys.GetSlotCount(); ++i)
            entries.push_back(std::to_string(keys.IsButtonInUse(i)) + " " + std::to_string(keys.GetFunctionGroup(i)) +
                              " " + std::to_string(keys.GetFunctionNumber(i)) + " " +
                              std::to_string(keys.GetUpperDevice(i)) + " " + std::to_string(keys.GetAuxDevice(i)) +
                              " " + keys.GetUpperLabel(i));
        return entries;
    }
};

// A full MKP-48's sources over panels of fewer entries (and a small panel's over an MKP-48):
// the source-name list holds 700 names, yet only entries both panels have are read or written;
// the source keys and the source rows' devices that exist on both are copied, the rest of the
// target is as it was.
TEST_F(PasteSourcesTest, EveryIndexIsBoundedByBothPanels)
{
    StoreFullMkp48("FULL");
    auto full = Open("FULL", "MKP-48");
    ASSERT_EQ(dynamic_cast<CMkpTemplateEditor&>(*full).GetSourceNames().size(), 700u);
    StorePanel("SMALL", "MKP-32", 3, "", false);
    auto small = Open("SMALL", "MKP-32");
    for (int entry = 16; entry < 48; ++entry)
        small->GetButtons().SetAuxDevice(entry, 3);

    struct Case {
        const char* name;
        const CRlpEditor* source;
        const char* targetModel;
    };
    const Case cases[] = {{"onto an MKPDTA", full.get(), "MKPDTA"},
                          {"onto an MKP-32", full.get(), "MKP-32"},
                          {"an MKP-32 onto an MKP-48", small.get(), "MKP-48"}};
    int panel = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto target = Open("T" + std::to_string(++panel), c.targetModel);
        if (std::string(c.targetModel) == "MKP-48")
            for (int entry = 16; entry < 656; ++entry)
                target->GetButtons().SetAuxDevice(entry, 7);
        const CButtonList& from = c.source->GetButtons();
        CButtonList& to = target->GetButtons();
        const int count = to.GetButtonCount();
        const int shared = std::min(count, from.GetButtonCount());
        const std::vector<std::string> before = Entries(to);

        CDevicePaste::CopySources(RowOf(c.source->GetModel()), *c.source, *target);

        EXPECT_EQ(to.GetButtonCount(), count);
        const std::vector<std::string> after = Entries(to);
        ASSERT_EQ(after.size(), before.size()) << "the key list did not grow";
        for (int i = shared; i < static_cast<int>(after.size()); ++i)
            EXPECT_EQ(after[static_cast<size_t>(i)], before[static_cast<size_t>(i)]) << "entry " << i;
        for (int i = 0; i < shared; ++i) {
            if (from.GetFunctionGroup(i) == 1 && to.GetFunctionGroup(i) == 1) {
                EXPECT_EQ(to.GetUpperDevice(i), from.GetUpperDevice(i)) << "entry " << i;
            }
            if (i >= CDevicePaste::kFirstAuxEntry) {
                EXPECT_EQ(to.GetAuxDevice(i), from.GetAuxDevice(i)) << "entry " << i;
            }
        }
    }
}

// Paste Sources onto a panel of the model: its source keys and source rows become the copied
// panel's, a key of another kind keeps its function, the rest of the panel and its identity
// fields stay; other models are refused.
TEST_F(PasteSourcesTest, SourceKeysAndRowsOfTheSameModel)
{
    StoreFullMkp48("FULL");
    {
        auto target = Open("T48", "MKP-48", 22);
        auto& panel = dynamic_cast<CMkpTemplateEditor&>(*target);
        panel.DropOnGrid(1, {"SRV    7"});
        panel.DropOnKey(1, true, Drag(DragKind::Functions, {"Destinations"}));  // the copied key 1 is a source key
        panel.DropOnKey(1, true, Drag(DragKind::Destinations, {"REC    2"}));
        panel.DropOnKey(2, true, Drag(DragKind::Functions, {"Sources"}));  // the copied key 2 is no source key
        panel.DropOnKey(2, true, Drag(DragKind::Sources, {"VTR    3"}));
        target->GetHeader().customerName = "CUSTOMER B";
        ASSERT_EQ(target->StoreToDataStore("T48"), 1);
    }
    const std::string identity = Identity(Read("T48"));
    EXPECT_EQ(paste->PasteSources("FULL", "T48"), Result::Done);
    auto copied = Open("FULL", "MKP-48");
    auto pasted = Open("T48", "MKP-48");
    const CButtonList& keys = pasted->GetButtons();
    EXPECT_EQ(keys.GetFunctionGroup(1), 2) << "the destination key keeps its function";
    EXPECT_EQ(keys.GetFunctionGroup(2), -1) << "the target's own source key was cleared";
    for (int entry = 16; entry < 656; ++entry)
        ASSERT_EQ(keys.GetAuxDevice(entry), copied->GetButtons().GetAuxDevice(entry)) << entry;
    EXPECT_EQ(Identity(Read("T48")), identity);

    // A keypad: its source key and its source page list.
    for (const char* name : {"KA", "KB"}) {
        auto keypad = Open(name, "MKPDTA");
        auto& panel = dynamic_cast<CMkpKeypadEditor&>(*keypad);
        const bool copied = std::string(name) == "KA";
        panel.DropOnKey(3, true, Drag(DragKind::Functions, {"Sources"}));
        panel.DropOnKey(3, true, Drag(DragKind::Sources, {copied ? "CAM1    " : "SRV    7"}));
        if (copied)
            panel.DropOnPages(1, 1, {"VTR    3", "SRV    7"});
        else
            panel.DropOnPages(1, 4, {"CAM1    "});
        ASSERT_EQ(keypad->StoreToDataStore(name), 1);
    }
    EXPECT_EQ(paste->PasteSources("KA", "KB"), Result::Done);
    auto keypad = Open("KB", "MKPDTA");
    auto& panel = dynamic_cast<CMkpKeypadEditor&>(*keypad);
    EXPECT_EQ(keypad->GetButtons().GetFunctionGroup(3), 1);
    EXPECT_EQ(keypad->GetButtons().GetUpperDevice(3), 12);
    EXPECT_EQ(panel.GetPages(1).GetValue(1, 1), "VTR    3");
    EXPECT_EQ(panel.GetPages(1).GetValue(2, 1), "SRV    7");
    EXPECT_EQ(panel.GetPages(1).GetValue(4, 1), " ") << "the copied list replaces the target's";

    const std::string before = Read("KB");
    StorePanel("M32", "MKP-32", 1, "", false);
    EXPECT_EQ(paste->PasteSources("FULL", "M32"), Result::Refused);
    EXPECT_EQ(paste->PasteSources("FULL", "KB"), Result::Refused);
    EXPECT_EQ(Read("KB"), before);
    EXPECT_EQ(Prompts().Texts(), Strings{});
}

// The 64-key family's source keys replace whatever the target's entry holds.
TEST_F(PasteSourcesTest, Mkp64FamilySourceKeysReplaceAnyEntry)
{
    auto copied = Open("A", "MKP-192");
    auto target = Open("B", "MKP-64");
    CButtonList& from = copied->GetButtons();
    CButtonList& to = target->GetButtons();
    ASSERT_GT(std::min(from.GetButtonCount(), to.GetButtonCount()), 20);
    from.SetFunctionGroup(20, 1);
    from.SetUpperDevice(20, 12);
    to.SetFunctionGroup(20, 2);
    CDevicePaste::CopySources(RowOf("MKP-192"), *copied, *target);
    EXPECT_EQ(to.GetFunctionGroup(20), 1);
    EXPECT_EQ(to.GetUpperDevice(20), 12);
}

}  // namespace
}  // namespace velk::test
