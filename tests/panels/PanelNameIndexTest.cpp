// What the program keeps of the panels' stored configurations answers as a read of the stored
// bytes does, whatever wrote them and however: a seeded sweep of panels stored again and again
// from lines they share, by writers that tell and by one that does not, the store reopened, each
// deletion asked of every panel before and after the index has taken in what it was handed.
#include <gtest/gtest.h>

#include <memory>
#include <random>
#include <string>
#include <vector>

#include "controller/ControllerCatalogue.h"
#include "model/EditMessage.h"
#include "panels/framework/DeletionReach.h"
#include "panels/framework/PanelNameIndex.h"
#include "platform/Format.h"
#include "store/TsxDataStoreFixture.h"

namespace velk::test {
namespace {

class PanelNameIndexTest : public TsxDataStoreFixture {
protected:
    // Lines as panel files hold them: device rows whose names are filled with blanks in more
    // than one way, group rows, a name cut by a line end, rows naming nothing.
    std::vector<std::string> Lines()
    {
        std::vector<std::string> lines;
        for (int i = 1; i <= 12; ++i) {
            lines.push_back(Format("CAM %4d,C%3d,%02d,Y", i, i, i));
            lines.push_back(Format("CAM%5d", i));
            lines.push_back(Format("VTR %d   ,V %d,  -1,  %d", i, i, i));
        }
        for (const char* line : {"CAM     ,C   ,01", "VTR     ,V   ,02", "[PANEL_BUTTON_DEFINITIONS_START]", "# ----",
                                 "SRV 1,XCAM", "1,Y", "", "LONE 1  ,L 1 ,04"})
            lines.emplace_back(line);
        return lines;
    }

    std::string Text()
    {
        static const std::vector<std::string> lines = Lines();
        if (random_() % 10 == 0)
            return {};
        std::string text;
        for (size_t n = 20 + random_() % 40; n > 0; --n)
            text += lines[random_() % lines.size()] + (random_() % 8 == 0 ? "\n" : "\r\n");
        return text;
    }

    CDeletionReach Reach()
    {
        static const char* const kNames[] = {"CAM 1", "CAM 12", "VTR 3", "CAM   7", "LONE 1", "SRV 1", "MIC 9"};
        std::vector<edit_message> deletions;
        for (size_t n = 1 + random_() % 2; n > 0; --n) {
            edit_message deletion;
            deletion.kind = random_() % 2 ? CEditMessageQueues::kSourceDeleted : CEditMessageQueues::kDestinationDeleted;
            deletion.name = kNames[random_() % std::size(kNames)];
            // The last of its group, sometimes: its group form is looked for too.
            if (random_() % 3 == 0)
                deletion.text = deletion.name.substr(0, deletion.name.find(' '));
            deletions.push_back(deletion);
        }
        return CDeletionReach(deletions, catalogue_);
    }

    bool ReadAndReached(const std::string& name, const CDeletionReach& reach)
    {
        std::string bytes;
        if (store.ReadDeviceData(name, bytes) != 1)
            return true;
        return !bytes.empty() && reach.Reaches(bytes);
    }

    std::mt19937 random_;
    CControllerCatalogue catalogue_;
};

TEST_F(PanelNameIndexTest, AnswersAsTheStoredBytesWhateverWroteThem)
{
    auto index = std::make_shared<CPanelNameIndex>(store);
    store.SetPanelTextWatcher(index);
    std::vector<std::string> panels;
    for (int p = 0; p < 12; ++p) {
        panels.push_back(Format("PANEL %d", p));
        ASSERT_EQ(store.CreateDeviceWithModel(panels.back(), 4, 1, p % 2 ? "RLP-SD16" : "MKP-XY"), 1);
    }
    random_.seed(120);
    for (int round = 0; round < 60; ++round) {
        SCOPED_TRACE(round);
        for (const std::string& name : panels) {
            switch (random_() % 6) {
            case 0:  // a writer the index does not hear
                store.SetPanelTextWatcher(nullptr);
                ASSERT_EQ(store.WriteDeviceData(name, Text()), 1);
                store.SetPanelTextWatcher(index);
                break;
            case 1:
            case 2: ASSERT_EQ(store.WriteDeviceData(name, Text()), 1); break;
            default: break;
            }
        }
        if (round % 7 == 3) {
            store.CloseStore();
            ASSERT_GE(store.OpenStore(kRoot, "velkdatastore"), 0);
        }
        // Asked while what was handed over may wait, then once it was taken in.
        for (const bool idle : {false, true}) {
            if (idle)
                index->WaitUntilIdle();
            const CDeletionReach reach = Reach();
            CPanelNameIndex::Found found;
            for (const std::string& name : panels)
                EXPECT_EQ(index->MayChange(name, reach, found), ReadAndReached(name, reach)) << name;
        }
    }
    index->Stop();
    store.SetPanelTextWatcher(nullptr);
}

}  // namespace
}  // namespace velk::test
