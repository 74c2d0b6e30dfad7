// The system diagram's layout with the numbers a real screen shows, and its pictures.
#include <gtest/gtest.h>

#include <QImage>

#include "app/views/SystemDiagram.h"
#include "app/views/SystemDiagramPainter.h"
#include "model/ModelNames.h"

namespace {

DiagramDevice Device(const std::string& name, int type, const std::string& model = {}, bool active = true,
                     bool selected = false)
{
    DiagramDevice device;
    device.listName = name;
    device.name = name;
    device.effectiveType = type;
    device.model = model;
    device.active = active;
    device.selected = selected;
    return device;
}

std::vector<DiagramDevice> Panels(int count, const std::string& model = "RLP-32")
{
    std::vector<DiagramDevice> devices;
    for (int i = 0; i < count; ++i)
        devices.push_back(Device("P" + std::to_string(i), 4, model));
    return devices;
}

DeviceRect At(int x, int y, int w, int h)
{
    return {x, y, x + w, y + h};
}

const DiagramItem* ItemOf(const DiagramLayout& layout, const std::vector<DiagramDevice>& devices,
                          const std::string& name)
{
    for (const DiagramItem& item : layout.items)
        if (devices[item.device].listName == name)
            return &item;
    return nullptr;
}

TEST(SystemDiagramLayout, EmptyListDrawsOnlyTheComputer)
{
    const DiagramLayout layout = CSystemDiagram::Layout({}, 1000, false);
    EXPECT_TRUE(layout.items.empty());
    EXPECT_TRUE(layout.lines.empty());
    EXPECT_EQ(layout.computerRect, At(5, 5, 96, 59));
    EXPECT_EQ(layout.cellSize, (DeviceRect{0, 0, 101, 64}));
}

TEST(SystemDiagramLayout, PanelsFillRowOneAndWrapByTheClientWidth)
{
    // 75-pixel pictures advance by 131, 79-pixel ones by 138.
    std::vector<DiagramDevice> devices = Panels(7);
    devices[1].model = "MKP-XY";
    const DiagramLayout layout = CSystemDiagram::Layout(devices, 1000, false);
    EXPECT_EQ(layout.columns, 6);
    ASSERT_EQ(layout.items.size(), 7u);
    EXPECT_EQ(layout.items[0].rect, At(101, 123, 75, 48));
    EXPECT_EQ(layout.items[1].rect, At(232, 123, 79, 48));
    EXPECT_EQ(layout.items[2].rect.left, 232 + 138);
    // The seventh starts row 2.
    EXPECT_EQ(layout.items[6].rect, At(101, 241, 75, 48));
    EXPECT_EQ(layout.cellSize, (DeviceRect{0, 0, 170, 126}));

    // The trunk from under the computer, the device up to its bus line, the bus to the trunk.
    const std::vector<DiagramLine> first(layout.lines.begin(), layout.lines.begin() + 3);
    EXPECT_EQ(first, (std::vector<DiagramLine>{{53, 64, 53, 104}, {138, 123, 138, 104}, {138, 104, 53, 104}}));
    EXPECT_EQ(layout.lines[18], (DiagramLine{53, 64, 53, 222}));
    // Labels: 1 pixel high, picture bottom + h/5, widened by 100 each side; panels on white.
    EXPECT_EQ(layout.items[0].labelRect, (DeviceRect{1, 180, 276, 181}));
    EXPECT_TRUE(layout.items[0].labelOnWhite);
}

TEST(SystemDiagramLayout, ControllersChainInRowZero)
{
    const std::vector<DiagramDevice> devices = {Device("QX1", 1), Device("QX2", 1), Device("QX3", 1)};
    const DiagramLayout layout = CSystemDiagram::Layout(devices, 1000, false);
    ASSERT_EQ(layout.items.size(), 3u);
    EXPECT_EQ(layout.items[0].rect, At(157, 8, 73, 47));
    EXPECT_EQ(layout.items[1].rect, At(284, 8, 73, 47));
    EXPECT_EQ(layout.items[2].rect, At(411, 8, 73, 47));
    EXPECT_EQ(layout.lines, (std::vector<DiagramLine>{{89, 34, 157, 34}, {230, 31, 284, 31}, {357, 31, 411, 31}}));
    EXPECT_FALSE(layout.items[0].labelOnWhite);
}

TEST(SystemDiagramLayout, SmallPictures)
{
    std::vector<DiagramDevice> devices = Panels(2);
    devices.push_back(Device("QX", 1));
    // 119 pixels: one small picture a row.
    const DiagramLayout layout = CSystemDiagram::Layout(devices, 119, true);
    EXPECT_EQ(layout.computerRect, At(5, 5, 68, 42));
    EXPECT_EQ(layout.items[0].rect, At(73, 89, 53, 34));
    EXPECT_EQ(layout.items[1].rect, At(73, 173, 53, 34));
    EXPECT_EQ(layout.items[2].rect, At(112, 8, 52, 33));
    EXPECT_EQ(layout.lines[0], (DiagramLine{39, 47, 39, 75}));
    EXPECT_EQ(layout.lines[6], (DiagramLine{61, 26, 112, 26}));
    // Small icons put the label 5 pixels lower.
    EXPECT_EQ(layout.items[0].labelRect.top, 89 + 34 + 34 / 5 + 5);
}

TEST(SystemDiagramLayout, ZeroWidthGivesOneColumn)
{
    const DiagramLayout layout = CSystemDiagram::Layout(Panels(2), 0, false);
    EXPECT_EQ(layout.columns, 1);
    EXPECT_EQ(layout.items[0].rect, At(101, 123, 75, 48));
    EXPECT_EQ(layout.items[1].rect, At(101, 241, 75, 48));
}

TEST(SystemDiagramLayout, EachTypeHasItsBaseRow)
{
    struct Case {
        int panels;
        int generic;
        int processors;
        int width;
        int genericTop;
        int processorTop;
    };
    const Case cases[] = {
        {3, 1, 1, 1000, 241, 359},  // rows 2 and 3
        {9, 1, 1, 1000, 359, 477},  // two panel rows: rows 3 and 4
        {0, 7, 1, 1000, 241, 477},  // two type-2 rows (2, 3): processors below them on row 4
        {0, 0, 1, 1000, 0, 359},
    };
    for (const Case& c : cases) {
        std::vector<DiagramDevice> devices = Panels(c.panels);
        for (int i = 0; i < c.generic; ++i)
            devices.push_back(Device("G" + std::to_string(i), 2));
        devices.push_back(Device("SP", 3));
        const DiagramLayout layout = CSystemDiagram::Layout(devices, c.width, false);
        if (c.generic) {
            EXPECT_EQ(ItemOf(layout, devices, "G0")->rect, At(101, c.genericTop, 75, 48)) << c.panels;
        }
        EXPECT_EQ(ItemOf(layout, devices, "SP")->rect, At(101, c.processorTop, 75, 47)) << c.panels;
    }
}

TEST(SystemDiagramLayout, FramesShowActivityAndSelection)
{
    const std::vector<DiagramDevice> devices = {
        Device("IDLE", 4, "RLP-32", false),       Device("SEL-IDLE", 4, "RLP-32", false, true),
        Device("SEL-ACTIVE", 4, "RLP-32", true, true), Device("ACTIVE", 4, "MKP-128", true),
        Device("QX", 1, {}, false),               Device("SEL-QX", 1, {}, true, true),
    };
    const DiagramLayout layout = CSystemDiagram::Layout(devices, 2000, false);
    struct Expect {
        const char* name;
        bool yellow;
        DiagramFrame frame;
    };
    for (const Expect e : {Expect{"IDLE", false, DiagramFrame::Red}, Expect{"SEL-IDLE", true, DiagramFrame::Red},
                           Expect{"SEL-ACTIVE", true, DiagramFrame::Black}, Expect{"ACTIVE", false, DiagramFrame::None},
                           Expect{"QX", false, DiagramFrame::Red}, Expect{"SEL-QX", false, DiagramFrame::None}}) {
        const DiagramItem* item = ItemOf(layout, devices, e.name);
        ASSERT_NE(item, nullptr) << e.name;
        EXPECT_EQ(item->yellowFrame, e.yellow) << e.name;
        EXPECT_EQ(item->frame, e.frame) << e.name;
    }
}

TEST(SystemDiagramLayout, EditCopiesCountButAreNotDrawnNorOtherTypes)
{
    std::vector<DiagramDevice> devices = Panels(6);
    DiagramDevice copy = Device("P0_____________$", 4, "RLP-32");
    copy.editCopy = true;
    devices.insert(devices.begin(), copy);
    devices.push_back(Device("ODD", 7));
    devices.push_back(Device("G", 2));
    const DiagramLayout layout = CSystemDiagram::Layout(devices, 1000, false);
    EXPECT_EQ(layout.items.size(), 7u);
    EXPECT_EQ(ItemOf(layout, devices, "P0_____________$"), nullptr);
    EXPECT_EQ(ItemOf(layout, devices, "ODD"), nullptr);
    // Seven counted panels make two rows, so the type-2 device goes to row 3.
    EXPECT_EQ(ItemOf(layout, devices, "G")->rect.top, 359);
}

TEST(SystemDiagramLayout, PicturesByTypeAndModel)
{
    const std::vector<DiagramDevice> devices = {Device("A", 4, "MKP-192"), Device("B", 4, "NOT-A-MODEL"),
                                                Device("C", 2), Device("D", 3), Device("E", 4, "QX7-REV-02")};
    const DiagramLayout layout = CSystemDiagram::Layout(devices, 2000, false);
    EXPECT_EQ(layout.items[0].picture.id, 520);
    EXPECT_EQ(layout.items[0].rect, At(101, 123, 75, 58));
    EXPECT_EQ(layout.items[1].picture.id, 298);
    EXPECT_EQ(layout.items[2].picture.id, 254);
    EXPECT_EQ(layout.items[3].picture.id, 256);
    EXPECT_EQ(layout.items[4].picture.id, 298);
    EXPECT_EQ(CSystemDiagram::Layout(devices, 2000, true).items[0].picture.id, 521);
}

TEST(SystemDiagramLayout, ScrollSize)
{
    int width = 0;
    int height = 0;
    // An empty list: at least 5 columns (800 / 176 makes 5) and 5 rows of the cell.
    CSystemDiagram::ScrollSize({}, 800, {0, 0, 101, 64}, width, height);
    EXPECT_EQ(width, 101 * 5 + 50);
    EXPECT_EQ(height, 64 * 5 + 500);
    CSystemDiagram::ScrollSize({}, 400, {0, 0, 101, 64}, width, height);
    EXPECT_EQ(width, 101 * 5 + 50);
    EXPECT_EQ(height, 64 * 5 + 500);
    // Cell 170 x 126: unit 297, 1900 pixels give 7 columns; 15 panels 3 rows, 2 controllers 1,
    // 1 processor 1: still the minimum of 5.
    std::vector<DiagramDevice> devices = Panels(15);
    devices.push_back(Device("Q1", 1));
    devices.push_back(Device("Q2", 1));
    devices.push_back(Device("S", 3));
    CSystemDiagram::ScrollSize(devices, 1900, {0, 0, 170, 126}, width, height);
    EXPECT_EQ(width, 170 * 7 + 50);
    EXPECT_EQ(height, 126 * 5 + 500);
    devices = Panels(40);
    CSystemDiagram::ScrollSize(devices, 1900, {0, 0, 170, 126}, width, height);
    EXPECT_EQ(height, 126 * 6 + 500);
    // An empty cell counts as 5 pixels a column.
    CSystemDiagram::ScrollSize({}, 100, {}, width, height);
    EXPECT_EQ(width, 50);
}

// Every picture the diagram names is among the program's resources at exactly its size.
TEST(SystemDiagramPictures, EveryPictureHasItsSize)
{
    std::vector<CModelNames::Picture> pictures = {
        CSystemDiagram::kComputer,        CSystemDiagram::kComputerSmall,        CSystemDiagram::kController,
        CSystemDiagram::kControllerSmall, CSystemDiagram::kGenericPanel,         CSystemDiagram::kGenericPanelSmall,
        CSystemDiagram::kSignalProcessor, CSystemDiagram::kSignalProcessorSmall, CModelNames::kUnknownPanelPicture,
        CModelNames::kUnknownPanelSmallPicture,
    };
    for (const CModelNames::Row& row : CModelNames::Rows()) {
        pictures.push_back(row.picture);
        pictures.push_back(row.smallPicture);
    }
    for (const CModelNames::Picture& picture : pictures) {
        const QPixmap pixmap = DiagramPicture(picture.id);
        ASSERT_FALSE(pixmap.isNull()) << picture.id;
        EXPECT_EQ(pixmap.size(), QSize(picture.width, picture.height)) << picture.id;
    }
    EXPECT_TRUE(DiagramPicture(1).isNull());
}

}  // namespace
