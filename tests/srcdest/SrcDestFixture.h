#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "controller/ControllerStoreFixture.h"
#include "controller/ControllerTestSupport.h"
#include "srcdest/SrcDestEditor.h"

namespace velk::test {

// A controller "QX7" whose levels are 1 "VID" (router 0), 2 with no name (router 0), and
// 4 "AUD" (router 0); sources A (index 12), B (3), C (5); destinations D1 (0), D2 (1) with pool
// 3 serving levels 1 and 4; a listed panel RLP1 whose replay is recorded.
class SrcDestEditorTest : public ControllerStoreFixture {
protected:
    int check4 = 0;
    std::vector<std::string> replayed;
    std::vector<std::string> replayedNames;
    std::vector<std::filesystem::path> reports;
    std::vector<std::string> statusLines;  // what status pane 0 was told
    std::vector<std::pair<int, int>> progress;  // the progress bar's position and range
    int ok = 0;
    std::unique_ptr<CSrcDestEditor> editor;

    void SetUp() override
    {
        ControllerStoreFixture::SetUp();
        AddController("QX7");
        AddDevice("RLP1", 2, 2, "RLP-32");
        ASSERT_TRUE(store.SetPanelReplay("RLP-32", [this](const std::string& device) {
            replayed.push_back(device);
            edit_message message;
            for (int i = 0; store.GetEditMessage(1, i, message); ++i)
                replayedNames.push_back(std::to_string(message.kind) + ":" + message.name);
        }));
        CQX7Editor model(context);
        model.AddLevel({1, "VID", "Analog Video", 1, "0", "", 4095});
        model.AddLevel({2, "", "Analog Video", 1, "0", "", 4095});
        model.AddLevel({4, "AUD", "AES Audio", 3, "0", "", 4095});
        *model.TiePools.GetPool(0) = {3, 0x9, 0, 1, 5, "POOLTHREE", -1};
        AddTo(model.Sources, 12, "A", {7, 8, -1, 9});
        AddTo(model.Sources, 3, "B", {4095, 20, -1, 4102});
        AddTo(model.Sources, 5, "C", {-1, -1, -1, -1});
        AddTo(model.Destinations, 0, "D1", {1, -1, -1, 2});
        AddTo(model.Destinations, 1, "D2", {3, -1, -1, 4});
        DestTiePool pools;
        pools.destIndex = 1;
        pools.values[0] = 3;
        model.SetDestTiePool(pools);
        ASSERT_EQ(model.SaveToDataStore("QX7"), 1);

        SrcDestSettings settings;
        settings.check4CharNames = [this] { return check4; };
        settings.setCheck4CharNames = [this](int value) { check4 = value; };
        settings.okInProgress = [this] { return ok; };
        settings.showReport = [this](const std::filesystem::path& path) { reports.push_back(path); };
        settings.statusText = [this](const std::string& text) { statusLines.push_back(text); };
        settings.statusProgress = [this](int position, int range) { progress.emplace_back(position, range); };
        editor = std::make_unique<CSrcDestEditor>(context, settings);
    }

    static void AddTo(CSrcDestDeviceList& catalogue, int index, const std::string& name, std::array<int, 4> levels)
    {
        CSrcDestDeviceDef device = Device(index, name, name, -1, -1);
        device.inUse = 1;
        for (size_t i = 0; i < levels.size(); ++i)
            device.levels[i] = levels[i];
        catalogue.AddDevice(device);
    }

    // The controller text keeps names at their full width.
    static std::string N8(std::string name)
    {
        name.resize(std::max<size_t>(name.size(), 8), ' ');
        return name;
    }

    // The row of a name, blanks at the end not counted.
    int RowOf(const std::string& name)
    {
        for (int row = 0; row < editor->List().RowCount(); ++row) {
            std::string cell = editor->List().Cell(row, CDeviceListModel::kName8Column);
            cell.erase(cell.find_last_not_of(' ') + 1);
            if (cell == name)
                return row;
        }
        return -1;
    }

    // An in-place edit as the list control hands it over.
    bool Edit(int row, int column, const std::string& text)
    {
        const std::string previous = editor->List().Cell(row, column);
        editor->List().SetCell(row, column, text);
        return editor->OnInPlaceEditDone(row, column, previous);
    }

    std::unique_ptr<CQX7Editor> StoredModel()
    {
        auto model = std::make_unique<CQX7Editor>(context);
        EXPECT_EQ(model->LoadFromDataStore(CVelkEditor::kLoadStored, "QX7"), 1);
        return model;
    }
};

}  // namespace velk::test
