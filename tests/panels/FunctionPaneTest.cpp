/*
 * Drives the function pane without the application around it. The fixture writes a definition
 * text, lets the pane build its tree from it, selects items and calls the pane's mouse handlers
 * directly. The pane answers through its host interface, and FakeHost records those calls for the
 * checks. One test puts a real data store behind the host to follow a dropped device into the
 * configuration, and the last saves a picture of the pane filled from the shipped file.
 */
#include <gtest/gtest.h>

#include <QTreeWidget>

#include "model/DeviceRecord.h"
#include "panels/Artefacts.h"
#include "panels/framework/FuncDockingWnd.h"
#include "panels/framework/FunctionFileMgr.h"
#include "platform/TextFile.h"
#include "store/TsxDataStore.h"
#include "support/ScriptedPrompt.h"
#include "support/TestFolder.h"

using velk::test::Prompts;

namespace {

// The application as the pane sees it; records what the pane asks.
class FakeHost : public CFunctionPaneHost {
public:
    std::string view = "MKP-1";
    // The starting value differs from an empty group name, so a test can tell that the pane has
    // set it.
    std::string selectedGroup = "unset";
    std::vector<std::string> calls;
    std::vector<std::string> draggedNames;
    std::vector<std::string> draggedGroups;
    std::string dragName;
    bool dragging = false;
    CTsxDataStore* store = nullptr;
    std::optional<CDeviceRecord> discovered;
    bool modified = false;

    std::string CurrentViewName() const override { return view; }
    void SetSelectedFunctionGroup(const std::string& group) override { selectedGroup = group; }
    void FunctionDblClk(const std::string& viewName, const std::string& function, const std::string& group) override
    {
        calls.push_back(viewName + ": " + function + " / " + group);
    }
    void SetDraggedFunctions(const std::vector<std::string>& names, const std::vector<std::string>& groups,
                             const std::string& name) override
    {
        draggedNames = names;
        draggedGroups = groups;
        dragName = name;
    }
    void StartFunctionDrag() override
    {
        // The flag is set as in a real drag, since the pane asks IsDragging when the button is
        // released.
        dragging = true;
        calls.push_back("drag");
    }
    bool IsDragging() const override { return dragging; }
    void EndDrag() override { dragging = false; }
    std::string GetDragName() const override { return dragName; }
    CTsxDataStore* GetDataStore() override { return store; }
    bool FindDiscoveredDevice(const std::string& name, CDeviceRecord& record) override
    {
        // The name must match exactly, so a device is found only if the pane has trimmed the
        // dragged name first.
        if (!discovered || discovered->name != name)
            return false;
        record = *discovered;
        return true;
    }
    void SetDocumentModified() override { modified = true; }
    void RefreshWorkingView(const std::string& viewName) override { calls.push_back("refresh " + viewName); }
};

// Gives each top-level item as its text and child count, such as "Keys (2)", so one comparison
// covers names, order and counts.
std::vector<std::string> TopLevel(const QTreeWidget& tree)
{
    std::vector<std::string> names;
    for (int i = 0; i < tree.topLevelItemCount(); ++i)
        names.push_back(tree.topLevelItem(i)->text(0).toStdString() + " (" +
                        std::to_string(tree.topLevelItem(i)->childCount()) + ")");
    return names;
}

QTreeWidgetItem* Find(QTreeWidget& tree, const char* text)
{
    // Searches all levels and takes the first hit. Blanks count in the match, so "Take  " has to
    // be given with its two blanks. A missing item gives null, which SelectOnly does not check.
    const auto found = tree.findItems(text, Qt::MatchExactly | Qt::MatchRecursive);
    return found.isEmpty() ? nullptr : found.front();
}

void SelectOnly(QTreeWidget& tree, std::initializer_list<QTreeWidgetItem*> items)
{
    tree.clearSelection();
    for (QTreeWidgetItem* item : items)
        item->setSelected(true);
}

class FunctionPane : public ::testing::Test {
protected:
    // A failed ASSERT leaves only this function; the test that called it goes on.
    void Load(const std::string& text)
    {
        ASSERT_TRUE(velk::WriteBinaryFile(folder_ / "functions.txt", text));
        catalogue_.SetFilePath((folder_ / "functions.txt").string());
        // The rebuild also makes the catalogue read its file again, so no separate load is needed.
        pane_.RebuildFunctionTree(catalogue_);
    }
    static std::string Group(int number, const std::string& name)
    {
        return "[FUNCTION_GROUP_DEF]\nGROUPNUM=" + std::to_string(number) + "\nGROUPNAME=" + name + "\n";
    }
    static std::string Function(const std::string& name, int opcode, int group)
    {
        return "[FUNCTION_DEF]\nFUNCTIONNAME=" + name + "\nFUNCTIONOPCODE=" + std::to_string(opcode) +
               "\nGROUPNUM=" + std::to_string(group) + "\nFUNCTIONLABEL=x\nFUNCTIONTEXTCOLOR=RGB(0,0,0)\n"
               "FUNCTIONBUTTONCOLOR=RGB(1,1,1)\n";
    }

    velk::test::TestFolder folder_;
    CFunctionFileMgr catalogue_;
    FakeHost host_;
    // The pane holds on to the host, so host_ must be declared before it: members are built in
    // order and destroyed in reverse.
    CFuncDockingWnd pane_{host_};
};

TEST_F(FunctionPane, SourcesAndDestinationsShowNoFunctions)
{
    EXPECT_EQ(pane_.Tree()->topLevelItemCount(), 0);
    // S and D have groups but get no items, because Sources and Destinations are shown without
    // children. Nowhere names group 44, which is not defined, and so appears nowhere in the tree.
    Load(Group(1, "Sources") + Function("S", 0, 1) + Group(8, "Keys") + Function("Take", 1, 8) +
         Function("Clear", 2, 8) + Group(2, "Destinations") + Function("D", 0, 2) + Function("Nowhere", 3, 44));
    EXPECT_EQ(pane_.Tree()->headerItem()->text(0), "Button Function List");
    EXPECT_EQ(TopLevel(*pane_.Tree()), (std::vector<std::string>{"Sources (0)", "Keys (2)", "Destinations (0)"}));
    EXPECT_EQ(pane_.Tree()->topLevelItem(1)->child(0)->text(0), "Take");
    EXPECT_FALSE(pane_.Tree()->topLevelItem(0)->icon(0).isNull());
    EXPECT_TRUE(pane_.Tree()->topLevelItem(1)->child(0)->icon(0).isNull());

    // Every rebuild reads the file again and replaces the tree.
    Load(Group(8, "Keys") + Function("Take", 1, 8) + Group(9, "Keys") + Function("Other", 1, 9));
    EXPECT_EQ(TopLevel(*pane_.Tree()), (std::vector<std::string>{"Keys (1)", "Keys (1)"}));
    // A second rebuild of the same file must not add the items twice.
    pane_.RebuildFunctionTree(catalogue_);
    EXPECT_EQ(TopLevel(*pane_.Tree()), (std::vector<std::string>{"Keys (1)", "Keys (1)"}));
}

TEST_F(FunctionPane, DoubleClickHandsTrimmedNamesToTheShownEditor)
{
    Load(Group(8, " Keys  ") + Function("Take  ", 1, 8) + Group(1, "Sources"));
    SelectOnly(*pane_.Tree(), {Find(*pane_.Tree(), "Take  ")});
    pane_.OnDblClk();
    EXPECT_EQ(host_.selectedGroup, "Keys");
    // Sources has no children and is handed over like a function, with its own name as both
    // function and group.
    SelectOnly(*pane_.Tree(), {Find(*pane_.Tree(), "Sources")});
    pane_.OnDblClk();
    EXPECT_EQ(host_.calls, (std::vector<std::string>{"MKP-1: Take / Keys", "MKP-1: Sources / Sources"}));

    // A group with functions does nothing; nor does a view that is no MKP panel.
    host_.calls.clear();
    SelectOnly(*pane_.Tree(), {Find(*pane_.Tree(), " Keys  ")});
    pane_.OnDblClk();
    host_.view = "RLP-32";
    SelectOnly(*pane_.Tree(), {Find(*pane_.Tree(), "Take  ")});
    pane_.OnDblClk();
    EXPECT_TRUE(host_.calls.empty());
    // The display panel takes a double click but no drag.
    host_.view = "MKPUMD";
    // Take is still selected from the step before, so only the view name has changed.
    pane_.OnDblClk();
    pane_.OnBeginDrag();
    EXPECT_EQ(host_.calls, std::vector<std::string>{"MKPUMD: Take / Keys"});
    // The dragged names are stored even though no drag starts, and they keep their blanks, unlike
    // the names a double click hands over.
    EXPECT_EQ(host_.draggedNames, std::vector<std::string>{"Take  "});
    EXPECT_FALSE(host_.dragging);
}

TEST_F(FunctionPane, DragTakesTheSelectionInTreeOrder)
{
    Load(Group(8, "Keys") + Function("Take", 1, 8) + Function("Clear", 2, 8) + Group(1, "Sources") +
         Group(9, "More") + Function("Chop", 0, 9));
    host_.view = "MKP-XY";
    // The items are selected with Clear before Take, yet the pane must report them in tree order.
    SelectOnly(*pane_.Tree(), {Find(*pane_.Tree(), "Clear"), Find(*pane_.Tree(), "Take"), Find(*pane_.Tree(), "Sources")});
    pane_.OnBeginDrag();
    EXPECT_EQ(host_.draggedNames, (std::vector<std::string>{"Take", "Clear", "Sources"}));
    // Three names but two groups: Sources is itself a group item and adds none, so the two lists
    // do not have to be of equal length.
    EXPECT_EQ(host_.draggedGroups, (std::vector<std::string>{"Keys", "Keys"}));
    EXPECT_EQ(host_.dragName, "Sources");
    EXPECT_EQ(host_.calls, std::vector<std::string>{"drag"});
    EXPECT_EQ(CFuncDockingWnd::DragCursor().pixmap().size(), QSize(32, 32));

    // The last selected item a group with functions: no drag.
    host_.calls.clear();
    host_.dragging = false;
    // More comes last in tree order and has a child, Chop, so it cannot be dragged. The drag name
    // is then empty, even though Take is selected too.
    SelectOnly(*pane_.Tree(), {Find(*pane_.Tree(), "Take"), Find(*pane_.Tree(), "More")});
    pane_.OnBeginDrag();
    EXPECT_EQ(host_.dragName, "");
    EXPECT_TRUE(host_.calls.empty());
}

TEST_F(FunctionPane, DeviceReleasedOverThePaneJoinsTheConfigurationOnce)
{
    // Declared before the store, so that it is destroyed after it.
    velk::test::TestHome home;
    CTsxDataStore store;
    ASSERT_EQ(store.OnNewDocument(), 1);
    ASSERT_GE(store.OpenStore("c:\\cfg\\", "velkdatastore"), 0);
    host_.store = &store;
    CDeviceRecord record;
    record.name = "PANEL 9";
    record.model = "MKP-2";
    record.address = "10.0.0.9";
    record.port = 5580;
    record.deviceType = 2;
    record.deviceFamily = 2;
    record.nodeId = 12;
    host_.discovered = record;

    pane_.OnLButtonUp();  // no drag: nothing
    EXPECT_EQ(store.GetDeviceCount(), 0);

    host_.dragging = true;
    // The blanks around the name check that the pane trims it, for the look-up here and for the
    // message further down.
    host_.dragName = " PANEL 9 ";
    pane_.OnLButtonUp();
    EXPECT_FALSE(host_.dragging);
    EXPECT_TRUE(host_.modified);
    CQrtData header;
    ASSERT_EQ(store.GetDeviceData("PANEL 9", header), 1);
    EXPECT_EQ(header.GetModel(), "MKP-2");
    EXPECT_EQ(store.GetDevicePort("PANEL 9"), 5580);
    EXPECT_EQ(store.GetDeviceNodeId("PANEL 9"), 12);
    // The pane passes the literal view name "nothing" when it asks for the refresh.
    EXPECT_EQ(host_.calls, std::vector<std::string>{"refresh nothing"});

    // The drag name is unchanged, so the same device is released a second time. It must raise the
    // message and leave the device count at 1.
    host_.dragging = true;
    Prompts().AnswerMessage(velk::IDOK);
    pane_.OnLButtonUp();
    EXPECT_EQ(Prompts().Texts(), std::vector<std::string>{"Device PANEL 9 already defined in configuration"});
    EXPECT_EQ(store.GetDeviceCount(), 1);
    store.CloseStore();
}

// The pane filled from the shipped definition file, kept as a picture.
TEST_F(FunctionPane, FilledFromTheShippedFileOffscreen)
{
    // No path was set on the catalogue, so the rebuild reads the default definition file.
    pane_.RebuildFunctionTree(catalogue_);
    EXPECT_TRUE(Prompts().Records().empty());
    ASSERT_EQ(pane_.Tree()->topLevelItemCount(), catalogue_.GroupList.GetCount());
    EXPECT_EQ(Find(*pane_.Tree(), "Device Keys")->childCount(), 20);
    EXPECT_EQ(Find(*pane_.Tree(), "Sources")->childCount(), 0);
    // The two groups are expanded only so that their functions show in the picture.
    Find(*pane_.Tree(), "Panel Functions")->setExpanded(true);
    Find(*pane_.Tree(), "Source Pair Keys")->setExpanded(true);
    pane_.resize(240, 480);
    pane_.show();
    EXPECT_TRUE(velk::test::SaveArtefact(pane_, "function-pane.png"));
}

}  // namespace
