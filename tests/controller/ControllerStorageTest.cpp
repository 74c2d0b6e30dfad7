#include <algorithm>
#include <tuple>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "controller/ControllerStoreFixture.h"
#include "controller/ControllerTestSupport.h"
#include "support/ScriptedPrompt.h"

namespace velk::test {
namespace {

class ControllerStorage : public ControllerStoreFixture {};

TEST_F(ControllerStorage, TheFirstListedControllerIsFound)
{
    CQX7Editor model(context);
    EXPECT_EQ(model.FindControllerName(), "");
    AddDevice("PANEL", 0, 0, "RLP-32");
    AddDevice("CTRLCOPY_______$", 1, 1, "QX7-REV-02");
    EXPECT_EQ(model.FindControllerName(), "") << "an edit copy is no controller";
    AddController("A");
    AddController("B");
    EXPECT_EQ(model.FindControllerName(), "A");
    EXPECT_EQ(CQX7Editor().FindControllerName(), "") << "a model without a store finds nothing";
}

TEST_F(ControllerStorage, SavedModelLoadsBackByEitherLoader)
{
    AddController("QX7");
    CQX7Editor model(context);
    BuildRichModel(model);
    ASSERT_EQ(model.SaveToDataStore("QX7"), 1);
    EXPECT_EQ(Stored("QX7"), Golden("rich_model.conf")) << "the stored bytes are the rendered text";

    CQX7Editor loaded(context);
    ASSERT_EQ(loaded.LoadFromDataStore(CVelkEditor::kLoadStored, "QX7"), 1);
    EXPECT_EQ(loaded.GetDeviceName(), "QX7");
    EXPECT_EQ(Render(loaded), Golden("rich_model.conf"));
    // The mends hold across the store: the take after a free take, level 3's tie numbers.
    EXPECT_EQ(loaded.Salvos.GetTake(0, 1)->Destination, 5);
    EXPECT_EQ(loaded.TieLines.GetRow(0)->destinations[2], 201);

    CQX7Editor byName(context);
    ASSERT_EQ(byName.LoadByName("QX7"), 1);
    EXPECT_EQ(byName.GetDeviceName(), "");
    EXPECT_EQ(byName.GetRouterCount(), 2);

    EXPECT_EQ(model.SaveToDataStore("NOSUCH"), 0) << "the store creates no object";
}

// A stored text is read once a change: its readers that only look share the kept model (none
// copies it), an editor loading it takes a copy of its own, and a model shared stays as it was
// read when other bytes are stored.
TEST_F(ControllerStorage, StoredTextIsReadOnceAndItsModelShared)
{
    AddController("QX7");
    CQX7Editor model(context);
    BuildRichModel(model);
    ASSERT_EQ(model.SaveToDataStore("QX7"), 1);
    const std::shared_ptr<const CQX7Editor> first = CQX7Editor(context).SharedStoredModel("QX7");
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(CQX7Editor(context).SharedStoredModel("QX7"), first) << "the same bytes: the same model";
    EXPECT_EQ(Render(*first), Golden("rich_model.conf"));

    CQX7Editor edited(context);
    ASSERT_EQ(edited.LoadFromDataStore(CVelkEditor::kLoadStored, "QX7"), 1);
    edited.SetMaxInputs(7);
    ASSERT_EQ(edited.SaveToDataStore("QX7"), 1);
    const std::shared_ptr<const CQX7Editor> second = CQX7Editor(context).SharedStoredModel("QX7");
    ASSERT_NE(second, nullptr);
    EXPECT_NE(second, first);
    EXPECT_EQ(second->GetMaxInputs(), 7);
    EXPECT_EQ(Render(*first), Golden("rich_model.conf")) << "the model shared before is unchanged";
    EXPECT_EQ(CQX7Editor(context).SharedStoredModel("NOSUCH"), nullptr);
    EXPECT_EQ(CQX7Editor().SharedStoredModel("QX7"), nullptr) << "no store";
}

TEST_F(ControllerStorage, MissingOrEmptyObjects)
{
    CQX7Editor model(context);
    BuildRichModel(model);
    EXPECT_EQ(model.LoadFromDataStore(CVelkEditor::kLoadStored, ""), 0);
    EXPECT_EQ(model.LoadFromDataStore(CVelkEditor::kLoadStored, "NOSUCH"), 0);
    EXPECT_EQ(model.LoadByName("NOSUCH"), 0);
    EXPECT_EQ(model.GetRouterCount(), 2) << "the model is left as it was";

    AddController("EMPTY");
    EXPECT_EQ(model.LoadByName("EMPTY"), 1);
    EXPECT_EQ(Render(model), Golden("new_model.conf")) << "no data: the defaults";
}

TEST_F(ControllerStorage, CopyIsTheTextWrittenAndReadAgain)
{
    CQX7Editor source;
    BuildRichModel(source);
    source.DropRowsOfMissingDevices();
    CQX7Editor copy;
    copy.AddRouter({9, "Old", "Data", "Quorra 1", 1, 0, 0, -1, -1});
    copy.CopyConfigFrom(source);
    EXPECT_EQ(Render(copy), Golden("rich_model.conf"));
    EXPECT_EQ(copy.Sources.GetName8(0), "CAM 1   ") << "names come back padded";
}

TEST_F(ControllerStorage, OldRouterDisconnectInputsMoveIntoTheLevelsOnYes)
{
    AddController("QX7");
    const std::string old =
        "[ROUTER_TABLE]\n1,\"R1\",AV,QRA1,1,ON,OFF,-1\n2,\"R2\",AV,QRA1,2,ON,OFF,77\n"
        "[LEVEL_TABLE]\n1,\"L1\",4095,AV,1,    2,\n2,\"L2\",4095,AV,2,-1,\n3,\"L3\",4095,AV,3,    9,\n";
    ASSERT_EQ(store.WriteDeviceData("QX7", old), 1);

    CQX7Editor model(context);
    ASSERT_EQ(model.LoadByName("QX7"), 1);
    ASSERT_EQ(model.GetLegacyDiscInputFlag(), 1);
    Prompts().AnswerMessage(IDNO);
    model.MoveRouterDiscInputToLevels();
    LevelConfigData level;
    model.GetLevelAt(0, level);
    EXPECT_EQ(level.discInput, 4095) << "No leaves the levels";
    EXPECT_EQ(exportRequests, 0);

    Prompts().AnswerMessage(IDYES);
    model.MoveRouterDiscInputToLevels();
    ASSERT_EQ(Prompts().Texts().size(), 2u);
    EXPECT_EQ(Prompts().Texts()[1],
              "You are Reading an old datastore. Do you want to put the Router disc. input into its levels?");
    model.GetLevelAt(0, level);
    EXPECT_EQ(level.discInput, 77) << "router 2's old input";
    model.GetLevelAt(1, level);
    EXPECT_EQ(level.discInput, 4095) << "a level without a router keeps its input";
    model.GetLevelAt(2, level);
    EXPECT_EQ(level.discInput, -1) << "no router 9";
    EXPECT_EQ(exportRequests, 1);

    // Once saved, the old column is gone and the question is not put again.
    ASSERT_EQ(model.SaveToDataStore("QX7"), 1);
    CQX7Editor again(context);
    ASSERT_EQ(again.LoadByName("QX7"), 1);
    EXPECT_EQ(again.GetLegacyDiscInputFlag(), 0);
    again.MoveRouterDiscInputToLevels();
}

// Catalogue rows without group ids (the older layout of imported files) get their groups by
// their names: a full name loses its number, a padded one keeps it; a new group takes the
// lowest free index, gaps of the group table first; a given id whose group does not begin the
// name gives way to the longest group name that does. The groups and indexes an engineer sees
// are the same whether the text is read afresh, loaded from the store, or loaded again from
// the same stored bytes; a changed text is read again.
TEST_F(ControllerStorage, CatalogueRowsWithoutGroupIdsGetTheirGroupsByName)
{
    const std::string text =
        "[GROUP_NAMES_TABLE]\n0,\"CAM\",-1\n2,\"VTR\",-1\n"
        "[GROUP_NAMES4_TABLE]\n1,\"C\",-1\n"
        "[PHYS_SRC_TABLE]\n"
        "   0 ,\"CAM   12\",\"C  1\",OFF,1\n"
        "   1 ,\"SRC 1\",\"S1\",OFF,2\n"
        "   2 ,\"SRC 2\",\"S2\",OFF,3\n"
        "   3 ,\"VTR    1\",\"V  1\",OFF,4\n"
        "   4 ,\"CAMERA 7\",\"C  7\",2,1,OFF,5\n"  // VTR does not begin the name; C does
        "   5 ,\"DESK  1\",\"D1\",0,9,OFF,6\n"     // no group begins it; no group 9
        "[PHYS_DST_TABLE]\n"
        "   0 ,\"SRC 1\",\"S1\",1,OFF,7\n"
        "   1 ,\"MON 3\",\"M3\",1,OFF,8\n";
    struct Device {
        bool source;
        int index;
        int group;
        int group4;
    };
    const Device devices[] = {{true, 0, 0, 1}, {true, 1, 1, 0},  {true, 2, 3, 2},  {true, 3, 2, 3},
                              {true, 4, 0, 1}, {true, 5, 4, 4},  {false, 0, 1, 0}, {false, 1, 5, 5}};
    const std::vector<std::tuple<int, std::string, int>> groups8 = {
        {0, "CAM", 5}, {2, "VTR", 5}, {1, "SRC 1", 3}, {3, "SRC 2", 3}, {4, "DESK", 4}, {5, "MON 3", 3}};
    const std::vector<std::tuple<int, std::string, int>> groups4 = {
        {1, "C", 3}, {0, "S1", 2}, {2, "S2", 2}, {3, "V", 3}, {4, "D1", 2}, {5, "M3", 2}};
    const auto expectCatalogue = [&](const CQX7Editor& model) {
        for (const Device& expected : devices) {
            SCOPED_TRACE((expected.source ? "source " : "destination ") + std::to_string(expected.index));
            const CSrcDestDeviceDef* device =
                (expected.source ? model.Sources : model.Destinations).GetDevice(expected.index);
            ASSERT_NE(device, nullptr);
            EXPECT_EQ(device->group, expected.group);
            EXPECT_EQ(device->group4, expected.group4);
        }
        for (const auto& [table, expected] : {std::pair{0, &groups8}, std::pair{1, &groups4}}) {
            std::vector<std::tuple<int, std::string, int>> read;
            for (const GroupName& group : model.GetGroups(table))
                read.emplace_back(group.index, group.name, group.extensionSize);
            EXPECT_EQ(read, *expected) << "table " << table;
        }
    };

    CQX7Editor afresh;
    ASSERT_EQ(Parse(afresh, text), 1);
    expectCatalogue(afresh);

    AddController("QX7");
    ASSERT_EQ(store.WriteDeviceData("QX7", text), 1);
    CQX7Editor loaded(context);
    ASSERT_EQ(loaded.LoadFromDataStore(CVelkEditor::kLoadStored, "QX7"), 1);
    expectCatalogue(loaded);
    CQX7Editor again(context);
    ASSERT_EQ(again.LoadByName("QX7"), 1);
    expectCatalogue(again);
    EXPECT_EQ(Render(again), Render(afresh));

    ASSERT_EQ(store.WriteDeviceData("QX7", text + "   6 ,\"SRC 9\",\"S9\",1,OFF,9\n"), 1);
    ASSERT_EQ(again.LoadByName("QX7"), 1);
    ASSERT_NE(again.Destinations.GetDevice(6), nullptr) << "the changed text is read again";
    EXPECT_EQ(again.Destinations.GetDevice(6)->group, 6);
}

// A text with a repeated device index (an imported file, a hand edit) goes through the whole
// round: load, store, export.
TEST_F(ControllerStorage, RepeatedDeviceIndexGoesThroughLoadStoreAndExport)
{
    AddController("QX7");
    ASSERT_EQ(store.WriteDeviceData("QX7", "[PHYS_DST_TABLE]\n 7 ,\"A\",\"A\",1,OFF\n 7 ,\"B\",\"B\",1,OFF\n"), 1);
    CQX7Editor model(context);
    ASSERT_EQ(model.LoadFromDataStore(CVelkEditor::kLoadStored, "QX7"), 1);
    EXPECT_EQ(model.Destinations.GetDeviceCount(), 1);
    ASSERT_EQ(model.SaveToDataStore("QX7"), 1);
    const auto path = home.Folder() / "qx7.conf";
    ASSERT_EQ(model.ExportConfigToFile(CVelkEditor::kLoadStored, path), 1);
    const std::string exported = ReadBinaryFile(path).value_or("");
    EXPECT_NE(exported.find("   7 ,       \"A\" ,     \"A\" ,    1,"), std::string::npos);
    EXPECT_EQ(exported.find("\"B\""), std::string::npos);
    EXPECT_EQ(exported.size(), Stored("QX7").size() + static_cast<size_t>(std::count(exported.begin(), exported.end(), '\r')));
}

}  // namespace
}  // namespace velk::test
