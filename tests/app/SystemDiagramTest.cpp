// The system diagram's layout with the numbers a real screen shows, and its pictures.
#include <gtest/gtest.h>

#include <algorithm>

#include <QImage>
#include <QPainter>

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

// The area to scroll over ends with the last device: its frames and the line its label is
// centred on, and 50 pixels of margin right and below. Nothing lies out of the scroll bars'
// reach, however narrow the window or long the controller chain, and no empty rows follow.
TEST(SystemDiagramLayout, ScrollAreaEndsWithTheLastDevice)
{
    std::vector<DiagramDevice> chain;
    for (int i = 0; i < 40; ++i)
        chain.push_back(Device("QX" + std::to_string(i), 1));
    std::vector<DiagramDevice> mixed = Panels(20);
    for (int i = 0; i < 9; ++i)
        mixed.push_back(Device("S" + std::to_string(i), i % 2 ? 2 : 3));
    struct Case {
        const char* what;
        std::vector<DiagramDevice> devices;
        int clientWidth;
        bool smallIcons;
        int width;
        int height;
    };
    const Case cases[] = {
        // The computer alone: (101, 64) and the margin.
        {"no devices", {}, 1000, false, 151, 114},
        // 8 columns, 1000 rows: the last row's top is 123 + 118 * 999 = 118005, its picture
        // 48 high, its label 9 lower and 1 high.
        {"8000 panels", Panels(8000), 1280, false, 101 + 7 * 131 + 75 + 6 + 50, 118005 + 48 + 9 + 1 + 50},
        // One column: 300 rows of pictures.
        {"a narrow window", Panels(300), 150, false, 101 + 75 + 6 + 50, 123 + 118 * 299 + 48 + 9 + 1 + 50},
        // Row 0 never wraps: the 40th controller is at (157 + 39 * 127, 8), 47 high.
        {"a long controller chain", chain, 1000, false, 157 + 39 * 127 + 73 + 6 + 50, 8 + 47 + 9 + 1 + 50},
        // Small pictures, 9 a row: panels on rows 1 to 3, type 2 on row 4, the processors on
        // row 5 (84 apart from 89), 33 high, their labels 6 + 5 lower.
        {"small pictures", mixed, 1000, true, 73 + 8 * 92 + 53 + 6 + 50, 89 + 84 * 4 + 33 + 6 + 5 + 1 + 50},
    };
    for (const Case& c : cases) {
        const DiagramLayout layout = CSystemDiagram::Layout(c.devices, c.clientWidth, c.smallIcons);
        int width = 0;
        int height = 0;
        CSystemDiagram::ScrollSize(layout, width, height);
        EXPECT_EQ(width, c.width) << c.what;
        EXPECT_EQ(height, c.height) << c.what;
        for (const DiagramItem& item : layout.items) {
            EXPECT_LE(item.rect.right + 6, width - CSystemDiagram::kScrollMargin) << c.what;
            EXPECT_LE(item.labelRect.bottom, height - CSystemDiagram::kScrollMargin) << c.what;
        }
    }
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

// A diagram with every kind of drawing in it: panels of several models, idle, active and
// selected, long labels, controllers, generic panels and processors on rows of their own.
std::vector<DiagramDevice> Assorted()
{
    const char* const models[] = {"RLP-32", "MKP-XY", "MKP-192", "VDP-1600", "NOT-A-MODEL"};
    std::vector<DiagramDevice> devices;
    for (int i = 0; i < 40; ++i)
        devices.push_back(Device(i % 3 ? "P" + std::to_string(i) : "A LONG NAME " + std::to_string(1000 + i), 4,
                                 models[i % 5], i % 4 != 0, i == 7 || i == 12));
    for (int i = 0; i < 4; ++i)
        devices.push_back(Device("QX" + std::to_string(i), 1, {}, i != 2));
    for (int i = 0; i < 12; ++i)
        devices.push_back(Device("S" + std::to_string(i), i % 2 ? 2 : 3, {}, i % 3 != 0));
    return devices;
}

QImage Blank(QSize size)
{
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.fill(QColor(128, 128, 128));
    return image;
}

// Painting only the part a paint event exposes gives the pixels that painting the whole
// diagram gives there, and leaves out what lies elsewhere.
TEST(SystemDiagramPainting, APartPaintsWhatTheWholeShowsThere)
{
    for (const bool smallIcons : {false, true}) {
        SCOPED_TRACE(smallIcons ? "small pictures" : "normal pictures");
        const DiagramLayout layout = CSystemDiagram::Layout(Assorted(), 1000, smallIcons);
        int width = 0;
        int height = 0;
        CSystemDiagram::ScrollSize(layout, width, height);
        QImage whole = Blank({width, height});
        {
            QPainter painter(&whole);
            PaintSystemDiagram(painter, layout, smallIcons);
        }
        const DiagramItem& selected = *ItemOf(layout, Assorted(), "A LONG NAME 1012");
        const DeviceRect& picture = selected.rect;
        const int labelY = selected.labelRect.top;
        const DiagramLine& bus = layout.lines[2];  // the first panel's piece of its row's bus
        const QRect parts[] = {
            {0, height / 2, width, 3},                      // a wheel step
            {0, height - 40, width, 40},                     // the end
            {picture.left - 7, picture.top - 7, 3, 3},      // the corner of a yellow frame
            {picture.right, picture.bottom + 4, 2, 2},      // the corner of a red one
            {picture.left, labelY - 4, 40, 1},              // a label's white ground, above
            {picture.left, labelY + 4, 40, 1},              // and below the line it is centred on
            {layout.lines[0].x1, 0, 1, height},             // down the trunk
            {bus.x2 + 1, bus.y2, 1, 1},                     // where a bus meets the trunk
            {0, bus.y2 - 5, width, 10},                     // along a bus
            {layout.computerRect.right - 10, layout.computerRect.bottom - 2, 200, 1},
        };
        for (const QRect& part : parts) {
            SCOPED_TRACE(testing::Message() << "at " << part.x() << "," << part.y() << ", " << part.width() << " x "
                                            << part.height());
            QImage partly = Blank({width, height});
            {
                QPainter painter(&partly);
                PaintSystemDiagram(painter, layout, smallIcons, part);
            }
            EXPECT_TRUE(partly.copy(part) == whole.copy(part));
            EXPECT_FALSE(partly == whole);  // the rest was left out
        }
    }
}

// The lines as painted (the trunk and each row's bus joined) cover the pixels of every
// device's own lines, no more.
TEST(SystemDiagramPainting, JoinedLinesCoverTheSamePixels)
{
    const DiagramLayout layout = CSystemDiagram::Layout(Assorted(), 1000, false);
    int width = 0;
    int height = 0;
    CSystemDiagram::ScrollSize(layout, width, height);
    const auto paint = [&](const std::vector<DiagramLine>& lines) {
        QImage image = Blank({width, height});
        QPainter painter(&image);
        painter.setPen(Qt::black);
        for (const DiagramLine& line : lines)
            painter.drawLine(line.x1, line.y1, line.x2, line.y2);
        painter.end();
        return image;
    };
    EXPECT_TRUE(paint(layout.paintedLines) == paint(layout.lines));
    // One trunk, however many devices hang from it.
    const int32_t trunkX = layout.lines[0].x1;
    EXPECT_EQ(std::count_if(layout.paintedLines.begin(), layout.paintedLines.end(),
                            [trunkX](const DiagramLine& line) { return line.x1 == trunkX && line.x2 == trunkX; }),
              1);
    EXPECT_LT(layout.paintedLines.size(), layout.lines.size() / 2);
}

}  // namespace
