#include <algorithm>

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
